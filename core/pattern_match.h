// Where each symbol occurs in a pattern, as 64-bit masks per block of 64 positions: bit i
// of block b is set when pattern[64 * b + i] is that symbol. The bit-parallel distance
// kernels ask for one mask per text symbol and block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/utf8.h"

namespace vokta {

class PatternMatchVector {
 public:
  // Fills the masks of `pattern`, which must stay alive until clear(). Allocates only when
  // this pattern needs more blocks than any before it.
  void build(std::span<const Symbol> pattern);
  // Zeroes exactly what build() set, so the next build starts from zeros without
  // touching the whole table.
  void clear();
  std::size_t block_count() const { return blocks_; }
  std::uint64_t get(std::size_t block, Symbol c) const {
    return c < kDirect ? direct_[c * blocks_ + block] : wide_ ? lookup(block, c) : 0;
  }

 private:
  // Symbols below kDirect index a flat table; the rest go to one small open-addressing
  // map per block, with twice as many slots as a block has positions so probes stay short.
  static constexpr Symbol kDirect = 256;
  static constexpr std::size_t kSlots = 128;
  static constexpr Symbol kEmpty = 0;  // never a key: keys are at least kDirect

  static std::size_t home(Symbol c) { return (c * 0x9E3779B1u) >> 25; }
  std::uint64_t lookup(std::size_t block, Symbol c) const;

  std::span<const Symbol> pattern_;
  std::size_t blocks_ = 0;
  bool wide_ = false;
  std::vector<std::uint64_t> direct_;  // [symbol * blocks_ + block]
  std::vector<Symbol> keys_;           // [block * kSlots + slot]
  std::vector<std::uint64_t> masks_;
};

}  // namespace vokta
