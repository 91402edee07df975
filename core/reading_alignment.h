// The partial alignments of the dictionary classes: the spans of a text scored by their
// readings against the query's, over the search of partial_alignment.h with the width
// of effective_partial_span_limit. A language supplies the readings of each span,
// `span_paths(std::string_view) -> Result<std::optional<PathSet>, Refusal>`, where none
// skips the span and a refusal ends the search.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/lattice.h"
#include "core/lattice_distance.h"
#include "core/partial_alignment.h"
#include "core/path_metrics.h"
#include "core/reading_patterns.h"
#include "core/refusal.h"
#include "core/result.h"

namespace vokta {

// A span scores the best similarity of its readings to the query's readings.
template <class SpanPaths>
Result<std::optional<Alignment<double>>, Refusal> reading_partial_ratio_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<double> cutoff,
    const PathSet& query_paths, SpanPaths&& span_paths) {
  QueryReadings readings(query_paths);
  return partial_ratio_alignment(query, text, effective_partial_span_limit(query, max_span_chars, query_paths), cutoff,
                                 [&](const Span& span) -> SpanScore<double> {
                                   auto p = span_paths(span.text);
                                   if (!p) return Err{std::move(p).error()};
                                   if (!*p) return std::optional<double>();
                                   return std::optional<double>(readings.best_similarity(**p));
                                 });
}

// A span scores the Levenshtein distance of its reading chains to the query's; a span
// whose readings have nothing in common with the query's (best similarity 0.0) is
// skipped without building its lattice.
template <class SpanPaths>
Result<std::optional<Alignment<std::uint64_t>>, Refusal> reading_partial_distance_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<std::uint64_t> cutoff,
    const PathSet& query_paths, SpanPaths&& span_paths) {
  QueryReadings readings(query_paths);
  const Lattice query_lattice = Lattice::from_paths(query_paths);
  DistanceWorkspace workspace;  // serves every span
  return partial_distance_alignment(
      query, text, effective_partial_span_limit(query, max_span_chars, query_paths), cutoff,
      [&](const Span& span) -> SpanScore<std::uint64_t> {
        auto p = span_paths(span.text);
        if (!p) return Err{std::move(p).error()};
        if (!*p || readings.best_similarity(**p) <= 0.0) return std::optional<std::uint64_t>();
        auto d = distance_with_cutoff_workspace(query_lattice, Lattice::from_paths(**p), cutoff, workspace);
        if (!d) return Err{std::move(d).error()};
        return std::optional<std::uint64_t>(*d);
      });
}

}  // namespace vokta
