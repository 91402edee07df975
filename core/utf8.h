// UTF-8 to Unicode scalar values, and the validation whose error texts readers report.
// Decoding assumes valid UTF-8 (Python strings and validated payloads are).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokta {

using Symbol = std::uint32_t;

// Writes the scalar values of `text` at `out`, which has room for text.size() of them;
// gives their number.
std::size_t decode_utf8(std::string_view text, Symbol* out);
// Appends the scalar values of `text` to `out`.
void append_symbols(std::string_view text, std::vector<Symbol>& out);
std::vector<Symbol> to_symbols(std::string_view text);
// Number of characters (scalar values) of valid UTF-8.
std::uint64_t char_count(std::string_view text);
// Appends the UTF-8 form of one scalar value.
void append_utf8(Symbol c, std::string& out);
// Writes it at `out`, which has room for 4 bytes; gives the number of bytes written.
inline std::size_t write_utf8(Symbol c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

struct Utf8Error {
  std::uint64_t valid_up_to = 0;
  // Length of the invalid sequence; absent when the input ends inside a sequence.
  std::optional<std::uint8_t> error_len;
};

std::optional<Utf8Error> validate_utf8(std::string_view bytes);

// The validation of a text handed over in pieces, never held whole: finish() gives what
// validate_utf8 gives for all the pieces joined, indices counted from the first byte.
class Utf8PieceValidator {
 public:
  void feed(std::string_view piece);
  // `count` bytes, every one below 0x80, that the caller counted rather than spelled out.
  void feed_ascii(std::uint64_t count);
  std::optional<Utf8Error> finish() const;

 private:
  std::uint64_t fed_ = 0;  // bytes fed so far
  std::optional<Utf8Error> error_;
  // The start of a sequence that the last piece ended inside (at most 3 bytes).
  char pending_[4];
  unsigned pending_len_ = 0;
};
// "invalid utf-8 sequence of {} bytes from index {}" or
// "incomplete utf-8 byte sequence from index {}".
std::string display(const Utf8Error& e);

}  // namespace vokta
