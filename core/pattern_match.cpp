#include "core/pattern_match.h"

#include <algorithm>

namespace vokta {

std::uint64_t PatternMatchVector::lookup(std::size_t block, Symbol c) const {
  const Symbol* keys = keys_.data() + block * kSlots;
  for (std::size_t s = home(c);; s = (s + 1) % kSlots) {
    if (keys[s] == c) return masks_[block * kSlots + s];
    if (keys[s] == kEmpty) return 0;  // at most 64 keys in 128 slots: an empty slot exists
  }
}

void PatternMatchVector::build(std::span<const Symbol> pattern) {
  pattern_ = pattern;
  blocks_ = (pattern.size() + 63) / 64;
  if (direct_.size() < kDirect * blocks_) direct_.resize(kDirect * blocks_);  // new cells are zero
  wide_ = std::any_of(pattern.begin(), pattern.end(), [](Symbol c) { return c >= kDirect; });
  if (wide_ && keys_.size() < kSlots * blocks_) {
    keys_.resize(kSlots * blocks_, kEmpty);
    masks_.resize(kSlots * blocks_);
  }
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const Symbol c = pattern[i];
    const std::size_t block = i / 64;
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if (c < kDirect) {
      direct_[c * blocks_ + block] |= bit;
      continue;
    }
    Symbol* keys = keys_.data() + block * kSlots;
    std::size_t s = home(c);
    while (keys[s] != c && keys[s] != kEmpty) s = (s + 1) % kSlots;
    keys[s] = c;
    masks_[block * kSlots + s] |= bit;
  }
}

void PatternMatchVector::clear() {
  for (std::size_t i = 0; i < pattern_.size(); ++i) {
    if (pattern_[i] < kDirect) direct_[pattern_[i] * blocks_ + i / 64] = 0;
  }
  for (std::size_t block = 0; wide_ && block < blocks_; ++block) {
    const auto first = pattern_.begin() + static_cast<std::ptrdiff_t>(block * 64);
    const auto last = first + static_cast<std::ptrdiff_t>(std::min<std::size_t>(64, pattern_.size() - block * 64));
    if (std::none_of(first, last, [](Symbol c) { return c >= kDirect; })) continue;
    std::fill_n(keys_.begin() + static_cast<std::ptrdiff_t>(block * kSlots), kSlots, kEmpty);
    std::fill_n(masks_.begin() + static_cast<std::ptrdiff_t>(block * kSlots), kSlots, 0);
  }
  pattern_ = {};
  wide_ = false;
}

}  // namespace vokta
