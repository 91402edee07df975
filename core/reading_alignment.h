// The partial alignments of the dictionary classes: the spans of a text scored by their
// readings against the query's, over the search of partial_alignment.h with the width
// of effective_partial_span_limit. A language supplies the readings of each span,
// `span_paths(std::string_view) -> Result<std::optional<PathSet>, Refusal>`, where none
// skips the span and a refusal ends the search.
//
// Within one call a span's answer depends on its text alone, so each distinct text is
// read and scored once; a repeated text gets the first answer again. The first refusal
// still ends the search at the first span of that text, as it would without the memo.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/lattice.h"
#include "core/partial_alignment.h"
#include "core/reading_patterns.h"
#include "core/reading_span_scorer.h"
#include "core/refusal.h"
#include "core/result.h"
#include "core/span_score_memo.h"

namespace vokta {

namespace detail {

// The answer for a span: from the memo, or the readings of its text handed to
// `measure(const PathSet&) -> SpanScore<Score>`, remembered unless refused.
template <class Score, class SpanPaths, class Measure>
SpanScore<Score> span_by_text(SpanScoreMemo<std::optional<Score>>& memo, std::string_view text,
                              SpanPaths& span_paths, Measure&& measure) {
  if (const std::optional<Score>* known = memo.find(text)) return *known;
  auto paths = span_paths(text);
  if (!paths) return Err{std::move(paths).error()};
  std::optional<Score> answer;
  if (*paths) {
    SpanScore<Score> measured = measure(**paths);
    if (!measured) return measured;
    answer = *measured;
  }
  memo.insert(text, answer);
  return answer;
}

}  // namespace detail

// A span scores the best similarity of its readings to the query's readings.
template <class SpanPaths>
Result<std::optional<Alignment<double>>, Refusal> reading_partial_ratio_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<double> cutoff,
    const PathSet& query_paths, SpanPaths&& span_paths) {
  ReadingSpanScorer scorer(query_paths);
  SpanScoreMemo<std::optional<double>> memo;
  return partial_ratio_alignment(
      query, text, effective_partial_span_limit(query, max_span_chars, query_paths), cutoff,
      [&](const Span& span, double floor) {
        return detail::span_by_text<double>(memo, span.text, span_paths, [&](const PathSet& paths) -> SpanScore<double> {
          return std::optional<double>(scorer.similarity(paths, floor));
        });
      });
}

// A span scores the Levenshtein distance of its reading chains to the query's; a span
// whose readings have nothing in common with the query's (best similarity 0.0) is
// skipped without being measured.
template <class SpanPaths>
Result<std::optional<Alignment<std::uint64_t>>, Refusal> reading_partial_distance_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<std::uint64_t> cutoff,
    const PathSet& query_paths, SpanPaths&& span_paths) {
  ReadingSpanScorer scorer(query_paths);
  const std::uint64_t query_nodes = Lattice::from_paths(query_paths).node_count();
  SpanScoreMemo<std::optional<std::uint64_t>> memo;
  return partial_distance_alignment(
      query, text, effective_partial_span_limit(query, max_span_chars, query_paths), cutoff,
      [&](const Span& span, std::uint64_t bar) {
        return detail::span_by_text<std::uint64_t>(
            memo, span.text, span_paths, [&](const PathSet& paths) { return scorer.distance(paths, query_nodes, bar); });
      });
}

}  // namespace vokta
