// Every form of the bounded distances (workspace, text, cached pattern, normalized)
// against the plain dynamic programs, for each cutoff from 0 to 10 and a few around the
// largest band, on random pairs near and far from each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/cached_levenshtein.h"
#include "core/string_distance.h"
#include "tests/cpp/core/random_edits.h"

namespace vokta {
namespace {

using Seq = std::vector<Symbol>;
constexpr std::uint64_t kInfinity = std::numeric_limits<std::uint64_t>::max() / 2;

// The textbook programs: every cell of the matrix, nothing trimmed, no cutoff.
std::uint64_t plain_distance(const Seq& a, const Seq& b, bool swaps) {
  const std::size_t n = b.size();
  std::vector<std::uint64_t> before(n + 1), above(n + 1), row(n + 1);
  std::iota(above.begin(), above.end(), std::uint64_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= n; ++j) {
      std::uint64_t v = std::min({above[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1), row[j - 1] + 1, above[j] + 1});
      if (swaps && i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) v = std::min(v, before[j - 2] + 1);
      row[j] = v;
    }
    std::swap(before, above);
    std::swap(above, row);
  }
  return above[n];
}

// The same program with every cell further than `width` from the main diagonal taken as
// infinite, for pairs too long for the whole matrix: exact whenever the distance is at
// most `width`, since no path of that cost leaves the band, and above `width` otherwise.
std::uint64_t band_distance(const Seq& a, const Seq& b, std::size_t width, bool swaps) {
  const std::size_t span = 2 * width + 1;
  std::vector<std::vector<std::uint64_t>> rows(3, std::vector<std::uint64_t>(span, kInfinity));
  const auto at = [&](std::size_t i, std::size_t j) -> std::uint64_t {
    if (j + width < i || j > i + width) return kInfinity;
    return rows[i % 3][j + width - i];
  };
  for (std::size_t i = 0; i <= a.size(); ++i) {
    std::vector<std::uint64_t>& row = rows[i % 3];
    std::fill(row.begin(), row.end(), kInfinity);
    for (std::size_t j = i > width ? i - width : 0; j <= std::min(b.size(), i + width); ++j) {
      std::uint64_t v;
      if (i == 0 || j == 0) {
        v = i + j;
      } else {
        v = std::min({at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1), at(i, j - 1) + 1, at(i - 1, j) + 1});
        if (swaps && i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) v = std::min(v, at(i - 2, j - 2) + 1);
      }
      row[j + width - i] = v;
    }
  }
  return std::min<std::uint64_t>(at(a.size(), b.size()), width + 1);
}

std::string utf8(const Seq& s) {
  std::string out;
  for (const Symbol c : s) append_utf8(c, out);
  return out;
}

std::string show(const std::optional<std::uint64_t>& d) { return d ? std::to_string(*d) : "none"; }

class Pairs {
 public:
  explicit Pairs(std::uint32_t seed) : rng_(seed) {}

  // Small alphabets so that matches and swaps are common; CJK and symbols beyond the
  // Basic Multilingual Plane; ASCII and wide symbols mixed in one text; and a large CJK
  // alphabet, whose masks outgrow the table of wide symbols and make it rebuild.
  Seq alphabet() {
    static const std::vector<Seq> kAlphabets = {
        {'a'},
        {'a', 'b'},
        {'a', 'c', 'g', 't'},
        {0x65E5, 0x672C, 0x8A9E, 0x4E2D},
        {0x1F600, 0x1F601, 0x20000, 0x10FFFF},
        {'a', 'b', 0x65E5, 0x1F600, 0x7F, 0x80},
    };
    const std::size_t i = pick(kAlphabets.size() + 2);
    if (i < kAlphabets.size()) return kAlphabets[i];
    Seq large;
    const Symbol base = i == kAlphabets.size() ? Symbol{0x4E00} : Symbol{0x20000};
    for (Symbol c = base; c < base + 2000; ++c) large.push_back(c);
    if (pick(2) == 0) large.push_back('x');
    return large;
  }

