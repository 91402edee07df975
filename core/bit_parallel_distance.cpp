#include "core/bit_parallel_distance.h"

#include <algorithm>

namespace vokta {

namespace {

constexpr std::uint64_t kHigh = std::uint64_t{1} << 63;

// One column step of a block. The carries stitch neighbouring blocks into one wide word:
// the addition's carry, the horizontal deltas leaving the block's last row, and the
// swap term's shifted bit. A first block starts from the carries of a top row whose
// values grow by one per column.
struct Carries {
  std::uint64_t add = 0, hp = 1, hn = 0, swap = 0;
};

template <bool kSwaps>
inline void step(BitParallelDistance::Block& b, std::uint64_t match, std::uint64_t bottom_bit, Carries& c) {
  const std::uint64_t vp = b.vp, vn = b.vn;
  std::uint64_t swaps = 0;
  if constexpr (kSwaps) {
    // A swap ends at row i when row i-1 matches this symbol, row i matches the previous
    // one, and the diagonal one step back rose.
    const std::uint64_t seed = ~b.d0 & match;
    swaps = ((seed << 1) | c.swap) & b.match;
    c.swap = seed >> 63;
    b.match = match;
  }
  const std::uint64_t masked = match & vp;
  const std::uint64_t sum = masked + vp;
  const std::uint64_t total = sum + c.add;
  c.add = static_cast<std::uint64_t>(sum < vp) | static_cast<std::uint64_t>(total < sum);
  const std::uint64_t d0 = ((total ^ vp) | match | vn) | swaps;
  if constexpr (kSwaps) b.d0 = d0;
  std::uint64_t hp = vn | ~(d0 | vp);
  std::uint64_t hn = d0 & vp;
  b.bottom += static_cast<std::uint64_t>((hp & bottom_bit) != 0);
  b.bottom -= static_cast<std::uint64_t>((hn & bottom_bit) != 0);
  const std::uint64_t hp_out = hp >> 63, hn_out = hn >> 63;
  hp = (hp << 1) | c.hp;
  hn = (hn << 1) | c.hn;
  c.hp = hp_out;
  c.hn = hn_out;
  b.vp = hn | ~(d0 | hp);
  b.vn = hp & d0;
}

// Patterns of at most 64 symbols: one block, no band. Stops once the last row's value
// minus the columns left exceeds k, a lower bound of the final distance.
template <bool kSwaps>
std::optional<std::uint64_t> single_word(const PatternMatchVector& match, std::size_t n,
                                         std::span<const Symbol> text, std::uint64_t k) {
  BitParallelDistance::Block b{~std::uint64_t{0}, 0, 0, 0, n};
  const std::uint64_t bottom_bit = std::uint64_t{1} << (n - 1);
  std::uint64_t left = text.size();
  for (const Symbol c : text) {
    Carries carries;
    step<kSwaps>(b, match.get(0, c), bottom_bit, carries);
    if (b.bottom > k + --left) return std::nullopt;
  }
  return b.bottom;
}

}  // namespace

// Only cells that can lie on a path of cost at most k are computed: row i of column j
// when j - up <= i <= j + down (Ukkonen's band). A block above the band is frozen and
// its last row is taken to grow by one per column; a block that enters the band from
// below starts with values growing by one per row. Both overestimate the true values,
// so cells outside the band never lower a result, and every cell of a path of cost at
// most k comes out exact.
template <bool kSwaps>
std::uint64_t BitParallelDistance::blocked(std::size_t n, std::span<const Symbol> text, std::uint64_t k) {
  const std::size_t words = match_.block_count();
  const std::size_t m = text.size();
  const std::size_t up = static_cast<std::size_t>((k + (m - n)) / 2);
  const std::size_t down = static_cast<std::size_t>((k - (m - n)) / 2);
  const auto rows_in = [&](std::size_t w) { return std::min<std::size_t>(64, n - 64 * w); };
  blocks_.resize(words);
  for (std::size_t w = 0; w < words; ++w) blocks_[w] = {~std::uint64_t{0}, 0, 0, 0, 64 * w + rows_in(w)};
  const std::uint64_t last_bit = std::uint64_t{1} << ((n - 1) % 64);
  std::size_t last = (std::min(n, 1 + down) - 1) / 64;
  for (std::size_t j = 1; j <= m; ++j) {
    for (const std::size_t reach = (std::min(n, j + down) - 1) / 64; last < reach;) {
      ++last;
      blocks_[last] = {~std::uint64_t{0}, 0, 0, 0, blocks_[last - 1].bottom + rows_in(last)};
    }
    const std::size_t first = j > up ? (j - up - 1) / 64 : 0;
    const Symbol c = text[j - 1];
    Carries carries;
    for (std::size_t w = first; w <= last; ++w) {
      step<kSwaps>(blocks_[w], match_.get(w, c), w + 1 == words ? last_bit : kHigh, carries);
    }
  }
  return blocks_[words - 1].bottom;
}

template <bool kSwaps>
std::optional<std::uint64_t> BitParallelDistance::run(std::span<const Symbol> pattern, std::span<const Symbol> text,
                                                      std::uint64_t k) {
  k = std::min<std::uint64_t>(k, text.size());  // never exceeded: n substitutions and m - n insertions
  match_.build(pattern);
  std::optional<std::uint64_t> d;
  if (pattern.size() <= 64) {
    d = single_word<kSwaps>(match_, pattern.size(), text, k);
  } else {
    d = blocked<kSwaps>(pattern.size(), text, k);
  }
  match_.clear();
  if (d && *d > k) d.reset();
  return d;
}

std::optional<std::uint64_t> BitParallelDistance::levenshtein(std::span<const Symbol> pattern,
                                                              std::span<const Symbol> text, std::uint64_t k) {
  return run<false>(pattern, text, k);
}

std::optional<std::uint64_t> BitParallelDistance::damerau(std::span<const Symbol> pattern,
                                                          std::span<const Symbol> text, std::uint64_t k) {
  return run<true>(pattern, text, k);
}

}  // namespace vokta
