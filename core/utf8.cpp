#include "core/utf8.h"

#include <algorithm>
#include <cstring>

namespace vokta {

namespace {

inline bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::size_t decode_utf8(std::string_view text, Symbol* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  Symbol* at = out;
  while (p < end) {
    const unsigned char b = *p;
    if (b < 0x80) {
      *at++ = b;
      ++p;
    } else if (b < 0xE0) {
      *at++ = (Symbol(b & 0x1F) << 6) | (p[1] & 0x3F);
      p += 2;
    } else if (b < 0xF0) {
      *at++ = (Symbol(b & 0x0F) << 12) | (Symbol(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      p += 3;
    } else {
      *at++ = (Symbol(b & 0x07) << 18) | (Symbol(p[1] & 0x3F) << 12) | (Symbol(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
      p += 4;
    }
  }
  return static_cast<std::size_t>(at - out);
}

void append_symbols(std::string_view text, std::vector<Symbol>& out) {
  const std::size_t at = out.size();
  out.resize(at + text.size());  // no more symbols than bytes
  out.resize(at + decode_utf8(text, out.data() + at));
}

std::vector<Symbol> to_symbols(std::string_view text) {
  std::vector<Symbol> out;
  append_symbols(text, out);
  return out;
}

// All bytes but the continuation bytes 10xxxxxx, eight at a time: a continuation byte
// has bit 7 set and bit 6 clear, and each byte lane of `lanes` counts them for up to 255
// words before the lanes are added up.
std::uint64_t char_count(std::string_view text) {
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFu;
  const char* p = text.data();
  std::size_t left = text.size();
  std::uint64_t continuations = 0;
  while (left >= 8) {
    const std::size_t words = std::min<std::size_t>(left / 8, 255);
    std::uint64_t lanes = 0;
    for (std::size_t i = 0; i < words; ++i, p += 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      lanes += (w & ~(w << 1) & kHigh) >> 7;
    }
    const std::uint64_t pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
    continuations += (pairs * 0x0001000100010001u) >> 48;
    left -= words * 8;
  }
  for (; left != 0; --left, ++p) continuations += is_continuation(static_cast<unsigned char>(*p));
  return text.size() - continuations;
}

void append_utf8(Symbol c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
    return;
  }
  char bytes[4];
  out.append(bytes, write_utf8(c, bytes));
}

// Follows the maximal-subpart rule: the reported length is how many bytes of the
// sequence were read before it went wrong, and a sequence cut off by the end of the
// input has no length.
std::optional<Utf8Error> validate_utf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t start = i;
    const unsigned char b = s[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    // Kana and most kanji: a lead byte whose second byte has no range of its own.
    if (b >= 0xE1 && b != 0xED && b <= 0xEF && n - i >= 3 && is_continuation(s[i + 1]) &&
        is_continuation(s[i + 2])) {
      i += 3;
      continue;
    }
    auto invalid = [&](std::uint8_t len) { return Utf8Error{start, len}; };
    auto incomplete = [&] { return Utf8Error{start, std::nullopt}; };
    int width = (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
    if (width == 0) return invalid(1);
    if (i + 1 >= n) return incomplete();
    const unsigned char b1 = s[i + 1];
    bool second_ok;
    if (width == 2) {
      second_ok = is_continuation(b1);
    } else if (width == 3) {
      second_ok = (b == 0xE0)   ? (b1 >= 0xA0 && b1 <= 0xBF)
                  : (b == 0xED) ? (b1 >= 0x80 && b1 <= 0x9F)
                                : is_continuation(b1);
    } else {
      second_ok = (b == 0xF0)   ? (b1 >= 0x90 && b1 <= 0xBF)
                  : (b == 0xF4) ? (b1 >= 0x80 && b1 <= 0x8F)
                                : is_continuation(b1);
    }
    if (!second_ok) return invalid(1);
    for (int k = 2; k < width; ++k) {
      if (i + k >= n) return incomplete();
      if (!is_continuation(s[i + k])) return invalid(static_cast<std::uint8_t>(k));
    }
    i += width;
  }
  return std::nullopt;
}

std::string display(const Utf8Error& e) {
  if (e.error_len) {
    return "invalid utf-8 sequence of " + std::to_string(*e.error_len) + " bytes from index " +
           std::to_string(e.valid_up_to);
  }
  return "incomplete utf-8 byte sequence from index " + std::to_string(e.valid_up_to);
}

}  // namespace vokta
