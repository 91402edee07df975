// UTF-8 to Unicode scalar values, and the validation whose error texts readers report.
// Decoding assumes valid UTF-8 (Python strings and validated payloads are).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokta {

using Symbol = std::uint32_t;

// Appends the scalar values of `text` to `out`.
void append_symbols(std::string_view text, std::vector<Symbol>& out);
std::vector<Symbol> to_symbols(std::string_view text);
// Number of characters (scalar values) of valid UTF-8.
std::uint64_t char_count(std::string_view text);
// Appends the UTF-8 form of one scalar value.
void append_utf8(Symbol c, std::string& out);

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
