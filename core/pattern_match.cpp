/*
 * Fills the mask tables for one pattern and empties them again. Both builds call prepare() to size
 * the tables, zero the inline table if the pattern fits one block, and let fill() set the bits.
 * The larger tables are expected to be zero already, so clear() must run between builds, while the
 * pattern's symbols are still alive.
 */
#include "core/pattern_match.h"

#include <algorithm>

namespace vokta {

void PatternMatchVector::prepare(std::span<const Symbol> pattern) {
  pattern_ = pattern;
  blocks_ = (pattern.size() + 63) / 64;
  if (blocks_ > 1 && direct_.size() < kDirect * blocks_) direct_.resize(kDirect * blocks_);  // new cells are zero
  any_wide_ = std::any_of(pattern.begin(), pattern.end(), is_wide);
  if (any_wide_ && keys_.size() < kSlots * blocks_) {
    keys_.resize(kSlots * blocks_, kEmpty);
    masks_.resize(kSlots * blocks_);
  }
}

void PatternMatchVector::build(std::span<const Symbol> pattern, std::span<const Symbol> text) {
  prepare(pattern);
  // Text symbols are reset too: one that is absent from the pattern would otherwise read a stale
  // mask.
  if (blocks_ == 1) {
    for (const auto side : {text, pattern}) {
      for (const Symbol c : side) {
        if (!is_wide(c)) single_[c] = 0;
      }
    }
  }
  fill();
}

void PatternMatchVector::build_for_any_text(std::span<const Symbol> pattern) {
  prepare(pattern);
  if (blocks_ == 1) single_.fill(0);
  fill();
}

void PatternMatchVector::fill() {
  std::uint64_t* direct = direct_base();
  for (std::size_t i = 0; i < pattern_.size(); ++i) {
    const Symbol c = pattern_[i];
    // Position 70 lands in block 1 as bit 6.
    const std::size_t block = i / 64;
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if (!is_wide(c)) {
      direct[c * blocks_ + block] |= bit;
      continue;
    }
    Symbol* keys = keys_.data() + block * kSlots;
    std::size_t s = home(c);
    while (keys[s] != c && keys[s] != kEmpty) s = (s + 1) % kSlots;
    if (keys[s] == kEmpty) {
      keys[s] = c;
      used_.push_back(block * kSlots + s);
    }
    masks_[block * kSlots + s] |= bit;
  }
}

void PatternMatchVector::clear() {
  // Relies on blocks_ being unchanged since the build, so the cells are the ones fill() wrote.
  for (std::size_t i = 0; blocks_ > 1 && i < pattern_.size(); ++i) {
    if (!is_wide(pattern_[i])) direct_[pattern_[i] * blocks_ + i / 64] = 0;
  }
  for (const std::size_t slot : used_) {
    keys_[slot] = kEmpty;
    masks_[slot] = 0;
  }
  used_.clear();
  pattern_ = {};
  any_wide_ = false;
}

}  // namespace vokta
