// The search for the stretch of a text that best matches a query: every span of up to a
// width limit is handed to a caller-supplied scorer, and the best span wins by score,
// then by shorter length, then by earlier start. Positions count characters.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/cutoff.h"
#include "core/refusal.h"
#include "core/result.h"
#include "core/utf8.h"

namespace vokta {

// A stretch of the text: characters [start, end) and their bytes.
struct Span {
  std::string_view text;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// The spans of a text in order of start and, per start, shortest first. When the limit
// is 0, the text is empty or the query is empty, the one span is the empty span (0, 0).
class TextSpanIter {
 public:
  TextSpanIter(std::string_view text, std::uint64_t max_span_chars, bool query_is_empty);
  std::optional<Span> next();

  // The end of the longest span that starts at `start`, a start of a non-empty span.
  std::uint64_t last_end(std::uint64_t start) const;
  // The start of the longest span that ends at `end`, an end of a non-empty span.
  std::uint64_t first_start(std::uint64_t end) const { return end > max_span_chars_ ? end - max_span_chars_ : 0; }
  // Passes over the spans of `start` still to come, if any.
  void skip_start(std::uint64_t start);

  bool single_empty() const { return single_empty_; }
  std::uint64_t char_count() const { return char_count_; }
  // The span of characters [start, end).
  Span span(std::uint64_t start, std::uint64_t end) const {
    const std::size_t from = boundaries_[start];
    return Span{text_.substr(from, boundaries_[end] - from), start, end};
  }

