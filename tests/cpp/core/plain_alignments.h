// The partial alignments in their plain form, as references for the fast ones: every span
// is scored on its own, the distances through chain lattices with a fresh workspace per
// span, the readings of every span produced again whenever the span comes.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/lattice.h"
#include "core/lattice_distance.h"
#include "core/partial_alignment.h"
#include "core/path_metrics.h"
#include "core/reading_patterns.h"
#include "core/string_distance.h"

namespace vokta::plain {

// Scores spans by direct computation, giving results to compare with those of other
// implementations. Each alignment function passes the shared ratio or distance search a callback
// that measures one span from scratch, while the search chooses the spans and the winner. A
// callback answers in one of three ways: a refusal, an empty optional for a span to pass over, or
// a score. The finished result then goes through `outcome`, which flattens it into a value tests
// can compare with == and print on failure.
inline Lattice chain(std::string_view text) {
  const std::string path(text);
  return Lattice::from_paths(std::span<const std::string>(&path, 1));
}

inline Result<std::optional<Alignment<double>>, Refusal> string_partial_ratio_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<double> cutoff) {
  return partial_ratio_alignment(query, text, max_span_chars, cutoff, [&](const Span& span) -> SpanScore<double> {
    StringDistanceWorkspace workspace;
    const std::vector<Symbol> q = to_symbols(query), s = to_symbols(span.text);
    // Lengths are counted in symbols, not bytes: "abcd" against "abxy" has distance 2 over length
    // 4, so 0.5.
    return std::optional<double>(normalized_similarity_from_distance(workspace.levenshtein(q, s), q.size(), s.size()));
  });
}

inline Result<std::optional<Alignment<std::uint64_t>>, Refusal> string_partial_distance_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<std::uint64_t> cutoff) {
  // Built once and captured by reference, since the query side is the same for every span.
  const Lattice query_lattice = chain(query);
  return partial_distance_alignment(
      query, text, max_span_chars, cutoff, [&](const Span& span) -> SpanScore<std::uint64_t> {
        DistanceWorkspace workspace;
        auto d = distance_with_cutoff_workspace(query_lattice, chain(span.text), cutoff, workspace);
        if (!d) return Err{std::move(d).error()};
        return std::optional<std::uint64_t>(*d);
      });
}

// `span_paths(std::string_view) -> Result<std::optional<PathSet>, Refusal>`, as for the
// fast forms.
template <class SpanPaths>
Result<std::optional<Alignment<double>>, Refusal> reading_partial_ratio_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<double> cutoff,
    const PathSet& query_paths, SpanPaths&& span_paths) {
  // A width of 0 is replaced by one derived from the query and its readings; a one-character query
  // read as "abcdefg" gets spans of up to 7 characters.
  return partial_ratio_alignment(query, text, effective_partial_span_limit(query, max_span_chars, query_paths), cutoff,
                                 [&](const Span& span) -> SpanScore<double> {
                                   auto p = span_paths(span.text);
                                   if (!p) return Err{std::move(p).error()};
                                   // A span without readings is passed over, which is not the same
                                   // as scoring 0.0.
                                   if (!*p) return std::optional<double>();
                                   return std::optional<double>(max_normalized_similarity(query_paths, **p));
                                 });
}

template <class SpanPaths>
Result<std::optional<Alignment<std::uint64_t>>, Refusal> reading_partial_distance_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<std::uint64_t> cutoff,
    const PathSet& query_paths, SpanPaths&& span_paths) {
  const Lattice query_lattice = Lattice::from_paths(query_paths);
  return partial_distance_alignment(
      query, text, effective_partial_span_limit(query, max_span_chars, query_paths), cutoff,
      [&](const Span& span) -> SpanScore<std::uint64_t> {
        auto p = span_paths(span.text);
        if (!p) return Err{std::move(p).error()};
        // This test must come before the lattice is built. It passes over spans sharing nothing
        // with the query: "cd" against "ab" is skipped though its distance of 2 may be within the
        // cutoff. It also keeps from_paths from failing on a skipped span that mixes an empty
        // reading with others.
        if (!*p || max_normalized_similarity(query_paths, **p) <= 0.0) return std::optional<std::uint64_t>();
        DistanceWorkspace workspace;
        auto d = distance_with_cutoff_workspace(query_lattice, Lattice::from_paths(**p), cutoff, workspace);
        if (!d) return Err{std::move(d).error()};
        return std::optional<std::uint64_t>(*d);
      });
}

// An alignment or its refusal as one comparable value.
template <class Score>
struct Outcome {
  // Set only for a refusal, and then `alignment` is empty; both empty means the search found
  // nothing.
  std::optional<std::string> refusal;
  std::optional<std::tuple<Score, std::uint64_t, std::uint64_t, std::uint64_t>> alignment;
  // Scores are compared exactly, without a tolerance, so doubles must match to the last bit apart
  // from signed zeros.
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <class Score>
Outcome<Score> outcome(const Result<std::optional<Alignment<Score>>, Refusal>& r) {
  // Refusals are compared by their displayed message.
  if (!r) return {display(r.error()), std::nullopt};
  if (!*r) return {};
  const Alignment<Score>& a = **r;
  return {std::nullopt, std::tuple{a.score, a.query_chars, a.start, a.end}};
}

template <class Score>
std::ostream& operator<<(std::ostream& out, const Outcome<Score>& o) {
  if (o.refusal) return out << "refused: " << *o.refusal;
  if (!o.alignment) return out << "none";
  const auto& [score, q, start, end] = *o.alignment;
  // The second number is a constant 0 that the tuple does not hold: score 1, 2 query characters
  // and span 0 to 1 print as "(1, 0, 2, 0, 1)".
  return out << "(" << score << ", 0, " << q << ", " << start << ", " << end << ")";
}

}  // namespace vokta::plain
