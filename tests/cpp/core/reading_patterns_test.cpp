#include "core/reading_patterns.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "core/path_metrics.h"
#include "tests/cpp/core/random_text.h"

namespace vokta {
namespace {

using text_samples::plain_similarity;
using text_samples::random_texts;

// Records the pairs asked for, answering from a table.
struct PairLog {
  std::vector<std::vector<double>> scores;
  std::vector<std::pair<std::size_t, std::size_t>> asked;
  double operator()(std::size_t i, std::size_t j, double) {
    asked.emplace_back(i, j);
    return scores[i][j];
  }
};

TEST(BestPairSimilarity, LeftOutermostAndStopsAtTheFirstPerfectPair) {
  PairLog log{{{0.2, 0.5, 0.1}, {0.3, 1.0, 0.9}, {1.0, 1.0, 1.0}}, {}};
  EXPECT_EQ(best_pair_similarity(3, 3, log), 1.0);
  const std::vector<std::pair<std::size_t, std::size_t>> order = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
  EXPECT_EQ(log.asked, order);
}

TEST(BestPairSimilarity, WithoutAPerfectPairEveryPairIsAsked) {
  PairLog log{{{0.2, 0.7}, {0.6, 0.1}}, {}};
  EXPECT_EQ(best_pair_similarity(2, 2, log), 0.7);
  EXPECT_EQ(log.asked.size(), 4u);
}

TEST(BestPairSimilarity, EmptySidesAskNothing) {
  PairLog log{{{1.0}}, {}};
  EXPECT_EQ(best_pair_similarity(0, 1, log), 0.0);
  EXPECT_EQ(best_pair_similarity(1, 0, log), 0.0);
  EXPECT_TRUE(log.asked.empty());
}

TEST(ReadingPatterns, PatternsServeManyListsAndAgreeWithPlainPairs) {
  std::mt19937 rng(5);
  ReadingPatterns patterns;
  for (int round = 0; round < 100; ++round) {
    // Lists of changing sizes through one object, so stale patterns would show.
    const PathSet left = random_texts(rng, round % 5, 80);
    const PathSet right = random_texts(rng, round % 4, 80);
    double best = 0.0;
    for (const std::string& l : left) {
      for (const std::string& r : right) best = std::max(best, plain_similarity(l, r));
    }
    patterns.assign(SymbolLists(left));
    EXPECT_EQ(patterns.best_similarity(SymbolLists(right)), best);
    EXPECT_EQ(max_normalized_similarity(left, right), best);
  }
}

}  // namespace
}  // namespace vokta