 private:
  std::vector<std::size_t> boundaries_;  // byte offset of each character, then the byte length
  std::string_view text_;
  std::uint64_t char_count_ = 0;
  std::uint64_t max_span_chars_ = 0;
  std::uint64_t span_start_ = 0;
  std::uint64_t span_end_ = 1;
  bool single_empty_ = false;
  bool emitted_empty_ = false;
};

// The best span: (score, 0, query characters, start, end) in Python.
template <class Score>
struct Alignment {
  Score score;
  std::uint64_t query_chars = 0;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// A scorer's answer for one span: its score, nothing to skip the span, or an error.
template <class Score>
using SpanScore = Result<std::optional<Score>, Refusal>;

// The order in which a search hands the spans to its scorer; the answer is the same.
// ByStart is the order of TextSpanIter. ByEnd gives the spans that share an end one after
// another, for scorers that serve them with shared work: by end from the first up, and
// per end shortest first. A refusal is still that of the first span in TextSpanIter's
// order to be refused.
enum class SpanOrder { ByStart, ByEnd };

namespace detail {

// Whether a candidate replaces the best so far: a better score, else a shorter span,
// else an earlier start.
template <class Score, class Better>
bool replaces(const std::optional<Alignment<Score>>& best, Score score, const Span& span, Better better) {
  if (!best) return true;
  if (better(score, best->score)) return true;
  if (better(best->score, score)) return false;
  const std::uint64_t length = span.end - span.start;
  const std::uint64_t best_length = best->end - best->start;
  if (length != best_length) return length < best_length;
  return span.start < best->start;
}

// A scorer that takes the bar of the search as well is handed it.
template <class Scorer, class Bar>
auto ask(Scorer& score, const Span& span, Bar bar) {
  if constexpr (std::is_invocable_v<Scorer&, const Span&, Bar>) {
    return score(span, bar);
  } else {
    return score(span);
  }
}

// After a span, a scorer that can tell that no longer span of its start has anything to
// offer at the bar, and that none of them would be refused, saves the search those spans:
// `score.nothing_longer(span, last_end, bar)`, `last_end` the end of the start's longest.
template <class Scorer, class Bar>
void pass_over_longer(Scorer& score, TextSpanIter& spans, const Span& span, Bar bar) {
  if constexpr (requires { static_cast<bool>(score.nothing_longer(span, std::uint64_t{}, bar)); }) {
    if (span.end > span.start && score.nothing_longer(span, spans.last_end(span.start), bar)) {
      spans.skip_start(span.start);
    }
  }
}

// The spans in SpanOrder::ByEnd; `visit(span)` gives nothing or a refusal. Once a span is
// refused, only spans of earlier starts can come before it in TextSpanIter's order (the
// shorter ones of its own start have come already), so only they are visited.
template <class Visit>
std::optional<Refusal> visit_spans_by_end(const TextSpanIter& spans, Visit&& visit) {
  if (spans.single_empty()) return visit(Span{});
  std::optional<Refusal> first;
  std::uint64_t below = spans.char_count();  // the starts still visited lie below
  for (std::uint64_t end = 1; end <= spans.char_count(); ++end) {
    const std::uint64_t lowest = spans.first_start(end);
    if (lowest >= below) break;
    for (std::uint64_t start = std::min(end, below); start-- > lowest;) {
      if (std::optional<Refusal> refusal = visit(spans.span(start, end))) {
        first = std::move(refusal);
        below = start;
      }
    }
  }
  return first;
}

// Hands each span, in `order`, to the scorer, with the search's bar or floor, and its
// answer to `offer(span, answer) -> std::optional<Refusal>`; the first refusal (in the
// order of TextSpanIter) is the result.
template <class Scorer, class Bound, class Offer>
std::optional<Refusal> score_spans(TextSpanIter& spans, SpanOrder order, Scorer& score, const Bound& bound,
                                   const Offer& offer) {
  const auto one = [&](const Span& span) -> std::optional<Refusal> {
    auto answer = ask(score, span, bound());
    if (!answer) return std::move(answer.error());
    return offer(span, *answer);
  };
  if (order == SpanOrder::ByEnd) return visit_spans_by_end(spans, one);
  while (const std::optional<Span> span = spans.next()) {
    if (std::optional<Refusal> refusal = one(*span)) return refusal;
    pass_over_longer(score, spans, *span, bound());
  }
  return std::nullopt;
}

}  // namespace detail

// Highest similarity. `score(const Span&)` gives a SpanScore<double> in [0, 1]. A bad
// fraction cutoff fails at the first scored span, after its score. A scorer may take a
// floor as well, `score(const Span&, double floor)`: the best score so far or the cutoff,
// which a span must reach to be a candidate; it may then answer any score below the floor
// for a span that scores below it.
template <class Scorer>
Result<std::optional<Alignment<double>>, Refusal> partial_ratio_alignment(std::string_view query, std::string_view text,
                                                                          std::uint64_t max_span_chars,
                                                                          std::optional<double> cutoff, Scorer&& score,
                                                                          SpanOrder order = SpanOrder::ByStart) {
  const std::uint64_t query_chars = char_count(query);
  std::optional<Alignment<double>> best;
  TextSpanIter spans(text, max_span_chars, query.empty());
  // Only a cutoff in range may raise the floor; a bad one fails at the first span anyway.
  const auto floor = [&] {
    const double reached = best ? best->score : 0.0;
    return cutoff && fraction_cutoff_in_range(*cutoff) ? std::max(reached, *cutoff) : reached;
  };
  const auto offer = [&](const Span& span, std::optional<double> answer) -> std::optional<Refusal> {
    if (!answer) return std::nullopt;
    Result<double, Refusal> s = similarity_with_cutoff(*answer, cutoff);
    if (!s) return std::move(s.error());
    if (*s > 0.0 && detail::replaces(best, *s, span, [](double a, double b) { return a > b; })) {
      best = Alignment<double>{*s, query_chars, span.start, span.end};
    }
    return std::nullopt;
  };
  if (auto refusal = detail::score_spans(spans, order, score, floor, offer)) return Err{std::move(*refusal)};
  return best;
}

// Lowest distance. `score(const Span&)` gives a SpanScore<std::uint64_t>; with a cutoff c
// it may answer any value above c for a span beyond it. A scorer may take a bar as well,
// `score(const Span&, std::uint64_t bar)`: the smaller of the cutoff and the best distance
// so far (the largest value when there is neither); it may then answer any value above
// the bar for a span that offers nothing at or below it: one whose distance is above the
// bar, or one that it would skip.
template <class Scorer>
Result<std::optional<Alignment<std::uint64_t>>, Refusal> partial_distance_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<std::uint64_t> cutoff,
    Scorer&& score, SpanOrder order = SpanOrder::ByStart) {
  const std::uint64_t query_chars = char_count(query);
  std::optional<Alignment<std::uint64_t>> best;
  TextSpanIter spans(text, max_span_chars, query.empty());
  const auto bar = [&] {
    const std::uint64_t allowed = cutoff.value_or(std::numeric_limits<std::uint64_t>::max());
    return best ? std::min(allowed, best->score) : allowed;
  };
  const auto offer = [&](const Span& span, std::optional<std::uint64_t> answer) -> std::optional<Refusal> {
    if (answer && (!cutoff || *answer <= *cutoff) &&
        detail::replaces(best, *answer, span, [](std::uint64_t a, std::uint64_t b) { return a < b; })) {
      best = Alignment<std::uint64_t>{*answer, query_chars, span.start, span.end};
    }
    return std::nullopt;
  };
  if (auto refusal = detail::score_spans(spans, order, score, bar, offer)) return Err{std::move(*refusal)};
  return best;
}

// The width the dictionary methods use: a non-zero limit as given; otherwise derived
// from the query's length q and its longest reading L (q when there are none):
// L for an empty query, else the largest of L, 2q and q + 4.
std::uint64_t effective_partial_span_limit(std::string_view query, std::uint64_t max_span_chars,
                                           const std::vector<std::string>& query_readings);

}  // namespace vokta
