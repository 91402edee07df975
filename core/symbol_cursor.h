// Forward cursors over a symbol sequence, for kernels that read each side from the front
// and may stop after a few symbols: a pointer into decoded symbols or into ASCII bytes,
// or UTF-8 text decoded one character at a time, so that a long text that is rejected
// early is never decoded whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/utf8.h"

namespace vokta {

// Valid UTF-8 and its number of characters.
struct Utf8Symbols {
  std::string_view bytes;
  std::size_t count = 0;
};

// A position in UTF-8 text: the symbol there, and a step to the next character.
class Utf8Cursor {
 public:
  explicit Utf8Cursor(const char* at) : at_(reinterpret_cast<const unsigned char*>(at)) {}
  Symbol operator*() const {
    const unsigned char b = at_[0];
    if (b < 0x80) return b;
    if (b < 0xE0) return (Symbol(b & 0x1F) << 6) | (at_[1] & 0x3F);
    if (b < 0xF0) return (Symbol(b & 0x0F) << 12) | (Symbol(at_[1] & 0x3F) << 6) | (at_[2] & 0x3F);
    return (Symbol(b & 0x07) << 18) | (Symbol(at_[1] & 0x3F) << 12) | (Symbol(at_[2] & 0x3F) << 6) | (at_[3] & 0x3F);
  }
  Utf8Cursor& operator++() {
    const unsigned char b = *at_;
    at_ += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    return *this;
  }

 private:
  const unsigned char* at_;
};

inline std::size_t symbol_count(std::span<const Symbol> s) { return s.size(); }
inline std::size_t symbol_count(const Utf8Symbols& s) { return s.count; }

}  // namespace vokta
