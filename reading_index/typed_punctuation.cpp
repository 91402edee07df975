#include "reading_index/typed_punctuation.h"

namespace vokta {

namespace {

struct Range {
  Symbol first, last;
};

// Ascending, so a lookup stops at the first range above the character.
constexpr Range kTypedPunctuation[] = {
    {0x00B7, 0x00B7}, {0x2010, 0x2015}, {0x2018, 0x201F}, {0x2026, 0x2026}, {0x3001, 0x3002},
    {0x3008, 0x3011}, {0x3014, 0x301F}, {0x3030, 0x3030}, {0x30FB, 0x30FB}, {0xFF01, 0xFF0F},
    {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
};

}  // namespace

bool is_typed_punctuation(Symbol c) {
  for (const Range& r : kTypedPunctuation) {
    if (c < r.first) return false;
    if (c <= r.last) return true;
  }
  return false;
}

}  // namespace vokta
