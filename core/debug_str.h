// The debug form of user-supplied text inside error messages: quoted, with escapes for
// whatever would not show plainly, so the message says exactly what was given. Chinese
// and Japanese characters appear as they are.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/utf8.h"

namespace vokta {

// "\"a\\\"b\"" for a"b: double quotes around; a backslash before \ and "; \t \r \n \0;
// characters that are not printable, and combining (Grapheme_Extend) ones, as \u{hex}
// in lowercase. `text` is valid UTF-8.
std::string debug_str(std::string_view text);
void append_debug_str(std::string& out, std::string_view text);

// One character: single quotes around, a backslash before \ and ', a double quote
// stays, the other escapes as for strings.
std::string debug_char(Symbol c);

// A fixed-size byte field: "[86, 79, 75]".
std::string debug_bytes(std::span<const std::uint8_t> bytes);

}  // namespace vokta
