#include "core/reading_span_scorer.h"

#include <algorithm>
#include <limits>

#include "core/cutoff.h"
#include "core/expect.h"
#include "core/lattice.h"
#include "core/lattice_distance.h"
#include "core/path_metrics.h"
#include "core/string_distance.h"

namespace vokta {

namespace {

constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

std::uint64_t length_gap(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

}  // namespace

ReadingSpanScorer::ReadingSpanScorer(const PathSet& query_paths) {
  patterns_.reserve(query_paths.size());
  std::vector<Symbol> symbols;
  for (const std::string& reading : query_paths) {
    symbols.clear();
    append_symbols(reading, symbols);
    patterns_.emplace_back(symbols);
    query_lengths_.push_back(symbols.size());
  }
}

void ReadingSpanScorer::take(const ReadingList& span_paths) {
  span_ = &span_paths;
  span_lengths_.clear();
  for (std::size_t k = 0; k < span_paths.size(); ++k) span_lengths_.push_back(span_paths.length(k));
  any_decoded_ = false;
}

Symbols ReadingSpanScorer::symbols_of(std::size_t j) {
  if (!any_decoded_ || decoded_ != j) {
    symbols_.clear();
    span_->append_symbols(j, symbols_);
    decoded_ = j;
    any_decoded_ = true;
  }
  return symbols_;
}

// A pair's similarity is at most that of the distance its length gap forces, since the
// similarity never grows with the distance.
double ReadingSpanScorer::similarity(const ReadingList& span_paths, double floor) {
  take(span_paths);
  double best = 0.0;
  for (std::size_t j = 0; j < span_lengths_.size(); ++j) {
    const std::uint64_t r = span_lengths_[j];
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
      const std::uint64_t l = query_lengths_[i];
      const double bound = normalized_similarity_from_distance(length_gap(l, r), l, r);
      if (bound < floor || bound <= best) continue;
      best = std::max(best, normalized_similarity_from_distance(pair_distance(i, j), l, r));
      if (best == 1.0) return best;
    }
  }
  return best;
}

// A reading r characters long, against a query reading of l <= r, is bounded by l / r,
// which falls as r grows: the bound of the longest query reading decides.
std::uint64_t ReadingSpanScorer::longest_useful(double floor) const {
  std::uint64_t l = 0;
  for (const std::uint64_t q : query_lengths_) l = std::max(l, q);
  const auto reaches = [&](std::uint64_t r) { return normalized_similarity_from_distance(r - l, l, r) >= floor; };
  if (floor <= 0.0 || static_cast<double>(l) >= floor * 0x1p52) return kUnbounded;
  // A guess from l / floor, then set right by the bound itself.
  std::uint64_t r = std::max(l, static_cast<std::uint64_t>(static_cast<double>(l) / floor));
  while (r > l && !reaches(r)) --r;
  while (reaches(r + 1)) ++r;
  return r;
}

// The chain lattices' distance is the smallest distance of a pair, and the span is
// measured when some pair has a positive similarity, that is a distance below the longer
// length (or two empty readings). The answer needs a pair computed only while it may
// still decide either.
Result<std::optional<std::uint64_t>, Refusal> ReadingSpanScorer::distance(const ReadingList& span_paths,
                                                                          std::uint64_t query_nodes,
                                                                          std::uint64_t bar) {
  take(span_paths);
  // The span's chain lattice: one empty reading is the one-node lattice; an empty
  // reading among others cannot be built at all.
  const std::uint64_t count = span_lengths_.size();
  std::uint64_t symbols = 0;
  bool any_empty = false;
  for (const std::uint64_t r : span_lengths_) {
    any_empty = any_empty || r == 0;
    symbols += r;
  }
  const bool unbuildable = any_empty && count > 1;
  const std::uint64_t span_nodes = any_empty ? 1 : 2 + symbols - count;
  const std::optional<DistanceError> too_large =
      unbuildable ? std::nullopt : check_distance_cells(query_nodes, span_nodes);
  const bool measured = !unbuildable && !too_large;

  if (measured && bar != kUnbounded) {
    std::uint64_t closest = kUnbounded;
    for (const std::uint64_t r : span_lengths_) {
      for (const std::uint64_t l : query_lengths_) closest = std::min(closest, length_gap(l, r));
    }
    if (closest > bar) return std::optional<std::uint64_t>(above_cutoff(bar));
  }

  bool similar = false;
  std::uint64_t best = kUnbounded;  // the smallest distance computed
  for (std::size_t j = 0; j < span_lengths_.size(); ++j) {
    const std::uint64_t r = span_lengths_[j];
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
      const std::uint64_t l = query_lengths_[i];
      // The largest distance that still tells something: below the longer length for
      // the similarity, below the best and at most the bar for the distance.
      std::uint64_t wanted = measured ? std::min(best - 1, bar) : 0;
      if (!similar && std::max(l, r) > 0) wanted = std::max(wanted, std::max(l, r) - 1);
      if (length_gap(l, r) > wanted) continue;
      const std::uint64_t d = pair_distance(i, j);
      similar = similar || normalized_similarity_from_distance(d, l, r) > 0.0;
      best = std::min(best, d);
      if (similar && (!measured || best == 0)) break;
    }
    if (similar && (!measured || best == 0)) break;
  }
  if (!similar) return std::optional<std::uint64_t>();
  if (unbuildable) {
    expectation_failed("valid string path lattice", debug(LatticeError{LatticeErrorKind::MixedEmptyAndNonEmptyPaths}));
  }
  if (too_large) return Err{distance_error(*too_large)};
  return std::optional<std::uint64_t>(best <= bar ? best : above_cutoff(bar));
}

}  // namespace vokta
