/*
 * Checks edit distances between two lattices, with and without swaps of neighbours, against the
 * smallest distance over all pairs of their paths. Small random lattices are expanded into paths,
 * each pair is measured with a plain table, and the result is compared with the exact, bounded and
 * yes-or-no forms. Workspaces are reused across lattices of different sizes, so state left from an
 * earlier pair would show up as a wrong distance. Further tests cover an end that no path reaches,
 * the limit on table cells, and reuse of a workspace without allocating.
 */
#include "core/lattice_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

// Counts every allocation of the test program, to show that a grown workspace needs none.
// The replacements pair malloc with free, which GCC cannot see through once inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> allocations{0};
void* operator new(std::size_t size) {
  // Only the total matters, not its order relative to other memory operations, so relaxed is
  // enough. The default array form calls this operator, so arrays are counted as well.
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, but operator new must return a non-null pointer for size 0 as well,
  // so at least one byte is requested.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized form must be replaced too, so that memory from malloc is released with free whichever
// form the compiler picks.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vokta {
namespace {

using Seq = std::vector<Symbol>;

// Plain full-table Levenshtein and optimal string alignment (restricted Damerau).
std::uint64_t reference_distance(const Seq& a, const Seq& b, bool damerau) {
  // d[i][j] is the distance between the first i symbols of a and the first j of b. The extra row
  // and column stand for the empty prefix, where the distance is the other length, i + j.
  std::vector<std::vector<std::uint64_t>> d(a.size() + 1, std::vector<std::uint64_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) {
    for (std::size_t j = 0; j <= b.size(); ++j) {
      if (i == 0 || j == 0) {
        d[i][j] = i + j;
        continue;
      }
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      // A swap of neighbours costs one and continues from before both symbols. For "ab" and "ba"
      // the plain steps give 2, and d[0][0] + 1 lowers it to 1. No edit can fall between the
      // swapped symbols, so "ca" to "abc" stays 3.
      if (damerau && i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

void collect_paths(const Lattice& l, std::uint64_t node, Seq& prefix, std::vector<Seq>& out) {
  // Reaching the end records a path but does not stop the walk; the next check drops arcs that go
  // past the end. The arcs built by hand in these tests lead to higher numbers, so nothing beyond
  // the end could come back to it.
  if (node == l.end()) out.push_back(prefix);
  for (const Arc& arc : l.outgoing_arcs(node)) {
    if (arc.dst > l.end()) continue;
    prefix.push_back(arc.symbol);
    collect_paths(l, arc.dst, prefix, out);
    prefix.pop_back();
  }
}

std::vector<Seq> all_paths(const Lattice& l) {
  std::vector<Seq> out;
  Seq prefix;
  collect_paths(l, l.start(), prefix, out);
  return out;
}

// The minimum over every pair of start-to-end paths.
std::uint64_t reference_lattice_distance(const Lattice& l, const Lattice& r, bool damerau) {
  // Stays at DISTANCE_INFINITY when either lattice has no path from start to end, which is the
  // value expected for an unreached end.
  std::uint64_t best = DISTANCE_INFINITY;
  for (const Seq& a : all_paths(l)) {
    for (const Seq& b : all_paths(r)) best = std::min(best, reference_distance(a, b, damerau));
  }
  return best;
}

Lattice chains(const std::vector<std::string>& paths) { return Lattice::from_paths(paths); }

struct Distances {
  std::uint64_t levenshtein, damerau;
};

// Every form against the expected distances, the bounded and threshold forms for a
// range of cutoffs around them.
void expect_all_forms(DistanceWorkspace& ws, const Lattice& l, const Lattice& r, Distances expected,
                      const std::string& label) {
  EXPECT_EQ(*ws.try_distance(l, r), expected.levenshtein) << label;
  EXPECT_EQ(*ws.try_damerau_distance(l, r), expected.damerau) << label;
  for (std::uint64_t k = 0; k <= 6; ++k) {
    for (bool damerau : {false, true}) {
      const std::uint64_t d = damerau ? expected.damerau : expected.levenshtein;
      const auto bounded =
          damerau ? *ws.try_damerau_distance_with_cutoff(l, r, k) : *ws.try_distance_with_cutoff(l, r, k);
      // A bounded form gives the distance only if it is at most k. For distance 2 the wanted pair
      // is {false, DISTANCE_INFINITY} at k = 0 and 1, and {true, 2} from k = 2 on.
      const std::pair<bool, std::uint64_t> want = d <= k ? std::pair{true, d} : std::pair{false, DISTANCE_INFINITY};
      EXPECT_EQ(bounded, want) << label << " k=" << k << " damerau=" << damerau;
      const bool within = damerau ? *try_within_damerau_distance(l, r, k) : *try_within_distance(l, r, k);
      EXPECT_EQ(within, d <= k) << label << " k=" << k << " damerau=" << damerau;
    }
  }
}

Seq random_seq(std::mt19937& rng, std::size_t max_len, std::span<const Symbol> alphabet) {
  // The length may be 0. The alphabet must not be empty, or size() - 1 below would wrap to a huge
  // index.
  Seq s(std::uniform_int_distribution<std::size_t>(0, max_len)(rng));
  for (Symbol& c : s) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
  return s;
}

constexpr Symbol kAlphabet[] = {'a', 'b', 'c', 0x1F600};

TEST(LatticeDistance, ChainsEqualStringDistances) {
  std::mt19937 rng(7);
  DistanceWorkspace ws;
  for (int round = 0; round < 400; ++round) {
    const Seq a = random_seq(rng, 7, kAlphabet);
    const Seq b = random_seq(rng, 7, kAlphabet);
    const std::vector<Seq> left = {a}, right = {b};
    const Lattice l = *Lattice::try_from_symbol_paths(left);
    const Lattice r = *Lattice::try_from_symbol_paths(right);
    expect_all_forms(ws, l, r, {reference_distance(a, b, false), reference_distance(a, b, true)},
                     "round " + std::to_string(round));
  }
}

TEST(LatticeDistance, MultiPathLatticesEqualBestPathPair) {
  std::mt19937 rng(11);
  DistanceWorkspace ws;
  const auto random_paths = [&] {
    std::vector<Seq> paths(std::uniform_int_distribution<int>(1, 3)(rng));
    for (Seq& p : paths) {
      // Empty sequences are drawn again, so a set never mixes empty and non-empty paths.
      do p = random_seq(rng, 5, kAlphabet);
      while (p.empty());
    }
    return paths;
  };
  int swapped = 0;
  for (int round = 0; round < 1000; ++round) {
    const std::vector<Seq> left = random_paths();
    std::vector<Seq> right = random_paths();
    // Often one right path is a left one with two neighbours swapped.
    if (const Seq& near = left[rng() % left.size()]; near.size() >= 2 && rng() % 2) {
      right[0] = near;
      // The position runs from 0 to size - 2, so its right neighbour exists; the size check above
      // also keeps the modulus from being 0.
      const std::size_t at = rng() % (near.size() - 1);
      std::swap(right[0][at], right[0][at + 1]);
    }
    const Lattice l = *Lattice::try_from_symbol_paths(left);
    const Lattice r = *Lattice::try_from_symbol_paths(right);
    const Distances expected{reference_lattice_distance(l, r, false), reference_lattice_distance(l, r, true)};
    swapped += expected.damerau < expected.levenshtein;
    expect_all_forms(ws, l, r, expected, "round " + std::to_string(round));
  }
  // Guards the test itself: without enough such cases, a swap distance that ignored swaps could
  // still pass.
  EXPECT_GT(swapped, 100);  // cases where a swap pays off
}

// Random DAGs with arbitrary endpoints, unreachable ends and parallel arcs included.
// Near-chains of short hops over three symbols, so that swaps often pay off.
Lattice random_dag(std::mt19937& rng) {
  const std::uint64_t n = std::uniform_int_distribution<std::uint64_t>(1, 8)(rng);
  std::uint64_t start = std::uniform_int_distribution<std::uint64_t>(0, n / 3)(rng);
  // The end is drawn from start upwards, so the two may coincide, which leaves the empty path as
  // the only one.
  std::uint64_t end = std::uniform_int_distribution<std::uint64_t>(start, n - 1)(rng);
  std::vector<Arc> arcs;
  // Picks from the last three symbols of the alphabet; fewer symbols make matches and swaps more
  // likely.
  const auto symbol = [&] { return kAlphabet[rng() % 3 + 1]; };
  if (rng() % 4 != 0) {  // mostly a spine from start to end, so that the end is reached
    for (std::uint64_t at = start; at < end;) {
      // Moves one or two nodes on, clipped so that the spine lands exactly on the end.
      const std::uint64_t to = std::min(at + 1 + rng() % 2, end);
      arcs.push_back({at, to, symbol()});
      at = to;
    }
  }
  // A single node gets no extra arcs: an arc needs a higher target, and n - 2 below would wrap for
  // n = 1.
  const int arc_count = n > 1 ? std::uniform_int_distribution<int>(0, static_cast<int>(n / 2))(rng) : 0;
  for (int a = 0; a < arc_count; ++a) {
    const std::uint64_t src = std::uniform_int_distribution<std::uint64_t>(0, n - 2)(rng);
    const std::uint64_t hop = std::uniform_int_distribution<std::uint64_t>(1, 2)(rng);
    // The source is at most n - 2, so the clipped target stays above it: with n = 5, source 3 and
    // hop 2 the arc goes to 4.
    arcs.push_back({src, std::min(src + hop, n - 1), symbol()});
  }
  return *Lattice::from_edges(n, start, end, std::move(arcs));
}

TEST(LatticeDistance, RandomDagsEqualBestPathPair) {
  std::mt19937 rng(3);
  DistanceWorkspace ws;
  int unreached = 0, reached = 0;
  for (int round = 0; round < 3000; ++round) {
    const Lattice l = random_dag(rng);
    const Lattice r = random_dag(rng);
    const Distances expected{reference_lattice_distance(l, r, false), reference_lattice_distance(l, r, true)};
    (expected.levenshtein == DISTANCE_INFINITY ? unreached : reached) += 1;
    expect_all_forms(ws, l, r, expected, "round " + std::to_string(round));
  }
  // Both kinds of lattice pair must occur often enough, or one half of the comparison would go
  // untested.
  EXPECT_GT(unreached, 100);
  EXPECT_GT(reached, 1000);
}

TEST(LatticeDistance, Examples) {
  DistanceWorkspace ws;
  // Start and end are the same node, so its only path is empty and the distance to "abc" is the
  // three insertions.
  const Lattice one_node = *Lattice::from_edges(1, 0, 0, {});
  struct Case {
    Lattice l, r;
    Distances expected;
    const char* label;
  };
  const Case cases[] = {
      {chains({"ab"}), chains({"ba"}), {2, 1}, "ab/ba"},
      {chains({"abc", "xyz"}), chains({"xyz"}), {0, 0}, "abc|xyz/xyz"},
      {one_node, chains({"abc"}), {3, 3}, "one node/abc"},
      {chains({"abc"}), one_node, {3, 3}, "abc/one node"},
      {one_node, one_node, {0, 0}, "one node/one node"},
      {chains({"A"}), chains({"a"}), {1, 1}, "A/a"},
      // Only the start..end paths count: 'b' then 'c' from node 1 to 3 of 0 -a-> 1 -b-> 2 -c-> 3 -d-> 4.
      {*Lattice::from_edges(5, 1, 3, {{0, 1, 'a'}, {1, 2, 'b'}, {2, 3, 'c'}, {3, 4, 'd'}}),
       chains({"bc"}),
       {0, 0},
       "inner range"},
      {*Lattice::from_edges(5, 1, 3, {{0, 1, 'a'}, {1, 2, 'b'}, {2, 3, 'c'}, {3, 4, 'd'}}),
       chains({"abcd"}),
       {2, 2},
       "inner range/abcd"},
  };
  for (const auto& c : cases) expect_all_forms(ws, c.l, c.r, c.expected, c.label);
  // Spells out the value returned for a miss, 2^62 - 1, so a change of the constant shows up here.
  EXPECT_EQ(*ws.try_distance_with_cutoff(chains({"ab"}), chains({"ba"}), 1),
            (std::pair<bool, std::uint64_t>{false, 4611686018427387903u}));
  EXPECT_EQ(*ws.try_distance_with_cutoff(chains({"ab"}), chains({"ba"}), 2), (std::pair<bool, std::uint64_t>{true, 2}));
}

TEST(LatticeDistance, GrownWorkspaceAllocatesNothing) {
  const Lattice big_l = chains({"abcdefgh", "bacdfegh", "xyz"});
  const Lattice big_r = Lattice::from_symbol_paths_compact(std::vector<Seq>{to_symbols("abdcefhg"), to_symbols("xzy")});
  const Lattice small_l = chains({"ab"});
  const Lattice small_r = chains({"ba", "c"});
  DistanceWorkspace ws;
  // Runs all four workspace methods, so each one's buffers have grown before allocations are
  // counted.
  const auto run_all = [&](const Lattice& l, const Lattice& r) {
    return *ws.try_distance(l, r) + *ws.try_damerau_distance(l, r) + ws.try_distance_with_cutoff(l, r, 3)->second +
           ws.try_damerau_distance_with_cutoff(l, r, 3)->second;
  };
  const std::uint64_t first = run_all(big_l, big_r);
  // The counter is read after the big pair has grown the workspace. Nothing but the measured calls
  // may stand between the two readings, as a test macro could allocate too.
  const long before = allocations.load();
  const std::uint64_t small = run_all(small_l, small_r);
  // Going back to the big pair shows that the small one in between did not shrink the buffers.
  const std::uint64_t again = run_all(big_l, big_r);
  const long after = allocations.load();
  // "ab" is 2 edits from both "ba" and "c", and one swap from "ba". The cutoff of 3 leaves these
  // values unchanged.
  EXPECT_EQ(small, 2u + 1u + 2u + 1u);
  EXPECT_EQ(again, first);
  EXPECT_EQ(after, before);
}

TEST(LatticeDistance, UnreachableEnd) {
  DistanceWorkspace ws;
  // Node 2 is the end but has no incoming arc, so no path gets there.
  const Lattice cut = *Lattice::from_edges(3, 0, 2, {{0, 1, 'a'}});
  const Lattice abc = chains({"abc"});
  EXPECT_EQ(*ws.try_distance(cut, abc), DISTANCE_INFINITY);
  EXPECT_EQ(*ws.try_damerau_distance(abc, cut), DISTANCE_INFINITY);
  for (std::uint64_t k : {std::uint64_t{0}, std::uint64_t{5}, DISTANCE_INFINITY - 1, DISTANCE_INFINITY, UINT64_MAX}) {
    // The bounded forms compare the end cell with k, so a cutoff of DISTANCE_INFINITY
    // or more counts the unreached end as within; the threshold tests never reach it.
    const std::pair<bool, std::uint64_t> none{k >= DISTANCE_INFINITY, DISTANCE_INFINITY};
    EXPECT_EQ(*ws.try_distance_with_cutoff(cut, abc, k), none);
    EXPECT_EQ(*ws.try_damerau_distance_with_cutoff(abc, cut, k), none);
    EXPECT_FALSE(*try_within_distance(cut, abc, k));
    EXPECT_FALSE(*try_within_damerau_distance(abc, cut, k));
  }
}

TEST(LatticeDistance, CellGuard) {
  DistanceWorkspace ws;
  // The limit counts nodes, not arcs or path lengths. These lattices have no arcs at all, yet 4000
  // x 4000 is exactly 16,000,000 cells and 4001 x 4000 is over.
  const Lattice n4000 = *Lattice::from_edges(4000, 0, 0, {});
  const Lattice n4001 = *Lattice::from_edges(4001, 0, 0, {});
  EXPECT_EQ(*ws.try_distance(n4000, n4000), 0u);
  EXPECT_TRUE(*try_within_damerau_distance(n4000, n4000, 0));
  struct Case {
    const Lattice &l, &r;
    std::string text;
  };
  const Case cases[] = {
      {n4001, n4000, "distance matrix 4001x4000 exceeds the maximum of 16000000 cells"},
      {n4000, n4001, "distance matrix 4000x4001 exceeds the maximum of 16000000 cells"},
  };
  for (const auto& c : cases) {
    // All six entry points must refuse with the same text, naming the left size first.
    const std::string texts[] = {
        display(ws.try_distance(c.l, c.r).error()),
        display(ws.try_damerau_distance(c.l, c.r).error()),
        display(ws.try_distance_with_cutoff(c.l, c.r, 3).error()),
        display(ws.try_damerau_distance_with_cutoff(c.l, c.r, 3).error()),
        display(try_within_distance(c.l, c.r, 3).error()),
        display(try_within_damerau_distance(c.l, c.r, 3).error()),
    };
    for (const auto& text : texts) EXPECT_EQ(text, c.text);
  }
  // 2^32 squared wraps to 0 in 64 bits; 16,000,000 itself is allowed.
  const auto wrapped = check_distance_cells(std::uint64_t{1} << 32, std::uint64_t{1} << 32);
  // The result holds the error when the table is too large and is empty when the size is allowed.
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(display(*wrapped), "distance matrix 4294967296x4294967296 exceeds the maximum of 16000000 cells");
  EXPECT_TRUE(check_distance_cells(UINT64_MAX, 2));
  EXPECT_FALSE(check_distance_cells(16'000'000, 1));
  EXPECT_TRUE(check_distance_cells(16'000'001, 1));
  // A side of 0 makes a table without cells, which is allowed whatever the other side is.
  EXPECT_FALSE(check_distance_cells(0, UINT64_MAX));
}

}  // namespace
}  // namespace vokta
