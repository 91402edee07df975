// A language's span reader (the readings of a partial alignment's spans, from searches
// shared by the spans that end together) against the producer it stands for: every span,
// read in the alignments' order and in a random one, must give what the producer gives
// for the span's text, the same readings or the same error.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/partial_alignment.h"
#include "core/reading_list.h"
#include "core/result.h"
#include "core/utf8.h"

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

// `make_reader()` gives a fresh reader of `text` for `width`; `plain(span_text)` the
// producer's result.
template <class MakeReader, class Plain>
void expect_reads_like(std::string_view text, std::uint64_t width, std::mt19937& rng, MakeReader&& make_reader,
                       Plain&& plain) {
  auto reader = make_reader();
  for (const Span& span : spans_of(text, width, rng)) {
    ASSERT_EQ(outcome(reader.read(span)), outcome(plain(span.text)))
        << "text '" << text << "' span " << span.start << ".." << span.end << " width " << width;
  }
}

}  // namespace vokta::span_reader_check