  Seq random(const Seq& alphabet, std::size_t length) {
    Seq s(length);
    for (Symbol& c : s) c = alphabet[pick(alphabet.size())];
    return s;
  }

  // A copy with `edits` random insertions, deletions, substitutions and swaps.
  Seq mutate(Seq s, const Seq& alphabet, std::size_t edits) {
    return with_random_edits(std::move(s), alphabet, edits, [this](std::size_t n) { return pick(n); });
  }

  // Near (a few edits), far (unrelated), or unrelated middles inside a shared prefix and
  // suffix, which only trimming removes.
  std::pair<Seq, Seq> pair(std::size_t length, std::size_t max_edits) {
    const Seq alphabet = this->alphabet();
    Seq a = random(alphabet, length);
    switch (pick(3)) {
      case 0: return {a, random(alphabet, pick(length + 3))};
      case 1: {
        const Seq affix = random(alphabet, pick(20));
        Seq b = random(alphabet, pick(length / 2 + 2));
        Seq x = affix, y = affix;
        x.insert(x.end(), a.begin(), a.end());
        y.insert(y.end(), b.begin(), b.end());
        x.insert(x.end(), affix.rbegin(), affix.rend());
        y.insert(y.end(), affix.rbegin(), affix.rend());
        return {x, y};
      }
      default: return {a, mutate(a, alphabet, pick(max_edits + 1))};
    }
  }

  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
};

// Every bounded form of both distances at cutoff k, given the true distances.
void expect_bounded(const Seq& a, const Seq& b, std::uint64_t lev, std::uint64_t dam, std::uint64_t k,
                    StringDistanceWorkspace& ws, CachedLevenshtein& cached, const std::string& what) {
  const std::string at = what + " k=" + std::to_string(k);
  const std::string expect_lev = show(lev <= k ? std::optional(lev) : std::nullopt);
  const std::string expect_dam = show(dam <= k ? std::optional(dam) : std::nullopt);
  ASSERT_EQ(show(ws.levenshtein_with_cutoff(a, b, k)), expect_lev) << at;
  ASSERT_EQ(show(ws.levenshtein_with_cutoff(b, a, k)), expect_lev) << at << " swapped";
  const auto [within, d] = ws.damerau_levenshtein_with_cutoff(a, b, k);
  ASSERT_EQ(show(within ? std::optional(d) : std::nullopt), expect_dam) << at;
  const std::string ua = utf8(a), ub = utf8(b);
  ASSERT_EQ(show(levenshtein_str_with_cutoff(ua, ub, k)), expect_lev) << at << " text";
  const auto text_dam = try_damerau_levenshtein_str_with_cutoff(ub, ua, k).value();
  ASSERT_EQ(show(text_dam.first ? std::optional(text_dam.second) : std::nullopt), expect_dam) << at << " text";
  ASSERT_EQ(show(cached.distance_with_cutoff(b, k)), expect_lev) << at << " cached";
}

void check_pair(const Seq& a, const Seq& b, StringDistanceWorkspace& ws, CachedLevenshtein& cached,
                std::vector<std::uint64_t> extra_cutoffs) {
  const std::uint64_t lev = plain_distance(a, b, false);
  const std::uint64_t dam = plain_distance(a, b, true);
  const std::string what = "lengths " + std::to_string(a.size()) + "x" + std::to_string(b.size()) + " lev " +
                           std::to_string(lev) + " dam " + std::to_string(dam);
  cached.assign(a);
  for (std::uint64_t k = 0; k <= 10; ++k) expect_bounded(a, b, lev, dam, k, ws, cached, what);
  for (const std::uint64_t k : extra_cutoffs) expect_bounded(a, b, lev, dam, k, ws, cached, what);
  ASSERT_EQ(ws.levenshtein(a, b), lev) << what;
  ASSERT_EQ(ws.damerau_levenshtein(a, b), dam) << what;
  ASSERT_EQ(cached.distance(b), lev) << what;
  ASSERT_EQ(levenshtein_str(utf8(a), utf8(b)), lev) << what;
  ASSERT_EQ(try_damerau_levenshtein_str(utf8(b), utf8(a)).value(), dam) << what;
}

