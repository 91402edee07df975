#include "core/bit_parallel_distance.h"

#include <algorithm>
#include <array>

#include "core/bit_parallel_step.h"

namespace vokta {

namespace {

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

using bit_parallel::Carries;
using bit_parallel::Delta;
using bit_parallel::step;

// Patterns of at most 64 symbols: one word, no band; `mask(c)` gives the pattern
// positions holding c. Stops once the last row's value minus the columns left exceeds
// k, a lower bound of the final distance.
template <bool kSwaps, class Mask>
std::optional<std::uint64_t> single_word(const Mask& mask, std::size_t n, std::span<const Symbol> text,
                                         std::uint64_t k) {
  const std::uint64_t last = std::uint64_t{1} << (n - 1);
  std::uint64_t vp = kAllOnes, vn = 0;
  std::uint64_t previous_d0 = 0, previous_match = 0;
  std::uint64_t distance = n;
  std::uint64_t left = text.size();
  for (const Symbol c : text) {
    const std::uint64_t match = mask(c);
    std::uint64_t d0 = (((match & vp) + vp) ^ vp) | match | vn;
    if constexpr (kSwaps) {
      // A swap ends at row i when row i-1 matches this symbol, row i the previous one,
      // and the diagonal one step back rose.
      d0 |= ((~previous_d0 & match) << 1) & previous_match;
      previous_d0 = d0;
      previous_match = match;
    }
    const std::uint64_t hp = vn | ~(d0 | vp);
    const std::uint64_t hn = d0 & vp;
    distance += static_cast<std::uint64_t>((hp & last) != 0) - static_cast<std::uint64_t>((hn & last) != 0);
    const std::uint64_t hp_in = (hp << 1) | 1;  // the top row grows by one per column
    const std::uint64_t hn_in = hn << 1;
    vp = hn_in | ~(d0 | hp_in);
    vn = hp_in & d0;
    if (distance > k + --left) return std::nullopt;
  }
  return distance;
}

template <bool kSwaps>
std::optional<std::uint64_t> single_word(const PatternMatchVector& match, std::size_t n,
                                         std::span<const Symbol> text, std::uint64_t k) {
  return single_word<kSwaps>([&](Symbol c) { return match.get(0, c); }, n, text, k);
}

// The masks of a pattern of at most 64 symbols, on the stack for one comparison: ASCII
// symbols index a table in which only the cells of the pair's own symbols are cleared,
// other symbols a small open-addressing map that is cleared only when there are any.
class ShortPatternMasks {
 public:
  ShortPatternMasks(std::span<const Symbol> pattern, std::span<const Symbol> text) {
    Symbol seen = 0;
    for (const Symbol c : text) {
      seen |= c;
      ascii_[c & 127] = 0;
    }
    for (const Symbol c : pattern) {
      seen |= c;
      ascii_[c & 127] = 0;
    }
    if (seen >= 128) keys_.fill(kEmpty);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      const Symbol c = pattern[i];
      (c < 128 ? ascii_[c] : wide_slot(c)) |= std::uint64_t{1} << i;
    }
  }
  ShortPatternMasks(const ShortPatternMasks&) = delete;
  ShortPatternMasks& operator=(const ShortPatternMasks&) = delete;

  std::uint64_t operator()(Symbol c) const {
    if (c < 128) return ascii_[c];
    for (std::size_t s = home(c);; s = (s + 1) % kSlots) {
      if (keys_[s] == c) return wide_[s];
      if (keys_[s] == kEmpty) return 0;
    }
  }

 private:
  static constexpr std::size_t kSlots = 128;  // twice the most symbols a pattern has
  static constexpr Symbol kEmpty = 0;         // never a key: keys are at least 128
  static std::size_t home(Symbol c) { return (c * 0x9E3779B1u) >> 25; }

  std::uint64_t& wide_slot(Symbol c) {
    std::size_t s = home(c);
    while (keys_[s] != c && keys_[s] != kEmpty) s = (s + 1) % kSlots;
    if (keys_[s] == kEmpty) {
      keys_[s] = c;
      wide_[s] = 0;
    }
    return wide_[s];
  }

