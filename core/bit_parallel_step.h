// One step of a bit-parallel column: a block of 64 pattern rows advanced by one text
// symbol (Myers' vertical and horizontal deltas, with Hyyro's swap term for restricted
// Damerau). Blocks chain through their carries, so that they act as one wide word. The
// kernels of bit_parallel_distance.cpp and the advancing column of the partial searches
// step with it.
#pragma once

#include <cstdint>

#include "core/bit_parallel_distance.h"

namespace vokta::bit_parallel {

// What one block hands the next within a column, so that the blocks act as one wide
// word: the addition's carry, the horizontal deltas of the block's last row and the
// swap term's shifted bit. The first block computed in a column starts from a top row
// whose values grow by one per column.
struct Carries {
  std::uint64_t add = 0, hp = 1, hn = 0, swap = 0;
};

// The horizontal delta of the row `bottom_bit` selects: +1, 0 or -1 (as a wrapping add).
struct Delta {
  std::uint64_t hp, hn;
  std::uint64_t at(std::uint64_t bottom_bit) const {
    return static_cast<std::uint64_t>((hp & bottom_bit) != 0) - static_cast<std::uint64_t>((hn & bottom_bit) != 0);
  }
};

template <bool kSwaps>
inline Delta step(BitParallelDistance::Block& b, std::uint64_t match, Carries& c) {
  const std::uint64_t vp = b.vp, vn = b.vn;
  std::uint64_t swaps = 0;
  if constexpr (kSwaps) {
    // A swap ends at row i when row i-1 matches this symbol, row i matched the previous
    // one, and the diagonal one step back rose.
    const std::uint64_t seed = ~b.d0 & match;
    swaps = ((seed << 1) | c.swap) & b.match;
    c.swap = seed >> 63;
    b.match = match;
  }
  const std::uint64_t sum = (match & vp) + vp;
  const std::uint64_t total = sum + c.add;
  c.add = static_cast<std::uint64_t>(sum < vp) | static_cast<std::uint64_t>(total < sum);
  const std::uint64_t d0 = (total ^ vp) | match | vn | swaps;
  if constexpr (kSwaps) b.d0 = d0;
  const std::uint64_t hp = vn | ~(d0 | vp);
  const std::uint64_t hn = d0 & vp;
  const std::uint64_t hp_in = (hp << 1) | c.hp;
  const std::uint64_t hn_in = (hn << 1) | c.hn;
  c.hp = hp >> 63;
  c.hn = hn >> 63;
  b.vp = hn_in | ~(d0 | hp_in);
  b.vn = hp_in & d0;
  return {hp, hn};
}

}  // namespace vokta::bit_parallel