TEST(BoundedDistance, MatchesPlainProgramOnShortPairs) {
  Pairs pairs(11);
  StringDistanceWorkspace ws;
  CachedLevenshtein cached;
  for (int round = 0; round < 1500; ++round) {
    const std::size_t length = round < 300 ? pairs.pick(9) : pairs.pick(301);
    const auto [a, b] = pairs.pair(length, 14);
    check_pair(a, b, ws, cached, {});
  }
}

// Cutoffs at the edge of the one-word band, where the kernels hand over to the
// full-width ones, on pairs whose distances lie around them.
TEST(BoundedDistance, MatchesPlainProgramAroundTheWidestBand) {
  Pairs pairs(12);
  StringDistanceWorkspace ws;
  CachedLevenshtein cached;
  for (int round = 0; round < 120; ++round) {
    const auto [a, b] = pairs.pair(100 + pairs.pick(200), 90);
    check_pair(a, b, ws, cached, {59, 60, 61, 62, 63, 64, 65, 66, 127, 128});
  }
}

// Texts of 10,000 symbols, a few edits apart or unrelated; their distances within 12
// come from the plain program on a band of that width.
TEST(BoundedDistance, MatchesBandProgramOnLongPairs) {
  constexpr std::size_t kLength = 10'000;
  constexpr std::size_t kWidth = 12;
  Pairs pairs(13);
  StringDistanceWorkspace ws;
  CachedLevenshtein cached;
  for (int round = 0; round < 12; ++round) {
    const Seq alphabet = pairs.alphabet();
    const Seq a = pairs.random(alphabet, kLength);
    const Seq b = round % 4 == 3 ? pairs.random(alphabet, kLength - pairs.pick(5))
                                 : pairs.mutate(a, alphabet, pairs.pick(kWidth - 1));
    const std::uint64_t lev = band_distance(a, b, kWidth, false);
    const std::uint64_t dam = band_distance(a, b, kWidth, true);
    const std::string what = "long round " + std::to_string(round) + " lev " + std::to_string(lev);
    cached.assign(a);
    for (std::uint64_t k = 0; k <= 10; ++k) expect_bounded(a, b, lev, dam, k, ws, cached, what);
  }
}

// The plain program itself, against the band program and the known cases, so that the
// references are not wrong together.
TEST(BoundedDistance, ReferencesAgree) {
  Pairs pairs(14);
  for (int round = 0; round < 200; ++round) {
    const auto [a, b] = pairs.pair(pairs.pick(60), 8);
    for (const bool swaps : {false, true}) {
      const std::uint64_t d = plain_distance(a, b, swaps);
      ASSERT_EQ(band_distance(a, b, 12, swaps), std::min<std::uint64_t>(d, 13));
    }
  }
  EXPECT_EQ(plain_distance(to_symbols("ca"), to_symbols("abc"), true), 3u);
  EXPECT_EQ(plain_distance(to_symbols("abcd"), to_symbols("badc"), true), 2u);
  EXPECT_EQ(plain_distance(to_symbols("saturday"), to_symbols("sunday"), false), 3u);
}

// A run of one symbol against itself with a few symbols changed: the tries that shift
// one side still match for long stretches, the slowest input for the edit scripts.
TEST(BoundedDistance, LongRunsOfOneSymbol) {
  StringDistanceWorkspace ws;
  CachedLevenshtein cached;
  Seq a(3000, 'a');
  Seq b = a;
  b[700] = 'b';
  b.erase(b.begin() + 1500);
  b[2200] = 'c';
  const std::uint64_t lev = band_distance(a, b, 12, false);
  const std::uint64_t dam = band_distance(a, b, 12, true);
  cached.assign(a);
  for (std::uint64_t k = 0; k <= 10; ++k) expect_bounded(a, b, lev, dam, k, ws, cached, "runs");
}

