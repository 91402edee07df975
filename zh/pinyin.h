// Text rules of pinyin: the normal form that every stored reading has, and the reading
// of pinyin typed by a user. Pure functions over valid UTF-8; none of them fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/utf8.h"

namespace vokta {

// The normal form of a stored reading under a pinyin view: full Unicode lowercasing,
// "u:" and U+00FC as "v", white space removed, and, when the view has no tone digits
// (`tone_digits` false), the tone digits after letters stripped.
std::string normalize_artifact_reading(std::string_view reading, bool tone_digits);

// Drops every maximal run of the digits 1 to 5 that directly follows an ASCII letter.
std::string strip_no_tone_digits(std::string_view text);

// ASCII, white space or typed punctuation: a character that typed pinyin may hold.
bool is_direct_pinyin_char(Symbol c);

// Non-empty and made only of characters that typed pinyin may hold.
bool can_build_direct_pinyin_input(std::string_view text);
// White space removed, ASCII capitals lowered, "u:" as "v"; digits and punctuation stay.
std::string normalize_direct_pinyin_input(std::string_view text);

// One step of normalize_direct_pinyin_input, for callers that normalize long runs once
// and read positions inside them. The typed text starts at `begin` in `out`; a ":" joins
// a "u" only when that "u" lies at or after `begin`.
enum class DirectPinyinStep { Appended, Removed, JoinedWithU };
DirectPinyinStep append_direct_pinyin_char(Symbol c, std::string& out, std::size_t begin);

}  // namespace vokta
