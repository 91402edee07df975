/*
 * Checks the edit distance kernels, with and without cutoffs, against known values and against
 * simple row-by-row programs written here. Known or reference distances go into one shared
 * checker, which runs each kernel form at cutoffs just below, at and just above them. Random pairs
 * come from a seeded generator whose lengths centre on 64-bit word boundaries, and one workspace
 * serves many calls in a row, so state left by one call could surface in the next. Two long-input
 * tests use pairs built so that their distance is known without a reference.
 */
#include "core/string_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tests/cpp/core/random_edits.h"

namespace vokta {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// The plain dynamic programs the bit-parallel kernels must agree with: rows of the
// shorter trimmed side for Levenshtein, three untrimmed rows for restricted Damerau,
// both giving up once a finished row's smallest value exceeds k.
std::optional<std::uint64_t> reference_levenshtein(Symbols left, Symbols right, std::uint64_t k) {
  // Shared ends cost nothing, so only the middles are compared. The distance is symmetric, so the
  // sides may be swapped, and that keeps the subtraction below from wrapping.
  auto [a, b] = trim_common_affixes(left, right);
  if (b.size() > a.size()) std::swap(a, b);  // rows a, columns b
  // Each edit changes the length by at most one, so the length difference is a lower bound for the
  // distance.
  if (a.size() - b.size() > k) return std::nullopt;
  std::vector<std::uint64_t> prev(b.size() + 1), cur(b.size() + 1);
  // Row zero: reaching column j from an empty prefix takes j insertions.
  std::iota(prev.begin(), prev.end(), std::uint64_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    std::uint64_t row_min = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // In order: match or substitute, insert, delete.
      cur[j] = std::min({prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1), cur[j - 1] + 1, prev[j] + 1});
      row_min = std::min(row_min, cur[j]);
    }
    // A row's smallest value never falls from one row to the next, so once it passes k the final
    // cell must as well.
    if (row_min > k) return std::nullopt;
    std::swap(prev, cur);
  }
  // Still needed after the loop: the row's smallest value may be within k in another column while
  // the last one is beyond it.
  if (prev[b.size()] > k) return std::nullopt;
  return prev[b.size()];
}

std::optional<std::uint64_t> reference_damerau(Symbols a, Symbols b, std::uint64_t k) {
  // Sizes are unsigned, so the smaller is taken from the larger to avoid wrapping.
  const std::uint64_t diff = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (diff > k) return std::nullopt;
  if (a.empty() || b.empty()) return diff;
  const std::size_t n = b.size();
  // `trans` holds the row two above the current one, `prev` the row just above.
  std::vector<std::uint64_t> trans(n + 1), prev(n + 1), cur(n + 1);
  std::iota(prev.begin(), prev.end(), std::uint64_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    std::uint64_t row_min = i;
    for (std::size_t j = 1; j <= n; ++j) {
      std::uint64_t v = std::min({prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1), cur[j - 1] + 1, prev[j] + 1});
      // A swap of neighbours costs one edit on top of the cell two rows and two columns back. For
      // 'ab' and 'ba' at i = j = 2 that is 0 + 1 = 1, where the other moves give 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) v = std::min(v, trans[j - 2] + 1);
      cur[j] = v;
      row_min = std::min(row_min, v);
    }
    // Stopping is sound although a swap reaches back over this row: a cell in the row above is at
    // least row_min - 1, because its diagonal neighbour here is at most one larger, and the swap
    // adds one again.
    if (row_min > k) return std::nullopt;
    // The order matters: the row above moves to `trans` first, then the finished row becomes
    // `prev`. The oldest row is left in `cur` to be overwritten.
    std::swap(trans, prev);
    std::swap(prev, cur);
  }
  if (prev[n] > k) return std::nullopt;
  return prev[n];
}

std::string str(const std::optional<std::uint64_t>& d) { return d ? std::to_string(*d) : "none"; }

