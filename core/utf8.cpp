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
      // Long ASCII stretches, eight bytes at a time.
      while (n - i >= 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (w & 0x8080808080808080u) break;
        i += 8;
      }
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

void Utf8PieceValidator::feed(std::string_view piece) {
  if (error_) {
    fed_ += piece.size();
    return;
  }
  // First the sequence the last piece ended inside, completed from this one: it needs at
  // most 3 more bytes, and a sequence cut again at the end of those starts in this piece.
  std::uint64_t base = fed_ - pending_len_;  // the index of what is validated next
  if (pending_len_ > 0) {
    const std::size_t take = std::min<std::size_t>(piece.size(), 3);
    char head[7];
    std::memcpy(head, pending_, pending_len_);
    std::memcpy(head + pending_len_, piece.data(), take);
    const std::size_t head_len = pending_len_ + take;
    const auto r = validate_utf8(std::string_view(head, head_len));
    fed_ += piece.size();
    if (r && r->error_len) {
      error_ = Utf8Error{base + r->valid_up_to, r->error_len};
      return;
    }
    if (r && take == piece.size()) {  // still inside a sequence, at the piece's end
      pending_len_ = static_cast<unsigned>(head_len - r->valid_up_to);
      std::memmove(pending_, head + r->valid_up_to, pending_len_);
      return;
    }
    const std::size_t resume = r ? r->valid_up_to - pending_len_ : take;  // index in piece
    base += pending_len_ + resume;
    piece.remove_prefix(resume);
    pending_len_ = 0;
  } else {
    fed_ += piece.size();
  }
  const auto r = validate_utf8(piece);
  if (!r) return;
  if (r->error_len) {
    error_ = Utf8Error{base + r->valid_up_to, r->error_len};
    return;
  }
  pending_len_ = static_cast<unsigned>(piece.size() - r->valid_up_to);
  std::memcpy(pending_, piece.data() + r->valid_up_to, pending_len_);
}

void Utf8PieceValidator::feed_ascii(std::uint64_t count) {
  if (count == 0) return;
  // One ASCII byte ends any sequence left open; the rest cannot change the outcome.
  feed(std::string_view(" ", 1));
  fed_ += count - 1;
}

std::optional<Utf8Error> Utf8PieceValidator::finish() const {
  if (error_) return error_;
  if (pending_len_ > 0) return Utf8Error{fed_ - pending_len_, std::nullopt};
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
