#include "core/reading_patterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/path_metrics.h"
#include "tests/cpp/core/random_edits.h"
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
    ReadingSet l(left), r(right);
    patterns.assign(l);
    EXPECT_EQ(patterns.best_similarity(r), best);
    EXPECT_EQ(max_normalized_similarity(left, right), best);
  }
}

using text_samples::plain_best_similarity;

// Syllables of readings: pinyin, CJK and characters outside the Basic Multilingual Plane,
// of several lengths, some sharing beginnings or endings.
const std::vector<std::string> kSyllables = {"hao3", "hao4", "zhong1", "zhong4", "ni3", "ma5", "lv4", "lu4",
                                             "\u65e5\u672c", "\u4e2d", "\U0001F600", "\U00020000a", "a\U00020000"};

std::size_t pick(std::mt19937& rng, std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); }

// Every reading of a text of `slots` characters with the given readings each, sorted
// and without repeats as a dictionary gives them, then the first `cap` (as a cap on the
// paths keeps a prefix of what it generates).
PathSet products(const std::vector<std::vector<std::string>>& slots, std::size_t cap) {
  PathSet out{""};
  for (const auto& options : slots) {
    PathSet next;
    for (const std::string& prefix : out) {
      for (const std::string& o : options) next.push_back(prefix + o);
    }
    out = std::move(next);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  if (out.size() > cap) out.resize(cap);
  return out;
}

std::vector<std::vector<std::string>> random_slots(std::mt19937& rng, std::size_t slots, std::size_t options) {
  std::vector<std::vector<std::string>> out(slots);
  for (auto& o : out) {
    for (std::size_t k = 1 + pick(rng, options); k > 0; --k) o.push_back(kSyllables[pick(rng, kSyllables.size())]);
  }
  return out;
}

std::string edited(std::mt19937& rng, const std::string& text, std::size_t edits) {
  std::vector<Symbol> s = with_random_edits(to_symbols(text), text_samples::kMixedAlphabet, edits,
                                            [&](std::size_t n) { return pick(rng, n); });
  std::string out;
  for (Symbol c : s) append_utf8(c, out);
  return out;
}

// Lists of 0 to 40 readings in the shapes the search treats differently: unrelated texts
// of varied lengths, texts all of one length, readings of a text as products of
// syllables, and (from `near`) light edits of another list.
PathSet random_list(std::mt19937& rng, const PathSet& near) {
  const std::size_t count = pick(rng, 41);
  switch (pick(rng, near.empty() ? 3 : 4)) {
    case 0:
      return random_texts(rng, count, pick(rng, 13));
    case 1: {
      const std::size_t length = pick(rng, 9);
      PathSet out(count);
      for (std::string& text : out) {
        for (std::size_t k = 0; k < length; ++k) append_utf8(text_samples::kMixedAlphabet[pick(rng, 7)], text);
      }
      return out;
    }
    case 2:
      return products(random_slots(rng, 1 + pick(rng, 5), 3), 1 + pick(rng, 40));
    default: {
      PathSet out;
      for (const std::string& r : near) {
        if (pick(rng, 3) > 0) out.push_back(edited(rng, r, pick(rng, 3)));
      }
      return out;
    }
  }
}

TEST(ReadingPatterns, SameValueAsEveryPairCompared) {
  std::mt19937 rng(17);
  for (int round = 0; round < 3000; ++round) {
    const PathSet left = random_list(rng, {});
    const PathSet right = random_list(rng, left);
    EXPECT_EQ(max_normalized_similarity(left, right), plain_best_similarity(left, right)) << "round " << round;
  }
}

// Sets that meet many others keep what the search built for them (groups, lattices) and
// the patterns move from one left list to the next, as in a score matrix.
TEST(ReadingPatterns, SetsServeManySearches) {
  std::mt19937 rng(19);
  for (int round = 0; round < 20; ++round) {
    std::vector<PathSet> lists;
    for (int k = 0; k < 6; ++k) lists.push_back(random_list(rng, lists.empty() ? PathSet() : lists.back()));
    lists.push_back(products({{"hao3", "hao4"}, {"ma1", "ma5"}, {"\U0001F600b", "\U0001F600c"}, {"lv4", "lu4"},
                              {"ni3", "\u4e2d\u4e2d\u4e2d"}, {"a", "b"}},
                             64));
    std::vector<ReadingSet> sets;
    for (const PathSet& l : lists) sets.emplace_back(l);
    ReadingPatterns patterns;
    for (std::size_t i = 0; i < sets.size(); ++i) {
      patterns.assign(sets[i]);
      for (std::size_t j = 0; j < sets.size(); ++j) {
        EXPECT_EQ(patterns.best_similarity(sets[j]), plain_best_similarity(lists[i], lists[j]))
            << "round " << round << " cell " << i << "," << j;
      }
    }
  }
}

// A hundred and more readings a side, all of one length or of a few: the pairs of two groups
// are many enough to be compared through the groups' lattices.
TEST(ReadingPatterns, ManyReadingsOfFewLengths) {
  std::mt19937 rng(23);
  const std::vector<std::vector<std::string>> pairs_of_equal_length = {
      {"hao3", "hao4"}, {"ma1", "ma5"}, {"\U0001F600b", "\U0001F600c"}, {"lv4", "lu4"}, {"\u4e2d", "\u65e5"}};
  for (int round = 0; round < 12; ++round) {
    std::vector<std::vector<std::string>> left_slots, right_slots;
    for (int k = 0; k < 7; ++k) {
      left_slots.push_back(pairs_of_equal_length[pick(rng, pairs_of_equal_length.size())]);
      right_slots.push_back(round % 3 == 0 ? left_slots.back()
                                           : pairs_of_equal_length[pick(rng, pairs_of_equal_length.size())]);
    }
    // Some rounds give a slot readings of two lengths, so that the groups differ in size.
    if (round % 2 == 1) right_slots[pick(rng, 7)] = {"zhong1", "\u4e2d"};
    const PathSet left = products(left_slots, 128);
    PathSet right = products(right_slots, 128);
    // A perfect pair is possible in the first kind of round; spoil it in some of them.
    if (round % 6 == 3) {
      for (std::string& r : right) r = edited(rng, r, 1);
    }
    const double best = plain_best_similarity(left, right);
    EXPECT_EQ(max_normalized_similarity(left, right), best) << "round " << round;
    EXPECT_EQ(max_normalized_similarity(right, left), best) << "round " << round;
  }
}

TEST(ReadingPatterns, EdgeCases) {
  struct Case {
    PathSet left, right;
    double best;
  };
  const Case cases[] = {
      {{}, {}, 0.0},
      {{}, {"a"}, 0.0},
      {{"a"}, {}, 0.0},
      {{""}, {""}, 1.0},
      {{"", ""}, {"abc"}, 0.0},
      {{"", "a"}, {"a"}, 1.0},  // not validated: a mixed list is compared as it is
      {{"abcd", "abcd"}, {"abce", "abce"}, 0.75},
      {{"ab", "cd"}, {"cx"}, 0.5},
      // A tie between lengths: 1 - 1/2 from 'ab'/'a', 1 - 2/4 from 'abcd'/'abxy'.
      {{"ab", "abcd"}, {"a", "abxy"}, 0.5},
      {{"\U0001F600\U0001F601"}, {"\U0001F600"}, 0.5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(max_normalized_similarity(c.left, c.right), c.best);
    EXPECT_EQ(plain_best_similarity(c.left, c.right), c.best);
  }
}

}  // namespace
}  // namespace vokta
