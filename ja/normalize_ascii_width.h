// The width folding of a Japanese lookup that missed: full-width ASCII (U+FF01 to
// U+FF5E) becomes ASCII and the ideographic space U+3000 a space; every other character
// stays.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vokta {

// The folded text, or none when folding changes nothing (the empty text included).
std::optional<std::string> normalize_ascii_width(std::string_view text);

// The same into `out`, reusing its room: true when folding changed something (`out` then
// holds the folded text), false otherwise (`out` is left alone). Allocation-free for a
// text with nothing to fold.
bool normalize_ascii_width_into(std::string_view text, std::string& out);

}  // namespace vokta
