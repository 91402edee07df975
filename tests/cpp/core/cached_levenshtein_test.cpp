#include "core/cached_levenshtein.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/string_distance.h"

namespace vokta {
namespace {

using Seq = std::vector<Symbol>;

// Lengths on both sides of the 64-symbol word, sharing affixes often, over alphabets
// of ASCII, BMP and astral symbols, so both kernels and both mask tables are used.
Seq random_sequence(std::mt19937& rng, const Seq& alphabet, std::size_t max_len) {
  Seq s(std::uniform_int_distribution<std::size_t>(0, max_len)(rng));
  for (Symbol& c : s) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
  return s;
}

TEST(CachedLevenshtein, MatchesWorkspaceOnRandomSequences) {
  std::mt19937 rng(17);
  const std::vector<Seq> alphabets = {{'a', 'b', 'c'}, {'a', 0x4E00, 0x1F600, 0x10FFFF}, {'x', 'y', 0xE9}};
  CachedLevenshtein cached;  // one object for every pattern: reassigning must leave nothing behind
  StringDistanceWorkspace workspace;
  for (int round = 0; round < 400; ++round) {
    const Seq& alphabet = alphabets[round % alphabets.size()];
    const std::size_t max_len = round % 4 == 0 ? 200 : 70;
    const Seq pattern = random_sequence(rng, alphabet, max_len);
    cached.assign(pattern);
    for (int t = 0; t < 8; ++t) {
      Seq text = random_sequence(rng, alphabet, max_len);
      if (t % 3 == 0 && !pattern.empty()) {  // a shared prefix and suffix
        text.insert(text.begin(), pattern.begin(), pattern.begin() + static_cast<long>(pattern.size() / 3));
        text.insert(text.end(), pattern.end() - static_cast<long>(pattern.size() / 4), pattern.end());
      }
      ASSERT_EQ(cached.distance(text), workspace.levenshtein(pattern, text))
          << "round " << round << " text " << t << " lengths " << pattern.size() << ", " << text.size();
    }
  }
}

TEST(CachedLevenshtein, EmptySides) {
  const Seq abc{'a', 'b', 0x1F600};
  CachedLevenshtein empty{Seq{}};
  EXPECT_EQ(empty.distance(abc), 3u);
  EXPECT_EQ(empty.distance(Seq{}), 0u);
  CachedLevenshtein full{abc};
  EXPECT_EQ(full.distance(Seq{}), 3u);
  EXPECT_EQ(full.distance(abc), 0u);
}

}  // namespace
}  // namespace vokta
