// The Levenshtein distance of one fixed sequence to many others: the fixed side's match
// masks are built once, so each comparison pays only for the kernel's columns. Gives
// exactly what StringDistanceWorkspace::levenshtein gives (its trimming of common
// affixes only saves time there). With a cutoff, a far pair is rejected in time that
// does not grow with its length.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/bit_parallel_distance.h"
#include "core/pattern_match.h"
#include "core/utf8.h"

namespace vokta {

class CachedLevenshtein {
 public:
  CachedLevenshtein() = default;
  explicit CachedLevenshtein(std::span<const Symbol> pattern) { assign(pattern); }
  // The object owns its copies, so it moves freely.
  CachedLevenshtein(const CachedLevenshtein&) = delete;
  CachedLevenshtein& operator=(const CachedLevenshtein&) = delete;
  CachedLevenshtein(CachedLevenshtein&&) = default;
  CachedLevenshtein& operator=(CachedLevenshtein&&) = default;

  // Takes a copy of `pattern` as the fixed side, reusing the storage of the last one.
  void assign(std::span<const Symbol> pattern);
  std::span<const Symbol> pattern() const { return pattern_; }

  std::uint64_t distance(std::span<const Symbol> text);
  // The distance when it is at most k, else nothing.
  std::optional<std::uint64_t> distance_with_cutoff(std::span<const Symbol> text, std::uint64_t k);
  // The larger of `floor` and normalized_similarity_from_distance of the distance to
  // `text`; the distance is only computed as far as beating `floor` needs.
  double max_similarity(std::span<const Symbol> text, double floor);

 private:
  std::vector<Symbol> pattern_;
  PatternMatchVector match_;
  std::vector<BitParallelDistance::Block> blocks_;
};

}  // namespace vokta
