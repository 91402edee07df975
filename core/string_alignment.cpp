#include "core/string_alignment.h"

#include "core/lattice_distance.h"
#include "core/path_metrics.h"
#include "core/prefix_distance_column.h"
#include "core/prefix_similarity_scorer.h"

namespace vokta {

namespace {

// Each span's Levenshtein distance to the query from one column per start. The query
// and a span stand for chains of q + 1 and n + 1 nodes, so a span beyond the lattice
// cell limit is refused as that comparison would be, before it is measured. Distances
// are exact, which the cutoff rule allows.
class PrefixDistanceScorer {
 public:
  PrefixDistanceScorer(std::string_view query, std::string_view text) : column_(query, text) {}
  SpanScore<std::uint64_t> operator()(const Span& span) {
    if (auto refused = check_distance_cells(column_.query_chars() + 1, span.end - span.start + 1)) {
      return Err{distance_error(*refused)};
    }
    return std::optional<std::uint64_t>(column_.distance(span.start, span.end));
  }
  // A longer span is at least its excess length over the query away, and none of them
  // is refused when the start's longest is not.
  bool nothing_longer(const Span& span, std::uint64_t last_end, std::uint64_t bar) const {
    const std::uint64_t q = column_.query_chars();
    const std::uint64_t next = span.end - span.start + 1;
    return next > q && next - q > bar && !check_distance_cells(q + 1, last_end - span.start + 1);
  }

 private:
  PrefixDistanceColumn column_;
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
  return partial_distance_alignment(query, text, max_span_chars, cutoff, PrefixDistanceScorer(query, text));
}

}  // namespace vokta