// The normalized forms with a cutoff: the value of the plain form when it passes the
// cutoff, nothing when it does not, also for a cutoff equal to the value itself.
TEST(BoundedDistance, NormalizedFormsWithCutoff) {
  Pairs pairs(15);
  StringDistanceWorkspace ws;
  CachedLevenshtein cached;
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  std::mt19937 rng(16);
  for (int round = 0; round < 600; ++round) {
    const auto [a, b] = pairs.pair(pairs.pick(80), 10);
    const std::uint64_t d = plain_distance(a, b, false);
    const double s = normalized_similarity_from_distance(d, a.size(), b.size());
    const double x = 1.0 - s;
    const std::string ua = utf8(a), ub = utf8(b);
    for (const double c : {0.0, 1.0, s, x, std::nextafter(s, 2.0), std::nextafter(x, -1.0), fraction(rng), 0.5}) {
      if (c < 0.0 || c > 1.0) continue;
      const std::optional<double> want_s = s >= c ? std::optional(s) : std::nullopt;
      const std::optional<double> want_x = x <= c ? std::optional(x) : std::nullopt;
      ASSERT_EQ(ws.normalized_similarity_with_cutoff(a, b, c), want_s) << round << " c=" << c;
      ASSERT_EQ(ws.normalized_distance_with_cutoff(a, b, c), want_x) << round << " c=" << c;
      ASSERT_EQ(normalized_similarity_str_with_cutoff(ua, ub, c), want_s) << round << " c=" << c;
      ASSERT_EQ(normalized_distance_str_with_cutoff(ua, ub, c), want_x) << round << " c=" << c;
    }
    cached.assign(a);
    for (const double floor : {0.0, s, std::nextafter(s, -1.0), fraction(rng), 1.0}) {
      ASSERT_EQ(cached.max_similarity(b, floor), std::max(floor, s)) << round << " floor=" << floor;
      ASSERT_EQ(ws.max_similarity(b, a, floor), std::max(floor, s)) << round << " floor=" << floor;
    }
  }
}

// The distance bounds of the normalized cutoffs are the exact boundaries, found by trying
// every distance.
TEST(BoundedDistance, DistanceBoundsOfNormalizedCutoffs) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  for (int round = 0; round < 2000; ++round) {
    const std::uint64_t la = rng() % 300, lb = rng() % 300;
    const std::uint64_t m = std::max(la, lb);
    const double sample = normalized_similarity_from_distance(m == 0 ? 0 : rng() % (m + 1), la, lb);
    for (const double c : {fraction(rng), sample, 1.0 - sample, 0.0, 1.0}) {
      std::optional<std::uint64_t> at_least, at_most, above;
      for (std::uint64_t d = 0; d <= m; ++d) {
        const double s = normalized_similarity_from_distance(d, la, lb);
        if (s >= c) at_least = d;
        if (1.0 - s <= c) at_most = d;
        if (s > c) above = d;
      }
      ASSERT_EQ(max_distance_for_similarity(c, la, lb), at_least) << la << " " << lb << " " << c;
      ASSERT_EQ(max_distance_for_normalized_distance(c, la, lb), at_most) << la << " " << lb << " " << c;
      ASSERT_EQ(max_distance_above_similarity(c, la, lb), above) << la << " " << lb << " " << c;
    }
  }
  EXPECT_EQ(max_distance_for_similarity(1.5, 3, 4), std::nullopt);
  EXPECT_EQ(max_distance_for_similarity(std::nan(""), 3, 4), std::nullopt);
  EXPECT_EQ(max_distance_above_similarity(1.0, 3, 4), std::nullopt);
}

}  // namespace
}  // namespace vokta
