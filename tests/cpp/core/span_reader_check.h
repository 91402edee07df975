// A language's span reader (the readings of a partial alignment's spans, from searches
// shared by the spans that end together) against the producer it stands for: every span,
// read in the alignments' order and in a random one, must give what the producer gives
// for the span's text, the same readings or the same error; and the alignments through
// the reader must give what their plain forms give.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/partial_alignment.h"
#include "core/reading_alignment.h"
#include "core/reading_list.h"
#include "core/refusal.h"
#include "core/result.h"
#include "core/utf8.h"
#include "reading_index/dictionary_options.h"
#include "tests/cpp/core/plain_alignments.h"
#include "tests/cpp/core/random_text.h"

namespace vokta::span_reader_check {

// A span's readings or the display text of its error, as one comparable value.
struct Outcome {
  std::vector<std::string> readings;
  std::optional<std::string> error;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  if (o.error) return out << "error: " << *o.error;
  out << "[";
  for (const std::string& r : o.readings) out << " '" << r << "'";
  return out << " ]";
}

// The readings spelled out, each checked against the length the list gives for it.
inline std::vector<std::string> spelled(const ReadingList& list) {
  std::vector<std::string> out;
  std::vector<Symbol> symbols;
  for (std::size_t k = 0; k < list.size(); ++k) {
    symbols.clear();
    list.append_symbols(k, symbols);
    EXPECT_EQ(list.length(k), symbols.size());
    std::string reading;
    for (const Symbol c : symbols) append_utf8(c, reading);
    out.push_back(std::move(reading));
  }
  return out;
}

template <class E>
Outcome outcome(const Result<const ReadingList*, E>& read) {
  if (!read) return {{}, display(read.error())};
  return {spelled(**read), std::nullopt};
}

template <class E>
Outcome outcome(const Result<std::vector<std::string>, E>& produced) {
  if (!produced) return {{}, display(produced.error())};
  return {*produced, std::nullopt};
}

// The spans of `text` up to `width`, in SpanOrder::ByEnd; then shuffled.
inline std::vector<Span> spans_of(std::string_view text, std::uint64_t width, std::mt19937& rng) {
  std::vector<Span> ordered;
  const auto record = [&](const Span& span) -> SpanScore<double> {
    ordered.push_back(span);
    return std::optional<double>();
  };
  (void)partial_ratio_alignment("q", text, width, std::nullopt, record, SpanOrder::ByEnd);
  std::vector<Span> shuffled = ordered;
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  ordered.insert(ordered.end(), shuffled.begin(), shuffled.end());
  return ordered;
}

// The dictionary classes' reading of spans by span text, through `produce`: a span whose
// error `skipped` accepts is passed over, any other error refuses (SkippingSpanReader does
// the same for a reader).
template <class Produce, class Skipped>
struct SkippingSpanTexts {
  Produce produce;
  Skipped skipped;
  Result<std::optional<PathSet>, Refusal> operator()(std::string_view span) const {
    auto paths = produce(span);
    if (paths) return std::optional<PathSet>(std::move(*paths));
    if (skipped(paths.error())) return std::optional<PathSet>();
    return Err{refusal_of(paths.error())};
  }
};

// A language as the alignment checks use it: `paths(text, options)`, its producer;
// `reader(text, options, width)`, its span reader; `skipped(error)`, its skip rule;
// `any_order`, whether its reader may list a span's readings in an order of its own.
template <class Paths, class MakeReader, class Skipped>
struct Language {
  Paths paths;
  MakeReader reader;
  Skipped skipped;
  bool any_order = false;
};

inline Outcome in_order_of(Outcome o, bool any_order) {
  if (any_order) std::sort(o.readings.begin(), o.readings.end());
  return o;
}

// Random texts over `alphabet` of up to `max_chars` characters, under each option set in
// turn and several widths: every span read by a fresh reader of the language gives what
// the producer gives for the span's text.
template <class L>
void expect_every_span_reads_like(std::mt19937& rng, const std::vector<Symbol>& alphabet,
                                  std::span<const DictionaryOptions> option_sets, const L& language,
                                  std::size_t max_chars) {
  const std::uint64_t widths[] = {1, 2, 3, 5, std::numeric_limits<std::uint64_t>::max()};
  for (int round = 0; round < 300; ++round) {
    const std::string text = text_samples::random_text(rng, max_chars, alphabet);
    const DictionaryOptions& options = option_sets[round % option_sets.size()];
    const std::uint64_t width = widths[(round / 3) % std::size(widths)];
    auto reader = language.reader(text, options, width);
    for (const Span& span : spans_of(text, width, rng)) {
      ASSERT_EQ(in_order_of(outcome(reader.read(span)), language.any_order),
                in_order_of(outcome(language.paths(span.text, options)), language.any_order))
          << "text '" << text << "' span " << span.start << ".." << span.end << " width " << width;
    }
  }
}

// Random queries and texts over `alphabet`, under each option set in turn and every kind
// of cutoff and width: both alignments through the language's reader give what their
// plain forms give, which read every span anew. A query that has no readings raises
// before any span and is not counted; most must have some.
template <class L>
void expect_alignments_like_plain(std::mt19937& rng, const std::vector<Symbol>& alphabet,
                                  std::span<const DictionaryOptions> option_sets, const L& language) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const std::optional<std::uint64_t> counts[] = {std::nullopt, 0, 2, kMax};
  const std::optional<double> fractions[] = {std::nullopt, 0.0, 0.5, 1.0, 2.0};
  const std::uint64_t widths[] = {0, 1, 3, kMax};
  int measured = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string query = text_samples::random_text(rng, 3, alphabet);
    const std::string text = text_samples::random_text(rng, 16, alphabet);
    const DictionaryOptions& options = option_sets[round % option_sets.size()];
    auto query_paths = language.paths(query, options);
    if (!query_paths) continue;
    ++measured;
    const std::uint64_t width = effective_partial_span_limit(query, widths[round % 4], *query_paths);
    const auto count = counts[(round / 4) % std::size(counts)];
    const auto fraction = fractions[(round / 4) % std::size(fractions)];
    const auto produce = [&](std::string_view span) { return language.paths(span, options); };
    const SkippingSpanTexts<decltype(produce), decltype(language.skipped)> plain_spans{produce, language.skipped};
    using Reader = SkippingSpanReader<decltype(language.reader(text, options, width)), decltype(language.skipped)>;
    const auto fresh_reader = [&] { return Reader{language.reader(text, options, width), language.skipped}; };
    Reader distance_spans = fresh_reader();
    EXPECT_EQ(
        plain::outcome(reading_partial_distance_alignment(query, text, width, count, *query_paths, distance_spans)),
        plain::outcome(plain::reading_partial_distance_alignment(query, text, width, count, *query_paths, plain_spans)))
        << query << " / " << text << " / " << width;
    Reader ratio_spans = fresh_reader();
    EXPECT_EQ(plain::outcome(reading_partial_ratio_alignment(query, text, width, fraction, *query_paths, ratio_spans)),
              plain::outcome(
                  plain::reading_partial_ratio_alignment(query, text, width, fraction, *query_paths, plain_spans)))
        << query << " / " << text << " / " << width;
  }
  EXPECT_GT(measured, 100);
}

}  // namespace vokta::span_reader_check
