// The partial alignments of the dictionary classes: the spans of a text scored by their
// readings against the query's, over the searches of partial_alignment.h with the width
// of effective_partial_span_limit. A language supplies the readings of the spans in one
// of two ways:
//   - a reader, `read(const Span&) -> Result<const ReadingList*, Refusal>`: null skips the
//     span, a refusal ends the search, and a list need only last until the next call. It
//     is handed the spans in SpanOrder::ByEnd, so that it may serve the spans that share
//     an end with work they share. A reader may take as well the most characters a
//     reading can have and still matter to the span's score, `read(span, longest)`, and
//     leave longer readings out (its refusals stay those of the whole list);
//   - by span text, `span_paths(std::string_view) -> Result<std::optional<PathSet>, Refusal>`,
//     where none skips the span.
//
// Within one call a span's answer, a refusal included, depends on its text alone, so each
// distinct text is read and scored once; a repeated text gets the first answer again.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/lattice.h"
#include "core/partial_alignment.h"
#include "core/reading_list.h"
#include "core/reading_patterns.h"
#include "core/reading_span_scorer.h"
#include "core/refusal.h"
#include "core/result.h"
#include "core/span_score_memo.h"

namespace vokta {

// A language's span readings as a reader: `readings.read(span[, longest])` gives the
// readings or the language's error; a span whose error `skipped(error)` accepts is passed
// over, any other error refuses.
template <class Readings, class Skipped>
struct SkippingSpanReader {
  Readings readings;
  Skipped skipped;
  template <class... Longest>
  Result<const ReadingList*, Refusal> operator()(const Span& span, Longest... longest)
    requires requires { readings.read(span, longest...); }
  {
    auto read = readings.read(span, longest...);
    if (read) return *read;
    if (skipped(read.error())) return static_cast<const ReadingList*>(nullptr);
    return Err{refusal_of(read.error())};
  }
};

namespace detail {

// A producer by span text as a reader.
template <class SpanPaths>
class SpanTextReader {
 public:
  explicit SpanTextReader(SpanPaths& span_paths) : span_paths_(span_paths) {}

  Result<const ReadingList*, Refusal> operator()(const Span& span, std::uint64_t) {
    auto paths = span_paths_(span.text);
    if (!paths) return Err{std::move(paths).error()};
    if (!*paths) return static_cast<const ReadingList*>(nullptr);
    readings_.assign(std::move(**paths));
    return static_cast<const ReadingList*>(&readings_);
  }

 private:
  SpanPaths& span_paths_;
  StringReadings readings_;
};

template <class Spans>
auto reader_of(Spans& spans) {
  if constexpr (std::is_invocable_v<Spans&, std::string_view>) {
    return SpanTextReader<Spans>(spans);
  } else if constexpr (std::is_invocable_v<Spans&, const Span&, std::uint64_t>) {
    return [&spans](const Span& span, std::uint64_t longest) -> Result<const ReadingList*, Refusal> {
      return spans(span, longest);
    };
  } else {
    return [&spans](const Span& span, std::uint64_t) -> Result<const ReadingList*, Refusal> { return spans(span); };
  }
}

// The answer for a span: from the memo, or the span's readings handed to
// `measure(const ReadingList&) -> SpanScore<Score>`, and remembered.
template <class Score, class Read, class Measure>
SpanScore<Score> span_by_text(SpanScoreMemo<SpanScore<Score>>& memo, const Span& span, Read& read,
                              std::uint64_t longest, Measure&& measure) {
  if (const SpanScore<Score>* known = memo.find(span.text)) return *known;
  Result<const ReadingList*, Refusal> readings = read(span, longest);
  SpanScore<Score> answer = std::optional<Score>();
  if (!readings) {
    answer = Err{std::move(readings).error()};
  } else if (*readings) {
    answer = measure(**readings);
  }
  memo.insert(span.text, answer);
  return answer;
}

}  // namespace detail

// A span scores the best similarity of its readings to the query's readings.
template <class Spans>
Result<std::optional<Alignment<double>>, Refusal> reading_partial_ratio_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<double> cutoff,
    const PathSet& query_paths, Spans&& spans) {
  ReadingSpanScorer scorer(query_paths);
  SpanScoreMemo<SpanScore<double>> memo;
  auto read = detail::reader_of(spans);
  return partial_ratio_alignment(
      query, text, effective_partial_span_limit(query, max_span_chars, query_paths), cutoff,
      [&](const Span& span, double floor) {
        // A remembered answer below a floor stays below the floors after it, which only rise.
        return detail::span_by_text<double>(memo, span, read, scorer.longest_useful(floor),
                                            [&](const ReadingList& readings) -> SpanScore<double> {
                                              return std::optional<double>(scorer.similarity(readings, floor));
                                            });
      },
      SpanOrder::ByEnd);
}

// A span scores the Levenshtein distance of its reading chains to the query's; a span
// whose readings have nothing in common with the query's (best similarity 0.0) is
// skipped without being measured.
template <class Spans>
Result<std::optional<Alignment<std::uint64_t>>, Refusal> reading_partial_distance_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<std::uint64_t> cutoff,
    const PathSet& query_paths, Spans&& spans) {
  ReadingSpanScorer scorer(query_paths);
  const std::uint64_t query_nodes = Lattice::from_paths(query_paths).node_count();
  SpanScoreMemo<SpanScore<std::uint64_t>> memo;
  auto read = detail::reader_of(spans);
  return partial_distance_alignment(
      query, text, effective_partial_span_limit(query, max_span_chars, query_paths), cutoff,
      [&](const Span& span, std::uint64_t bar) {
        return detail::span_by_text<std::uint64_t>(memo, span, read, std::numeric_limits<std::uint64_t>::max(),
                                                   [&](const ReadingList& readings) {
                                                     return scorer.distance(readings, query_nodes, bar);
                                                   });
      },
      SpanOrder::ByEnd);
}

}  // namespace vokta
