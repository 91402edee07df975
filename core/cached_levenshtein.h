// The Levenshtein distance of one fixed sequence to many others: the fixed side's match
// masks are built once, so each comparison pays only for the kernel's columns. Gives
// exactly what StringDistanceWorkspace::levenshtein gives (its trimming of common
// affixes only saves time there).
#pragma once

#include <cstdint>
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

 private:
  std::vector<Symbol> pattern_;
  PatternMatchVector match_;
  std::vector<BitParallelDistance::Block> blocks_;
};

}  // namespace vokta