// Checks every form against the expected distances at the cutoffs around them.
void expect_distances(StringDistanceWorkspace& ws, Symbols a, Symbols b, std::uint64_t lev, std::uint64_t dam,
                      const std::vector<std::uint64_t>& cutoffs, const std::string& what) {
  // A fatal assertion leaves only this function, so a caller's loop goes on to its next case.
  ASSERT_EQ(ws.levenshtein(a, b), lev) << what;
  ASSERT_EQ(ws.damerau_levenshtein(a, b), dam) << what;
  for (const std::uint64_t k : cutoffs) {
    const auto expect_lev = lev <= k ? std::optional(lev) : std::nullopt;
    ASSERT_EQ(str(ws.levenshtein_with_cutoff(a, b, k)), str(expect_lev)) << what << " k=" << k;
    const auto [within, d] = ws.damerau_levenshtein_with_cutoff(a, b, k);
    ASSERT_EQ(within, dam <= k) << what << " k=" << k;
    // The second value is compared only within the cutoff; beyond it the test leaves it open.
    if (within) {
      ASSERT_EQ(d, dam) << what << " k=" << k;
    }
  }
}

// For d = 3 this gives 0, 3, 4, 2, 1 and the two largest values. At the very largest, k + 1 would
// wrap to 0. The guards keep d - 1 from wrapping at 0; repeats among small values are harmless.
std::vector<std::uint64_t> cutoffs_around(std::uint64_t d) {
  std::vector<std::uint64_t> ks = {0, d, d + 1, kMax, kMax - 1};
  if (d > 0) ks.push_back(d - 1);
  if (d > 1) ks.push_back(d / 2);
  return ks;
}

// Prefix and suffix must not overlap: for 'aa' and 'aaa' the prefix takes both symbols of the left
// side, so the suffix has nothing left to match and one 'a' remains on the right.
TEST(StringDistance, TrimCommonAffixes) {
  struct Case {
    std::string left, right, left_middle, right_middle;
  };
  const Case cases[] = {
      {"aXa", "aa", "X", ""}, {"aa", "aaa", "", "a"}, {"abc", "abc", "", ""},
      {"", "ab", "", "ab"},   {"xabcx", "xbx", "abc", "b"}, {"日本", "日本語", "", "語"},
  };
  for (const auto& c : cases) {
    const auto left = to_symbols(c.left), right = to_symbols(c.right);
    const auto [l, r] = trim_common_affixes(left, right);
    EXPECT_EQ(std::vector<Symbol>(l.begin(), l.end()), to_symbols(c.left_middle)) << c.left << "|" << c.right;
    EXPECT_EQ(std::vector<Symbol>(r.begin(), r.end()), to_symbols(c.right_middle)) << c.left << "|" << c.right;
  }
}

// 'ca' to 'abc' costs 3 because the restricted form may not edit a pair again after swapping it;
// the unrestricted distance would be 2. 'abcd' to 'badc' is two swaps, but three plain edits. The
// last case swaps two four-byte characters, which counts as one edit only if symbols are code
// points.
TEST(StringDistance, KnownDistancesAtCutoffsAroundThem) {
  struct Case {
    std::string left, right;
    std::uint64_t levenshtein, damerau;
  };
  const Case cases[] = {
      {"", "", 0, 0},
      {"abc", "", 3, 3},
      {"", "abc", 3, 3},
      {"saturday", "sunday", 3, 3},
      {"ab", "ba", 2, 1},
      {"ca", "abc", 3, 3},
      {"abcd", "badc", 3, 2},
      {"abc", "abcdef", 3, 3},
      {"é", "e", 1, 1},
      {"日本", "日本語", 1, 1},
      {"a", "b", 1, 1},
      {"same", "same", 0, 0},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x81", "\xF0\x9F\x98\x81\xF0\x9F\x98\x80", 2, 1},
  };
  StringDistanceWorkspace ws;
  for (const auto& c : cases) {
    const auto a = to_symbols(c.left), b = to_symbols(c.right);
    expect_distances(ws, a, b, c.levenshtein, c.damerau, cutoffs_around(std::max(c.levenshtein, c.damerau)),
                     c.left + "|" + c.right);
    EXPECT_EQ(levenshtein_str(c.left, c.right), c.levenshtein);
    // A cutoff equal to the distance still returns it, so the bound is inclusive.
    EXPECT_EQ(str(levenshtein_str_with_cutoff(c.left, c.right, c.levenshtein)), str(c.levenshtein));
    EXPECT_EQ(try_damerau_levenshtein_str(c.left, c.right).value(), c.damerau);
    const auto bounded = try_damerau_levenshtein_str_with_cutoff(c.left, c.right, c.damerau).value();
    EXPECT_EQ(bounded, std::make_pair(true, c.damerau));
  }
}