  std::array<std::uint64_t, 128> ascii_;  // set only where the pair's symbols are
  std::array<Symbol, kSlots> keys_;       // set when the pair has symbols above ASCII
  std::array<std::uint64_t, kSlots> wide_;
};

// Only cells that can lie on a path of cost at most k are computed: row i of column j
// when j - up <= i <= j + down (Ukkonen's band). A block above the band is frozen and
// its last row is taken to grow by one per column; a block that enters the band from
// below starts with values growing by one per row. Both overestimate the true values,
// so cells outside the band never lower a result, and every cell of a path of cost at
// most k comes out exact. Such a path crosses every column inside the band, so once no
// band block can hold a value within k (its bottom value minus 63 is a lower bound of
// its rows) the answer is known to exceed k.
template <bool kSwaps, bool kStop>
std::uint64_t blocked(const PatternMatchVector& match, std::vector<BitParallelDistance::Block>& blocks,
                      std::size_t n, std::span<const Symbol> text, std::uint64_t k) {
  const std::size_t words = match.block_count();
  const std::size_t m = text.size();
  const std::size_t up = static_cast<std::size_t>((k + (m - n)) / 2);
  const std::size_t down = static_cast<std::size_t>((k - (m - n)) / 2);
  // Bottoms are taken at bit 63 even in the last block, whose rows past n are padding
  // that matches nothing; the distance itself is read at row n. Every band block keeps
  // its bottom only for the stop; the lowest band block's is needed in any case.
  blocks.resize(words);
  for (std::size_t w = 0; w < words; ++w) blocks[w] = {kAllOnes, 0, 0, 0, 64 * (w + 1)};
  const std::uint64_t last_bit = std::uint64_t{1} << ((n - 1) % 64);
  std::uint64_t distance = n;
  std::size_t last = (std::min(n, 1 + down) - 1) / 64;
  std::uint64_t last_bottom = blocks[last].bottom;
  for (std::size_t j = 1; j <= m; ++j) {
    for (const std::size_t reach = (std::min(n, j + down) - 1) / 64; last < reach;) {
      if (++last + 1 == words) distance = last_bottom + (n - 64 * last);
      last_bottom += 64;
      blocks[last].bottom = last_bottom;
    }
    const std::size_t first = j > up ? (j - up - 1) / 64 : 0;
    const Symbol c = text[j - 1];
    Carries carries;
    Delta delta{};
    std::uint64_t lowest = ~std::uint64_t{0};
    const auto advance = [&](std::size_t w, std::uint64_t mask) {
      delta = step<kSwaps>(blocks[w], mask, carries);
      if constexpr (kStop) {
        blocks[w].bottom += carries.hp - carries.hn;
        lowest = std::min(lowest, blocks[w].bottom);
      }
    };
    if (const std::uint64_t* direct = match.direct(c)) {
      for (std::size_t w = first; w <= last; ++w) advance(w, direct[w]);
    } else {
      for (std::size_t w = first; w <= last; ++w) advance(w, match.wide(w, c));
    }
    last_bottom += carries.hp - carries.hn;
    if (last + 1 == words) distance += delta.at(last_bit);
    if (kStop && lowest > k + 63) return k + 1;
  }
  return distance;
}

// The kernel for a pattern of n symbols whose masks are built, with a cutoff k from the
// length difference up to the longer length.
template <bool kSwaps>
std::optional<std::uint64_t> masked(const PatternMatchVector& match, std::vector<BitParallelDistance::Block>& blocks,
                                    std::size_t n, std::span<const Symbol> text, std::uint64_t k) {
  if (n <= 64) return single_word<kSwaps>(match, n, text, k);
  // With a cutoff near the text length the stop would hardly ever fire; skip its cost.
  return k + 64 < text.size() ? blocked<kSwaps, true>(match, blocks, n, text, k)
                              : blocked<kSwaps, false>(match, blocks, n, text, k);
}

}  // namespace

template <bool kSwaps>
std::optional<std::uint64_t> BitParallelDistance::run(std::span<const Symbol> pattern, std::span<const Symbol> text,
                                                      std::uint64_t k) {
  k = std::min<std::uint64_t>(k, text.size());  // never exceeded: n substitutions and m - n insertions
  if (pattern.size() <= 64) {
    const ShortPatternMasks masks(pattern, text);
    std::optional<std::uint64_t> d = single_word<kSwaps>(masks, pattern.size(), text, k);
    if (d && *d > k) d.reset();
    return d;
  }
  match_.build(pattern, text);
  std::optional<std::uint64_t> d = masked<kSwaps>(match_, blocks_, pattern.size(), text, k);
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

// The largest distance there can be is no cutoff at all, and with it the band covers
// every cell that an optimal path can use, whichever side is longer.
std::uint64_t BitParallelDistance::levenshtein_prebuilt(const PatternMatchVector& pattern, std::size_t n,
                                                        std::span<const Symbol> text, std::vector<Block>& blocks) {
  const std::uint64_t k = std::max<std::uint64_t>(n, text.size());
  if (n <= 64) return *single_word<false>(pattern, n, text, k);
  return blocked<false, false>(pattern, blocks, n, text, k);
}

std::optional<std::uint64_t> BitParallelDistance::levenshtein_prebuilt_with_cutoff(const PatternMatchVector& pattern,
                                                                                   std::size_t n,
                                                                                   std::span<const Symbol> text,
                                                                                   std::uint64_t k,
                                                                                   std::vector<Block>& blocks) {
  k = std::min<std::uint64_t>(k, std::max<std::uint64_t>(n, text.size()));
  std::optional<std::uint64_t> d = masked<false>(pattern, blocks, n, text, k);
  if (d && *d > k) d.reset();
  return d;
}

}  // namespace vokta
