#include "core/bit_parallel_distance.h"

#include <algorithm>

#include "core/bit_parallel_step.h"

namespace vokta {

namespace {

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

using bit_parallel::Carries;
using bit_parallel::Delta;
using bit_parallel::step;

// Patterns of at most 64 symbols: one block, no band. Stops once the last row's value
// minus the columns left exceeds k, a lower bound of the final distance.
template <bool kSwaps>
std::optional<std::uint64_t> single_word(const PatternMatchVector& match, std::size_t n,
                                         std::span<const Symbol> text, std::uint64_t k) {
  BitParallelDistance::Block b{kAllOnes, 0, 0, 0, 0};
  const std::uint64_t bottom_bit = std::uint64_t{1} << (n - 1);
  std::uint64_t distance = n;
  std::uint64_t left = text.size();
  for (const Symbol c : text) {
    Carries carries;
    distance += step<kSwaps>(b, match.get(0, c), carries).at(bottom_bit);
    if (distance > k + --left) return std::nullopt;
  }
  return distance;
}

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

}  // namespace

template <bool kSwaps>
std::optional<std::uint64_t> BitParallelDistance::run(std::span<const Symbol> pattern, std::span<const Symbol> text,
                                                      std::uint64_t k) {
  k = std::min<std::uint64_t>(k, text.size());  // never exceeded: n substitutions and m - n insertions
  match_.build(pattern, text);
  std::optional<std::uint64_t> d;
  if (pattern.size() <= 64) {
    d = single_word<kSwaps>(match_, pattern.size(), text, k);
  } else {
    // With a cutoff near the text length the stop would hardly ever fire; skip its cost.
    d = k + 64 < text.size() ? blocked<kSwaps, true>(match_, blocks_, pattern.size(), text, k)
                             : blocked<kSwaps, false>(match_, blocks_, pattern.size(), text, k);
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

// The largest distance there can be is no cutoff at all, and with it the band covers
// every cell that an optimal path can use, whichever side is longer.
std::uint64_t BitParallelDistance::levenshtein_prebuilt(const PatternMatchVector& pattern, std::size_t n,
                                                        std::span<const Symbol> text, std::vector<Block>& blocks) {
  const std::uint64_t k = std::max<std::uint64_t>(n, text.size());
  if (n <= 64) return *single_word<false>(pattern, n, text, k);
  return blocked<false, false>(pattern, blocks, n, text, k);
}

}  // namespace vokta
