// Where each symbol occurs in a pattern, as 64-bit masks per block of 64 positions: bit i
// of block b is set when pattern[64 * b + i] is that symbol. The bit-parallel distance
// kernels ask for the masks of one text symbol at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/utf8.h"

namespace vokta {

class PatternMatchVector {
 public:
  // Fills the masks of `pattern` for the symbols of `text` to be looked up; the pattern
  // must stay alive until clear(). Allocates only when the pattern needs more blocks
  // than any before it.
  void build(std::span<const Symbol> pattern, std::span<const Symbol> text);
  // The same for lookups of any symbol, so that one build serves many texts.
  void build_for_any_text(std::span<const Symbol> pattern);
  // Zeroes what build() set, so the next build starts from zeros without sweeping the
  // whole table.
  void clear();

  std::size_t block_count() const { return blocks_; }
  // The masks of all blocks for an ASCII symbol, else nothing (ask wide()).
  const std::uint64_t* direct(Symbol c) const { return is_wide(c) ? nullptr : direct_base() + c * blocks_; }
  // The mask of block `block` for a symbol that is not ASCII.
  std::uint64_t wide(std::size_t block, Symbol c) const { return any_wide_ ? lookup(block, c) : 0; }
  std::uint64_t get(std::size_t block, Symbol c) const {
    return is_wide(c) ? wide(block, c) : direct_base()[c * blocks_ + block];
  }

 private:
  // Other symbols go to one small open-addressing map per block, with twice as many
  // slots as a block has positions so probes stay short and always meet an empty slot.
  static constexpr Symbol kDirect = 128;
  static constexpr std::size_t kSlots = 128;
  static constexpr Symbol kEmpty = 0;  // never a key: keys are at least kDirect

  static bool is_wide(Symbol c) { return c >= kDirect; }
  // Sizes the tables for `pattern`; then the caller zeroes the direct cells it needs.
  void prepare(std::span<const Symbol> pattern);
  void fill();  // sets the bits of the pattern prepared last
  static std::size_t home(Symbol c) { return (c * 0x9E3779B1u) >> 25; }
  // A one-block pattern uses the inline table, so a fresh workspace need not allocate.
  // It is not kept zero: a build resets just the cells its pattern and text will touch.
  const std::uint64_t* direct_base() const { return blocks_ <= 1 ? single_.data() : direct_.data(); }
  std::uint64_t* direct_base() { return blocks_ <= 1 ? single_.data() : direct_.data(); }
  std::uint64_t lookup(std::size_t block, Symbol c) const {
    const Symbol* keys = keys_.data() + block * kSlots;
    for (std::size_t s = home(c);; s = (s + 1) % kSlots) {
      if (keys[s] == c) return masks_[block * kSlots + s];
      if (keys[s] == kEmpty) return 0;
    }
  }

  std::span<const Symbol> pattern_;
  std::size_t blocks_ = 0;
  bool any_wide_ = false;
  std::array<std::uint64_t, kDirect> single_;
  std::vector<std::uint64_t> direct_;  // [symbol * blocks_ + block]
  std::vector<Symbol> keys_;           // [block * kSlots + slot]
  std::vector<std::uint64_t> masks_;
  std::vector<std::size_t> used_;      // the slots taken, for clear()
};

}  // namespace vokta