// The similarity is 1 - distance / longer length. Two empty sides give 1.0 instead of 0 / 0, and a
// distance above the longer length, as 5 against 3, stops at 0.0 instead of going negative.
TEST(StringDistance, NormalizedSimilarity) {
  struct Case {
    std::uint64_t distance, left_len, right_len;
    double similarity;
  };
  const Case cases[] = {{0, 0, 0, 1.0}, {1, 3, 4, 0.75}, {5, 2, 3, 0.0}, {1, 2, 3, 1.0 - 1.0 / 3.0}, {0, 5, 5, 1.0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(normalized_similarity_from_distance(c.distance, c.left_len, c.right_len), c.similarity)
        << c.distance << " " << c.left_len << " " << c.right_len;
  }
}

// Random sequences over small alphabets, so that matches and swaps are frequent, drawn
// from ASCII, Latin-1, CJK and beyond the Basic Multilingual Plane.
class RandomSymbols {
 public:
  // A fixed seed makes each run draw the same sequences, so a failure can be repeated.
  explicit RandomSymbols(std::uint32_t seed) : rng_(seed) {}

  std::vector<Symbol> alphabet() {
    static const std::vector<std::vector<Symbol>> kAlphabets = {
        {'a', 'b'},
        {'a', 'b', 'c', 'd'},
        {0xE9, 0xFF, 0x100, 0x101},                // around the direct-table edge
        {'a', 0x65E5, 0x672C, 'b', 0x8A9E},        // mixed ASCII and CJK
        {0x1F600, 0x1F601, 0x20000, 'x', 0x10FFFF},  // outside the BMP
    };
    // A copy, because the extra symbols below must not stay in the static table for later calls.
    std::vector<Symbol> alphabet = kAlphabets[pick(kAlphabets.size())];
    if (pick(4) == 0) {  // a large alphabet: wide hash maps with many keys per block
      for (Symbol c = 0x4E00; c < 0x4E00 + 300; ++c) alphabet.push_back(c);
    }
    return alphabet;
  }

  std::vector<Symbol> sequence(const std::vector<Symbol>& alphabet, std::size_t length) {
    std::vector<Symbol> s(length);
    for (auto& c : s) c = alphabet[pick(alphabet.size())];
    return s;
  }

  // A few random edits, swaps included, keep the two sides close.
  std::vector<Symbol> mutate(std::vector<Symbol> s, const std::vector<Symbol>& alphabet, std::size_t edits) {
    return with_random_edits(std::move(s), alphabet, edits, [this](std::size_t n) { return pick(n); });
  }

  // Gives 0 to n - 1. `n` must be at least 1, since n - 1 would wrap at 0; callers add a constant
  // where their length may be 0.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

void check_against_reference(StringDistanceWorkspace& ws, RandomSymbols& random, std::size_t length) {
  const auto alphabet = random.alphabet();
  const auto a = random.sequence(alphabet, length);
  // One pair in three is unrelated, with a length from 0 to length + 1. The rest are edited
  // copies, whose small distances let tight cutoffs succeed.
  const auto b = random.pick(3) == 0 ? random.sequence(alphabet, random.pick(length + 2))
                                     : random.mutate(a, alphabet, random.pick(length / 4 + 3));
  // With the largest cutoff the references never give up, so dereferencing is sound.
  const std::uint64_t lev = *reference_levenshtein(a, b, kMax);
  const std::uint64_t dam = *reference_damerau(a, b, kMax);
  std::vector<std::uint64_t> ks = cutoffs_around(std::max(lev, dam));
  ks.push_back(random.pick(lev + 3));
  for (const std::uint64_t k : ks) {
    // The references stop early too, so their bounded results are first checked against their own
    // unbounded ones.
    ASSERT_EQ(str(reference_levenshtein(a, b, k)), str(lev <= k ? std::optional(lev) : std::nullopt));
    ASSERT_EQ(str(reference_damerau(a, b, k)), str(dam <= k ? std::optional(dam) : std::nullopt));
  }
  expect_distances(ws, a, b, lev, dam, ks, "lengths " + std::to_string(a.size()) + "x" + std::to_string(b.size()));
}

TEST(StringDistance, MatchesReferenceOnShortRandomSequences) {
  RandomSymbols random(1);
  StringDistanceWorkspace ws;
  for (int round = 0; round < 3000; ++round) check_against_reference(ws, random, random.pick(201));
}

TEST(StringDistance, MatchesReferenceAcrossWordBoundaries) {
  RandomSymbols random(2);
  StringDistanceWorkspace ws;
  // One below, at and above one, two and three 64-bit words.
  for (const std::size_t length : {63, 64, 65, 127, 128, 129, 191, 192, 193}) {
    for (int round = 0; round < 40; ++round) check_against_reference(ws, random, length);
  }
  for (int round = 0; round < 6; ++round) check_against_reference(ws, random, 1000 + random.pick(1001));
}

// A sequence against one of its subsequences: both distances are the length difference.
TEST(StringDistance, MillionSymbolsAgainstAShortSubsequence) {
  RandomSymbols random(3);
  const auto alphabet = random.alphabet();
  const auto text = random.sequence(alphabet, 1'000'000);
  std::vector<Symbol> short_side;
  // Picks 101 symbols in order, so deleting the other 999,899 is enough, and the length difference
  // allows nothing cheaper.
  for (std::size_t i = 17; i < text.size(); i += 9973) short_side.push_back(text[i]);
  const std::uint64_t diff = text.size() - short_side.size();
  StringDistanceWorkspace ws;
  expect_distances(ws, text, short_side, diff, diff, {diff - 1, diff, kMax}, "1e6 long");
  // The same pair with the sides exchanged, so the long one is tried in both positions.
  expect_distances(ws, short_side, text, diff, diff, {diff - 1, diff, kMax}, "1e6 long");
}

// Five substitutions by a symbol absent from the text cost exactly five; the band keeps
// the bounded forms linear in the length.
TEST(StringDistance, LongSimilarSequencesWithCutoff) {
  RandomSymbols random(4);
  const auto a = random.sequence({'a', 'b', 0x1F600}, 100'000);
  auto b = a;
  // Changes positions 5,000, 25,000, 45,000, 65,000 and 85,000.
  for (std::size_t i = 5'000; i < b.size(); i += 20'000) b[i] = 'z';
  StringDistanceWorkspace ws;
  for (const std::uint64_t k : {0, 4, 5, 6, 100}) {
    EXPECT_EQ(str(ws.levenshtein_with_cutoff(a, b, k)), str(k >= 5 ? std::optional<std::uint64_t>(5) : std::nullopt));
    EXPECT_EQ(ws.damerau_levenshtein_with_cutoff(b, a, k).first, k >= 5);
  }
  // Read at cutoff 5, where the loop has shown the pair to be within bounds and the value
  // therefore counts.
  EXPECT_EQ(ws.damerau_levenshtein_with_cutoff(a, b, 5).second, 5u);
}

}  // namespace
}  // namespace vokta
