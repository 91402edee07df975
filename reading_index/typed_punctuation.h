// The punctuation that typed input may hold besides ASCII and white space: one set of
// 81 characters, the same for typed pinyin and for kana or romaji typed directly.
#pragma once

#include "core/utf8.h"

namespace vokta {

bool is_typed_punctuation(Symbol c);

}  // namespace vokta
