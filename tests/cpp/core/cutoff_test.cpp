/*
 * Pins how distances and scores react to an optional cutoff. Integer distances over the cutoff are
 * reported as cutoff plus one, while fractional scores are replaced by the worst value of their
 * kind: 0.0 for a similarity, 1.0 for a distance. Fractional cutoffs must lie in 0.0 to 1.0, and
 * others give an error instead of a score.
 */
#include "core/cutoff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vokta {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kRange = "score_cutoff must be between 0.0 and 1.0";

TEST(IntegerCutoff, AboveIsTheCutoffPlusOneSaturating) {
  EXPECT_EQ(above_cutoff(0), 1u);
  EXPECT_EQ(above_cutoff(41), 42u);
  EXPECT_EQ(above_cutoff(kMax - 1), kMax);
  // Saturates at the maximum, where adding one would wrap to 0 and look like a perfect match.
  EXPECT_EQ(above_cutoff(kMax), kMax);
  EXPECT_EQ(distance_or_above(3, 5), 3u);
  // An empty optional stands for a distance over the cutoff.
  EXPECT_EQ(distance_or_above(std::nullopt, 5), 6u);
  EXPECT_EQ(distance_or_above(std::nullopt, kMax), kMax);
}

TEST(FractionCutoff, RangeIncludesBothEndsAndNegativeZero) {
  for (const double c : {0.0, -0.0, 0.5, 1.0}) EXPECT_TRUE(fraction_cutoff_in_range(c)) << c;
  // The nearest misses matter most: a tiny negative number and the first double above 1.0. NaN
  // compares false with every bound, so the check has to accept by range rather than reject by it.
  for (const double c : {-1e-300, std::nextafter(1.0, 2.0), 1.5, kNaN, -kNaN,
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(fraction_cutoff_in_range(c)) << c;
  }
}

struct FractionCase {
  double score;
  std::optional<double> cutoff;
  double similarity;  // similarity_with_cutoff
  double distance;    // normalized_distance_with_cutoff of the same number
};

TEST(FractionCutoff, SimilarityDropsBelowAndDistanceRisesAbove) {
  // The same number is read both ways. With cutoff 0.5, 0.4 is too low as a similarity and becomes
  // 0.0 but stays as a distance; 0.6 stays as a similarity and becomes 1.0 as a distance.
  const FractionCase cases[] = {
      {0.4, std::nullopt, 0.4, 0.4},
      {0.4, 0.5, 0.0, 0.4},
      {0.5, 0.5, 0.5, 0.5},  // equal stays, in both forms
      {0.6, 0.5, 0.6, 1.0},
      {0.0, 0.0, 0.0, 0.0},
      {1.0, 1.0, 1.0, 1.0},
      {0.3, -0.0, 0.3, 1.0},
  };
  for (const FractionCase& c : cases) {
    const auto s = similarity_with_cutoff(c.score, c.cutoff);
    const auto d = normalized_distance_with_cutoff(c.score, c.cutoff);
    ASSERT_TRUE(s && d) << c.score;
    EXPECT_EQ(*s, c.similarity) << c.score;
    EXPECT_EQ(*d, c.distance) << c.score;
  }
}

TEST(FractionCutoff, OutOfRangeIsRefusedWhateverTheScore) {
  for (const double c : {-0.5, 1.5, kNaN}) {
    // Even scores that a cutoff would leave unchanged must not hide the bad cutoff.
    for (const double score : {0.0, 0.5, 1.0}) {
      const auto s = similarity_with_cutoff(score, c);
      const auto d = normalized_distance_with_cutoff(score, c);
      ASSERT_FALSE(s);
      ASSERT_FALSE(d);
      EXPECT_EQ(display(s.error()), kRange);
      EXPECT_EQ(display(d.error()), kRange);
    }
  }
}

}  // namespace
}  // namespace vokta
