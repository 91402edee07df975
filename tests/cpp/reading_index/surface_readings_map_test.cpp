/*
 * Checks the map's sorted order against a plain sort of the same strings. A seeded generator makes
 * distinct, non-empty surfaces, which are inserted with one dummy reading each. The positions the
 * map returns are then turned back into surfaces and compared with the sorted copy.
 */
#include "reading_index/surface_readings_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vokta {
namespace {

// Surfaces that tie on their first eight bytes in every way: NUL and 0xFF bytes, one a
// prefix of another, lengths around eight.
std::vector<std::string> tricky_surfaces(std::mt19937& rng, std::size_t count) {
  // The explicit length 5 keeps both NUL bytes; built from the bare literal, the string would end
  // at "abc".
  const std::string stems[] = {"", "abcdefgh", "abcdefg", std::string("abc\0\0", 5), "\xff\xff\xff\xff\xff\xff\xff",
                               "日本語"};
  const char bytes[] = {'\0', '\x01', 'a', 'b', '\x7f', '\x80', '\xe3', '\xff'};
  std::set<std::string> seen;
  std::vector<std::string> out;
  while (out.size() < count) {
    std::string s = stems[rng() % std::size(stems)];
    for (std::size_t n = rng() % 12; n > 0; --n) s += bytes[rng() % std::size(bytes)];
    if (!s.empty() && seen.insert(s).second) out.push_back(s);
  }
  return out;
}

TEST(SurfaceReadingsMap, SortedPositionsFollowTheBytesOfTheSurfaces) {
  std::mt19937 rng(7);
  for (std::size_t round = 0; round < 20; ++round) {
    const std::vector<std::string> surfaces = tricky_surfaces(rng, 1 + round * 37);
    SurfaceReadingsMap map;
    const std::string_view readings[] = {"r"};
    for (const std::string& s : surfaces) ASSERT_TRUE(map.insert(s, readings));
    std::vector<std::string> expected = surfaces;
    // std::string compares its bytes as unsigned, so \x80 sorts after \x7f even where char is
    // signed.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> got;
    for (std::uint32_t pos : map.sorted_positions()) got.emplace_back(map.surface_at(pos));
    EXPECT_EQ(got, expected) << round;
  }
}

}  // namespace
}  // namespace vokta
