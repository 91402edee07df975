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
// "invalid utf-8 sequence of {} bytes from index {}" or
// "incomplete utf-8 byte sequence from index {}".
std::string display(const Utf8Error& e);

}  // namespace vokta
