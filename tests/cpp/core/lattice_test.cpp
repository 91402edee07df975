/*
 * Builds lattices from explicit arcs and from UTF-8 strings, then checks node numbering, arc order
 * and the arc lists of single nodes. Bad input data comes back as a LatticeError inside a Result,
 * and its display and debug texts are compared word for word. Asking for a node outside the
 * lattice, or calling from_paths on a bad list, throws ExpectationFailure instead. The tests share
 * no state, so a case can be read and changed on its own.
 */
#include "core/lattice.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ranges>
#include <stdexcept>

#include "core/expect.h"

namespace vokta {
namespace {

using Arcs = std::vector<Arc>;

// Forward iteration lets a caller walk the arcs of a node more than once, and lets a vector
// measure the range before copying it.
static_assert(std::forward_iterator<ArcsView::iterator>);
static_assert(std::ranges::sized_range<ArcsView>);

// Gives an empty string for a valid lattice, so an empty expected text in a case stands for
// success.
std::string error_text(const Result<Lattice, LatticeError>& r) { return r ? "" : display(r.error()); }

// The table fixes which error wins when several apply: zero nodes first, then the endpoints, then
// the arcs in list order. Within an arc the source range is checked before the target range, and
// both before the order, so 7->9 in three nodes reports 7. An arc is checked in full before the
// next one: 0->1, 2->1, 0->9 reports the order of 2->1, not the later 9.
TEST(Lattice, FromEdgesChecksInOrder) {
  struct Case {
    std::uint64_t node_count, start, end;
    Arcs arcs;
    std::string display, debug;  // empty: valid
  };
  // The last two cases are valid: arcs may lie before the start or after the end, and a single
  // node may be both endpoints.
  const Case cases[] = {
      {0, 0, 0, {}, "lattice must contain at least one node", "Empty"},
      {0, 5, 1, {{3, 1, 'a'}}, "lattice must contain at least one node", "Empty"},
      {3, 2, 1, {}, "invalid endpoints start=2, end=1", "InvalidEndpoint { start: 2, end: 1 }"},
      {3, 0, 3, {}, "invalid endpoints start=0, end=3", "InvalidEndpoint { start: 0, end: 3 }"},
      {3, 3, 3, {}, "invalid endpoints start=3, end=3", "InvalidEndpoint { start: 3, end: 3 }"},
      {3, 2, 1, {{0, 5, 'a'}}, "invalid endpoints start=2, end=1", "InvalidEndpoint { start: 2, end: 1 }"},
      {3, 0, 2, {{0, 5, 'a'}}, "node 5 is outside 0..3", "InvalidNode { node: 5, node_count: 3 }"},
      {3, 0, 2, {{7, 1, 'a'}}, "node 7 is outside 0..3", "InvalidNode { node: 7, node_count: 3 }"},
      {3, 0, 2, {{7, 9, 'a'}}, "node 7 is outside 0..3", "InvalidNode { node: 7, node_count: 3 }"},
      {3, 0, 2, {{2, 2, 'a'}}, "arc 2->2 violates topological node order", "InvalidArcOrder { src: 2, dst: 2 }"},
      {3, 0, 2, {{2, 1, 'a'}}, "arc 2->1 violates topological node order", "InvalidArcOrder { src: 2, dst: 1 }"},
      {3,
       0,
       2,
       {{0, 1, 'a'}, {2, 1, 'b'}, {0, 9, 'c'}},
       "arc 2->1 violates topological node order",
       "InvalidArcOrder { src: 2, dst: 1 }"},
      {4, 1, 2, {{0, 1, 'a'}, {1, 2, 'b'}, {2, 3, 'c'}}, "", ""},
      {1, 0, 0, {}, "", ""},
  };
  for (const auto& c : cases) {
    auto r = Lattice::from_edges(c.node_count, c.start, c.end, c.arcs);
    EXPECT_EQ(error_text(r), c.display) << c.debug;
    EXPECT_EQ(r ? "" : debug(r.error()), c.debug);
  }
}

TEST(Lattice, DebugOfFieldlessKinds) {
  EXPECT_EQ(debug(LatticeError{LatticeErrorKind::MixedEmptyAndNonEmptyPaths}), "MixedEmptyAndNonEmptyPaths");
  EXPECT_EQ(display(LatticeError{LatticeErrorKind::MixedEmptyAndNonEmptyPaths}),
            "mixed empty and non-empty paths need epsilon arcs, which vokta-core does not model yet");
}

TEST(Lattice, AdjacencyInArcOrder) {
  // The arcs are unsorted and 0->3 occurs twice, so sorting or merging them would show up below.
  const Arcs arcs = {{1, 3, 'a'}, {0, 3, 'b'}, {0, 1, 'c'}, {1, 2, 'd'}, {0, 3, 'e'}, {2, 3, 'f'}};
  auto lattice = Lattice::from_edges(5, 1, 3, arcs);
  ASSERT_TRUE(lattice);
  EXPECT_EQ(lattice->node_count(), 5u);
  EXPECT_EQ(lattice->start(), 1u);
  EXPECT_EQ(lattice->end(), 3u);
  EXPECT_EQ(Arcs(lattice->arcs().begin(), lattice->arcs().end()), arcs);
  // Entries are positions in arcs, rising within a node. Node 3 is entered by arcs 0, 1, 4 and 5,
  // while node 4 touches no arc and must give empty lists.
  const std::vector<std::vector<std::uint64_t>> incoming = {{}, {2}, {3}, {0, 1, 4, 5}, {}};
  const std::vector<std::vector<std::uint64_t>> outgoing = {{1, 2, 4}, {0, 3}, {5}, {}, {}};
  for (std::uint64_t n = 0; n < 5; ++n) {
    auto in = lattice->incoming(n);
    auto out = lattice->outgoing(n);
    EXPECT_EQ(std::vector<std::uint64_t>(in.begin(), in.end()), incoming[n]) << n;
    EXPECT_EQ(std::vector<std::uint64_t>(out.begin(), out.end()), outgoing[n]) << n;
    // The two iterators come from separate calls, so iterators of equal views have to be
    // comparable with each other.
    Arcs in_arcs(lattice->incoming_arcs(n).begin(), lattice->incoming_arcs(n).end());
    ASSERT_EQ(in_arcs.size(), incoming[n].size());
    for (std::size_t k = 0; k < in_arcs.size(); ++k) EXPECT_EQ(in_arcs[k], arcs[incoming[n][k]]);
    const auto out_view = lattice->outgoing_arcs(n);
    ASSERT_EQ(out_view.size(), outgoing[n].size());
    for (std::size_t k = 0; k < out_view.size(); ++k) EXPECT_EQ(out_view[k], arcs[outgoing[n][k]]);
  }
}

TEST(Lattice, NodeCountBeyondMemoryThrowsInsteadOfWrapping) {
  // UINT64_MAX plus one wraps to 0, so a table with one entry more than the nodes would come out
  // empty. Endpoints 0 and 0 are valid, which leaves the count as the only cause of the throw.
  EXPECT_THROW((void)Lattice::from_edges(UINT64_MAX, 0, 0, {}), std::length_error);
}

TEST(Lattice, NodeOutsideStops) {
  auto lattice = Lattice::from_edges(2, 0, 1, {{0, 1, 'a'}});
  ASSERT_TRUE(lattice);
  // The unary plus turns both lambdas into plain function pointers; without it their types differ
  // and the braced list has no common element type.
  for (auto call :
       {+[](const Lattice& l) { (void)l.incoming_arcs(2); }, +[](const Lattice& l) { (void)l.outgoing_arcs(7); }}) {
    try {
      call(*lattice);
      ADD_FAILURE() << "no expectation failure";
    } catch (const ExpectationFailure& e) {
      EXPECT_STREQ(e.what(), "node should be inside lattice");
    }
  }
}

// The start is node 0, the end is the last node, and the inner nodes are numbered path by path.
// For ab, c, de the inner node of ab is 1, that of de is 2 and the end is 3, so c runs straight
// from 0 to 3. Equal paths are neither merged nor dropped. An arc carries one code point, without
// normalization: a precomposed accent is one arc, a combining accent is two.
TEST(Lattice, ChainsFromPaths) {
  struct Case {
    std::vector<std::string> paths;
    std::uint64_t node_count, end;
    Arcs arcs;
  };
  const Case cases[] = {
      {{"ab", "c", "de"}, 4, 3, {{0, 1, 'a'}, {1, 3, 'b'}, {0, 3, 'c'}, {0, 2, 'd'}, {2, 3, 'e'}}},
      {{"ab", "ab"}, 4, 3, {{0, 1, 'a'}, {1, 3, 'b'}, {0, 2, 'a'}, {2, 3, 'b'}}},
      {{"a", "a"}, 2, 1, {{0, 1, 'a'}, {0, 1, 'a'}}},
      {{""}, 1, 0, {}},
      {{"\xc3\xa9"}, 2, 1, {{0, 1, 0xE9}}},
      {{"e\xcc\x81"}, 3, 2, {{0, 1, 'e'}, {1, 2, 0x301}}},
      {{"\xf0\x9f\x98\x80x"}, 3, 2, {{0, 1, 0x1F600}, {1, 2, 'x'}}},
  };
  for (const auto& c : cases) {
    auto lattice = Lattice::try_from_paths(c.paths);
    ASSERT_TRUE(lattice) << display(lattice.error());
    EXPECT_EQ(lattice->node_count(), c.node_count);
    EXPECT_EQ(lattice->start(), 0u);
    EXPECT_EQ(lattice->end(), c.end);
    EXPECT_EQ(Arcs(lattice->arcs().begin(), lattice->arcs().end()), c.arcs) << c.paths[0];
  }
}

// An empty path is accepted only as the sole path. Even two empty paths are refused, with the same
// error as a real mix.
TEST(Lattice, EmptyPathRules) {
  const std::vector<std::vector<std::string>> mixed = {{"", ""}, {"a", ""}, {"", "a"}, {"ab", "c", ""}};
  for (const auto& paths : mixed) {
    auto lattice = Lattice::try_from_paths(paths);
    ASSERT_FALSE(lattice);
    EXPECT_EQ(lattice.error().kind, LatticeErrorKind::MixedEmptyAndNonEmptyPaths);
  }
  EXPECT_EQ(error_text(Lattice::try_from_paths({})), "lattice must contain at least one node");
  EXPECT_EQ(error_text(Lattice::try_from_symbol_paths({})), "lattice must contain at least one node");
}

TEST(Lattice, FromPathsStopsOnError) {
  const std::vector<std::string> paths = {"a", ""};
  try {
    (void)Lattice::from_paths(paths);
    ADD_FAILURE() << "no expectation failure";
  } catch (const ExpectationFailure& e) {
    EXPECT_STREQ(e.what(), "valid string path lattice: MixedEmptyAndNonEmptyPaths");
  }
  // Two characters need one inner node besides the start and the end.
  const std::vector<std::string> valid = {"xy"};
  EXPECT_EQ(Lattice::from_paths(valid).node_count(), 3u);
}

}  // namespace
}  // namespace vokta
