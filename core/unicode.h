// Unicode character data used by the readers and the text rules: White_Space, the full
// lowercase mapping, and what the debug form of strings escapes. Tables are generated
// by tools/gen_unicode_tables.py from Debian's unicode-data files.
#pragma once

#include <string>
#include <string_view>

#include "core/utf8.h"

namespace vokta {

// The 25 characters of the White_Space property.
bool is_white_space(Symbol c);
// False for general categories Cc, Cf, Cs, Co, Cn, Zl, Zp and Zs other than U+0020.
bool is_printable(Symbol c);
bool is_grapheme_extend(Symbol c);
// Full lowercase mapping of valid UTF-8 (one character may become several), with the
// final-sigma rule for U+03A3.
std::string to_lowercase(std::string_view text);

}  // namespace vokta
