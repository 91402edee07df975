#include "core/prefix_similarity_scorer.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/cpp/core/random_text.h"

namespace vokta {
namespace {

using text_samples::random_text;

// The similarity of comparing the span on its own.
double plain_span_similarity(const std::vector<Symbol>& query, const std::vector<Symbol>& text, const Span& span) {
  const Symbols part = Symbols(text).subspan(span.start, span.end - span.start);
  return normalized_similarity_from_distance(text_samples::plain_levenshtein(query, part), query.size(), part.size());
}

// A text of exactly `chars` characters.
std::string text_of(std::mt19937& rng, std::size_t chars) {
  std::string out;
  while (char_count(out) < chars) out += random_text(rng, 1);
  return out;
}

// Queries on both sides of the 64-character word, and the empty one.
TEST(PrefixSimilarityScorer, InSpanOrderEqualsEachSpanOnItsOwn) {
  std::mt19937 rng(17);
  for (const std::size_t query_chars : {0, 1, 2, 7, 63, 64, 65, 100, 130}) {
    for (int round = 0; round < 6; ++round) {
      const std::string query = text_of(rng, query_chars);
      const bool whole = round % 3 == 0;
      const std::string text = text_of(rng, whole ? 30 : 120);
      const std::uint64_t width = whole ? std::numeric_limits<std::uint64_t>::max() : 1 + round * 7;
      const std::vector<Symbol> q = to_symbols(query), t = to_symbols(text);
      PrefixSimilarityScorer scorer(query, text);
      // The iterator's own empty-query rule would give one span; the scorer must also
      // serve an empty query over real spans.
      TextSpanIter spans(text, width, false);
      while (const auto span = spans.next()) {
        const auto score = scorer(*span);
        ASSERT_TRUE(score && *score);
        ASSERT_EQ(**score, plain_span_similarity(q, t, *span))
            << "query " << query_chars << " span " << span->start << ".." << span->end;
      }
    }
  }
}

// Any order works: an earlier start or a shorter span restarts the column.
TEST(PrefixSimilarityScorer, AnyOrderOfSpans) {
  std::mt19937 rng(23);
  for (const std::size_t query_chars : {3, 64, 70}) {
    const std::string query = text_of(rng, query_chars);
    const std::string text = text_of(rng, 90);
    const std::vector<Symbol> q = to_symbols(query), t = to_symbols(text);
    PrefixSimilarityScorer scorer(query, text);
    std::uniform_int_distribution<std::uint64_t> position(0, t.size());
    for (int i = 0; i < 300; ++i) {
      std::uint64_t a = position(rng), b = position(rng);
      if (a > b) std::swap(a, b);
      const Span span{{}, a, b};
      ASSERT_EQ(**scorer(span), plain_span_similarity(q, t, span)) << a << ".." << b;
    }
  }
}

TEST(PrefixSimilarityScorer, TheEmptySpan) {
  PrefixSimilarityScorer empty_query("", "");
  EXPECT_EQ(**empty_query(Span{}), 1.0);
  PrefixSimilarityScorer scorer("ab", "");
  EXPECT_EQ(**scorer(Span{}), 0.0);
}

}  // namespace
}  // namespace vokta
