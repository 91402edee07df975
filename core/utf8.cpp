#include "core/utf8.h"

namespace vokta {

namespace {

inline bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

void append_symbols(std::string_view text, std::vector<Symbol>& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    unsigned char b = *p;
    if (b < 0x80) {
      out.push_back(b);
      ++p;
    } else if (b < 0xE0) {
      out.push_back((Symbol(b & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
    } else if (b < 0xF0) {
      out.push_back((Symbol(b & 0x0F) << 12) | (Symbol(p[1] & 0x3F) << 6) | (p[2] & 0x3F));
      p += 3;
    } else {
      out.push_back((Symbol(b & 0x07) << 18) | (Symbol(p[1] & 0x3F) << 12) |
                    (Symbol(p[2] & 0x3F) << 6) | (p[3] & 0x3F));
      p += 4;
    }
  }
}

std::vector<Symbol> to_symbols(std::string_view text) {
  std::vector<Symbol> out;
  out.reserve(text.size());
  append_symbols(text, out);
  return out;
}

std::uint64_t char_count(std::string_view text) {
  std::uint64_t n = 0;
  for (char c : text) n += !is_continuation(static_cast<unsigned char>(c));
  return n;
}

void append_utf8(Symbol c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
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
