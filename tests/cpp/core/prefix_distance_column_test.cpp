#include "core/prefix_distance_column.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/partial_alignment.h"
#include "tests/cpp/core/random_text.h"

namespace vokta {
namespace {

std::string text_of(std::mt19937& rng, std::size_t chars, const std::vector<Symbol>& alphabet) {
  std::string out;
  while (char_count(out) < chars) out += text_samples::random_text(rng, 1, alphabet);
  return out;
}

// Words chained by their carries: queries of one, two and three words and their edges,
// over texts that share few or many symbols with them, spans in search order and then in
// any order.
TEST(PrefixDistanceColumn, EverySpanAsIfMeasuredAlone) {
  std::mt19937 rng(41);
  const std::vector<Symbol> narrow = {'a', 0x1F600};
  for (const std::size_t query_chars : {0, 1, 5, 63, 64, 65, 127, 128, 129, 191, 200}) {
    for (const auto* alphabet : {&narrow, &text_samples::kMixedAlphabet}) {
      const std::string query = text_of(rng, query_chars, *alphabet);
      const std::string text = text_of(rng, 70, *alphabet);
      const std::vector<Symbol> q = to_symbols(query), t = to_symbols(text);
      const auto alone = [&](std::uint64_t start, std::uint64_t end) {
        return text_samples::plain_levenshtein(q, Symbols(t).subspan(start, end - start));
      };
      PrefixDistanceColumn column(query, text);
      EXPECT_EQ(column.query_chars(), query_chars);
      TextSpanIter spans(text, 30, false);
      while (const auto span = spans.next()) {
        ASSERT_EQ(column.distance(span->start, span->end), alone(span->start, span->end))
            << query_chars << ": " << span->start << ".." << span->end;
      }
      std::uniform_int_distribution<std::uint64_t> position(0, t.size());
      for (int i = 0; i < 100; ++i) {
        std::uint64_t a = position(rng), b = position(rng);
        if (a > b) std::swap(a, b);
        ASSERT_EQ(column.distance(a, b), alone(a, b)) << query_chars << ": " << a << ".." << b;
      }
    }
  }
}

}  // namespace
}  // namespace vokta
