// Levenshtein and restricted Damerau distances computed a text column at a time with the
// pattern's rows packed 64 to a machine word (Myers' bit-vector algorithm, with Hyyrö's
// transposition term), so each text symbol costs one step per 64 pattern symbols.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/pattern_match.h"
#include "core/utf8.h"

namespace vokta {

class BitParallelDistance {
 public:
  // The distance when it is at most k, else nothing. The pattern is non-empty and no
  // longer than the text, and their length difference is at most k.
  std::optional<std::uint64_t> levenshtein(std::span<const Symbol> pattern, std::span<const Symbol> text,
                                           std::uint64_t k);
  std::optional<std::uint64_t> damerau(std::span<const Symbol> pattern, std::span<const Symbol> text,
                                       std::uint64_t k);

  // A block's column state: vertical +1 and -1 deltas, for swaps the diagonal-zero bits
  // and the match mask of the previous column, and the value in its row 64.
  struct Block {
    std::uint64_t vp, vn, d0, match;
    std::uint64_t bottom;
  };

  // The Levenshtein distance of a non-empty pattern of n symbols, its masks built for any
  // text, to a text of any length. `blocks` is scratch space of the caller's.
  static std::uint64_t levenshtein_prebuilt(const PatternMatchVector& pattern, std::size_t n,
                                            std::span<const Symbol> text, std::vector<Block>& blocks);
  // The same when the distance is at most k, else nothing; the two lengths differ by at
  // most k.
  static std::optional<std::uint64_t> levenshtein_prebuilt_with_cutoff(const PatternMatchVector& pattern, std::size_t n,
                                                                       std::span<const Symbol> text, std::uint64_t k,
                                                                       std::vector<Block>& blocks);

 private:
  template <bool kSwaps>
  std::optional<std::uint64_t> run(std::span<const Symbol> pattern, std::span<const Symbol> text, std::uint64_t k);

  PatternMatchVector match_;
  std::vector<Block> blocks_;
};

}  // namespace vokta
