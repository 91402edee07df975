#include "core/string_alignment.h"

#include <string>

#include "core/lattice.h"
#include "core/lattice_distance.h"
#include "core/path_metrics.h"
#include "core/prefix_similarity_scorer.h"

namespace vokta {

namespace {

Lattice chain(const std::string& text) { return Lattice::from_paths(std::span<const std::string>(&text, 1)); }

// Each span as a one-chain lattice against the query's; one workspace serves every span.
class SpanLatticeDistance {
 public:
  SpanLatticeDistance(std::string_view query, std::optional<std::uint64_t> cutoff)
      : query_(chain(std::string(query))), cutoff_(cutoff) {}
  SpanScore<std::uint64_t> operator()(const Span& span) {
    Result<std::uint64_t, Refusal> d =
        distance_with_cutoff_workspace(query_, chain(std::string(span.text)), cutoff_, workspace_);
    if (!d) return Err{std::move(d.error())};
    return std::optional<std::uint64_t>(*d);
  }

 private:
  Lattice query_;
  std::optional<std::uint64_t> cutoff_;
  DistanceWorkspace workspace_;
};

}  // namespace

Result<std::optional<Alignment<double>>, Refusal> string_partial_ratio_alignment(std::string_view query,
                                                                                  std::string_view text,
                                                                                  std::uint64_t max_span_chars,
                                                                                  std::optional<double> cutoff) {
  return partial_ratio_alignment(query, text, max_span_chars, cutoff, PrefixSimilarityScorer(query, text));
}

Result<std::optional<Alignment<std::uint64_t>>, Refusal> string_partial_distance_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<std::uint64_t> cutoff) {
  return partial_distance_alignment(query, text, max_span_chars, cutoff, SpanLatticeDistance(query, cutoff));
}

}  // namespace vokta
