/*
 * Checks the lattice that merges the shared beginnings and endings of a set of symbol sequences,
 * against hand-written arcs and against a second, recursive construction. Random sets go through
 * both builders and must give the same arcs in the same order, so node numbering counts as part of
 * the result. Other tests walk the lattice to recover its sequences, build it from views as well
 * as vectors, set limits on its size, and pin the errors for empty input. The reference needs
 * non-empty paths, so the random generators draw at least one symbol per path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "core/expect.h"
#include "core/lattice.h"

namespace vokta {
namespace {

using Arcs = std::vector<Arc>;
using Seq = std::vector<Symbol>;

std::vector<Seq> seqs(const std::vector<std::string>& texts) {
  std::vector<Seq> out;
  for (const auto& t : texts) out.push_back(to_symbols(t));
  return out;
}

Arcs arcs_of(const Lattice& l) { return {l.arcs().begin(), l.arcs().end()}; }

TEST(CompactLattice, WorkedExamples) {
  struct Case {
    std::vector<std::string> paths;
    std::uint64_t end;
    Arcs arcs;
  };
  // Arc order is compared too: a node's arcs into the end come before its arcs to inner nodes. For
  // "ab" and "b" that puts {0, 2, 'b'} ahead of {0, 1, 'a'}, although 'a' is the smaller symbol.
  const Case cases[] = {
      {{"ab", "cb"}, 2, {{0, 1, 'a'}, {0, 1, 'c'}, {1, 2, 'b'}}},
      {{"ab", "abc"}, 3, {{0, 1, 'a'}, {1, 3, 'b'}, {1, 2, 'b'}, {2, 3, 'c'}}},
      {{"ax", "by"}, 3, {{0, 1, 'a'}, {0, 2, 'b'}, {1, 3, 'x'}, {2, 3, 'y'}}},
      {{"ab", "b"}, 2, {{0, 2, 'b'}, {0, 1, 'a'}, {1, 2, 'b'}}},
      {{"a", "a"}, 1, {{0, 1, 'a'}}},
      {{"a"}, 1, {{0, 1, 'a'}}},
      {{""}, 0, {}},
      // The node after 'ab' also ends in 'd', so it does not merge with the one after 'xb'.
      {{"abc", "xbc", "abd"},
       5,
       {{0, 1, 'a'}, {0, 2, 'x'}, {1, 3, 'b'}, {2, 4, 'b'}, {3, 5, 'c'}, {3, 5, 'd'}, {4, 5, 'c'}}},
  };
  for (const auto& c : cases) {
    auto lattice = Lattice::try_from_symbol_paths_compact(seqs(c.paths));
    ASSERT_TRUE(lattice) << display(lattice.error());
    // The end has the highest number, so the node count is one more. The single empty path gives
    // end 0: one node that is both start and end, with no arcs.
    EXPECT_EQ(lattice->node_count(), c.end + 1) << c.paths[0];
    EXPECT_EQ(lattice->start(), 0u);
    EXPECT_EQ(lattice->end(), c.end);
    EXPECT_EQ(arcs_of(*lattice), c.arcs) << c.paths[0] << " .. " << c.paths.back();
  }
}

TEST(CompactLattice, EmptyPathRules) {
  // Returns an empty string when the build succeeds, so an expected error text also fails the
  // check if the input was accepted.
  const auto error = [](const std::vector<std::string>& paths) {
    auto lattice = Lattice::try_from_symbol_paths_compact(seqs(paths));
    return lattice ? std::string() : debug(lattice.error());
  };
  EXPECT_EQ(error({}), "Empty");
  // Two empty paths are refused just like a mix, while a single empty path is a valid lattice of
  // one node.
  EXPECT_EQ(error({"", ""}), "MixedEmptyAndNonEmptyPaths");
  EXPECT_EQ(error({"a", ""}), "MixedEmptyAndNonEmptyPaths");
  EXPECT_EQ(error({"", "a"}), "MixedEmptyAndNonEmptyPaths");
  try {
    (void)Lattice::from_symbol_paths_compact(seqs({"ab", ""}));
    // Reached only if the call above did not throw; without it a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "no expectation failure";
  } catch (const ExpectationFailure& e) {
    EXPECT_STREQ(e.what(), "valid compact symbol path lattice: MixedEmptyAndNonEmptyPaths");
  }
}

// The recursive construction, written out plainly: trie, post-order minimization,
// pre-order listing, memoized heights, sort, emission.
Lattice reference_compact(const std::vector<Seq>& paths) {
  // A trie node covers a proper prefix. The last symbol of a path makes no child: it goes into
  // finals, which stands for arcs straight to the common end.
  struct Trie {
    std::map<Symbol, std::size_t> children;
    std::set<Symbol> finals;
  };
  std::vector<Trie> trie(1);
  for (const Seq& p : paths) {
    std::size_t at = 0;
    // Stops one symbol early: "abc" walks or creates the nodes for "a" and "ab", then 'c' joins
    // the finals of "ab". An empty path would make back() below invalid.
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
      if (!trie[at].children.count(p[k])) {
        // The size before emplace_back is the index the new node will get, so the two statements
        // must stay in this order.
        trie[at].children[p[k]] = trie.size();
        trie.emplace_back();
      }
      at = trie[at].children[p[k]];
    }
    trie[at].finals.insert(p.back());
  }
  using Node = std::pair<std::vector<Symbol>, std::vector<std::pair<Symbol, std::size_t>>>;
  std::vector<Node> nodes;
  std::map<Node, std::size_t> signatures;
  // Children are minimized first, so two subtrees that spell the same endings already have equal
  // child ids, and comparing finals and children is enough to merge them. Ids are given in
  // post-order, which makes a child's id smaller than its parent's.
  std::function<std::size_t(std::size_t)> minimize = [&](std::size_t t) {
    Node node;
    for (const auto& [s, c] : trie[t].children) node.second.emplace_back(s, minimize(c));
    node.first.assign(trie[t].finals.begin(), trie[t].finals.end());
    if (auto it = signatures.find(node); it != signatures.end()) return it->second;
    nodes.push_back(node);
    return signatures[node] = nodes.size() - 1;
  };
  const std::size_t root = minimize(0);
  std::vector<std::size_t> listed;
  std::set<std::size_t> visited;
  std::function<void(std::size_t)> collect = [&](std::size_t id) {
    // A merged node can be reached through several parents; it is listed only the first time.
    if (!visited.insert(id).second) return;
    listed.push_back(id);
    for (const auto& [s, c] : nodes[id].second) collect(c);
  };
  collect(root);
  std::map<std::size_t, std::uint64_t> heights;
  // The height is the longest count of arcs from a node to the end: 1 for a node with finals only,
  // otherwise one more than its highest child if that is larger.
  std::function<std::uint64_t(std::size_t)> height = [&](std::size_t id) {
    if (heights.count(id)) return heights[id];
    std::uint64_t h = nodes[id].first.empty() ? 0 : 1;
    for (const auto& [s, c] : nodes[id].second) h = std::max(h, height(c) + 1);
    return heights[id] = h;
  };
  for (std::size_t id : listed) height(id);
  // Root first, then falling height, then id. A parent is higher than its children, so arcs lead
  // to larger numbers. For "abc", "xbc", "abd" the ids by node are "ab" 0, "a" 1, "xb" 2, "x" 3,
  // root 4, with heights 1, 2, 1, 2, 3; the order 4, 1, 3, 0, 2 gives the numbers in the worked
  // example.
  std::sort(listed.begin(), listed.end(), [&](std::size_t a, std::size_t b) {
    return std::make_tuple(a == root ? 0 : 1, -static_cast<long>(heights[a]), a) <
           std::make_tuple(b == root ? 0 : 1, -static_cast<long>(heights[b]), b);
  });
  std::map<std::size_t, std::uint64_t> number;
  for (std::size_t p = 0; p < listed.size(); ++p) number[listed[p]] = p;
  // Listed nodes take 0 to size - 1, so the end gets the next free number.
  const std::uint64_t end = listed.size();
  Arcs arcs;
  for (std::uint64_t p = 0; p < listed.size(); ++p) {
    for (Symbol s : nodes[listed[p]].first) arcs.push_back({p, end, s});
    for (const auto& [s, c] : nodes[listed[p]].second) arcs.push_back({p, number.at(c), s});
  }
  return *Lattice::from_edges(end + 1, 0, end, arcs);
}

// Collects the symbol sequence of each path from start to end by depth-first walk. The prefix is
// shared by the whole recursion, so each push is undone after its branch. The time grows with the
// number of paths, which suits small lattices only.
std::set<Seq> spelled(const Lattice& l) {
  std::set<Seq> out;
  Seq prefix;
  std::function<void(std::uint64_t)> walk = [&](std::uint64_t node) {
    if (node == l.end()) out.insert(prefix);
    for (const Arc& a : l.outgoing_arcs(node)) {
      prefix.push_back(a.symbol);
      walk(a.dst);
      prefix.pop_back();
    }
  };
  walk(l.start());
  return out;
}

TEST(CompactLattice, RandomSetsMatchReference) {
  std::mt19937 rng(5);
  constexpr Symbol alphabet[] = {'a', 'b', 'c', 0x1F600};
  for (int round = 0; round < 500; ++round) {
    std::vector<Seq> paths(std::uniform_int_distribution<int>(1, 6)(rng));
    for (Seq& p : paths) {
      p.resize(std::uniform_int_distribution<std::size_t>(1, 5)(rng));
      for (Symbol& s : p) s = alphabet[std::uniform_int_distribution<int>(0, 3)(rng)];
    }
    const Lattice compact = *Lattice::try_from_symbol_paths_compact(paths);
    const std::string label = "round " + std::to_string(round);
    EXPECT_EQ(arcs_of(compact), arcs_of(reference_compact(paths))) << label;
    // Equal arcs would not reveal a mistake shared by both constructions; spelling out the paths
    // checks independently that merging added no sequence and lost none.
    EXPECT_EQ(spelled(compact), std::set<Seq>(paths.begin(), paths.end())) << label;
    EXPECT_LE(compact.node_count(), Lattice::try_from_symbol_paths(paths)->node_count()) << label;
    // Neither order nor repetition of the sequences matters.
    std::vector<Seq> shuffled = paths;
    // After this every path occurs at least twice, so the shuffled build meets both duplicates and
    // a new order.
    shuffled.insert(shuffled.end(), paths.begin(), paths.end());
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    EXPECT_EQ(arcs_of(*Lattice::try_from_symbol_paths_compact(shuffled)), arcs_of(compact)) << label;
  }
}

// Larger sets with long shared prefixes and suffixes, given as vectors and as views into
// one buffer, sorted (as readings arrive) and shuffled.
TEST(CompactLattice, LargerSetsAsVectorsAndViewsMatchReference) {
  std::mt19937 rng(11);
  constexpr Symbol alphabet[] = {'a', 'b', 0x4E00, 0x1F600};
  for (int round = 0; round < 100; ++round) {
    std::vector<Seq> paths(std::uniform_int_distribution<int>(1, 60)(rng));
    for (Seq& p : paths) {
      // Up to three 'a', one to eight random symbols, up to three 'b': lengths run from 1 to 14,
      // and the fixed runs make common beginnings and endings frequent.
      p.assign(std::uniform_int_distribution<std::size_t>(0, 3)(rng), 'a');
      for (std::size_t k = std::uniform_int_distribution<std::size_t>(1, 8)(rng); k > 0; --k) {
        p.push_back(alphabet[std::uniform_int_distribution<int>(0, 3)(rng)]);
      }
      p.insert(p.end(), std::uniform_int_distribution<std::size_t>(0, 3)(rng), 'b');
    }
    if (round % 2 == 0) std::sort(paths.begin(), paths.end());
    Seq buffer;
    std::vector<std::size_t> ends;
    for (const Seq& p : paths) {
      buffer.insert(buffer.end(), p.begin(), p.end());
      ends.push_back(buffer.size());
    }
    // The views are made only once the buffer is complete, because growing it could move the
    // symbols and leave earlier spans dangling.
    std::vector<std::span<const Symbol>> views;
    // The step sets begin to the end of the current path and then advances k. With ends 3 and 8
    // the views cover [0, 3) and [3, 8).
    for (std::size_t k = 0, begin = 0; k < ends.size(); begin = ends[k++]) {
      views.push_back(std::span<const Symbol>(buffer).subspan(begin, ends[k] - begin));
    }
    const std::string label = "round " + std::to_string(round);
    const Arcs expected = arcs_of(reference_compact(paths));
    EXPECT_EQ(arcs_of(*Lattice::try_from_symbol_paths_compact(paths)), expected) << label;
    EXPECT_EQ(arcs_of(Lattice::from_symbol_paths_compact(views)), expected) << label;
  }
}

// The limited build gives the same lattice within its limits and nothing beyond either:
// the lattice's node count, and the prefix trie's (the root and every distinct proper
// prefix that some sequence extends by more than one symbol).
TEST(CompactLattice, WithinLimitsOrNothing) {
  std::mt19937 rng(13);
  constexpr Symbol alphabet[] = {'a', 'b', 0x4E00, 0x1F600};
  // The largest limit, used to switch one limit off while the other is tested.
  constexpr std::uint64_t kAny = ~std::uint64_t{0};
  for (int round = 0; round < 200; ++round) {
    std::vector<Seq> paths(std::uniform_int_distribution<int>(1, 30)(rng));
    for (Seq& p : paths) {
      p.resize(std::uniform_int_distribution<std::size_t>(1, 6)(rng));
      for (Symbol& c : p) c = alphabet[std::uniform_int_distribution<int>(0, 3)(rng)];
    }
    if (round % 2 == 0) std::sort(paths.begin(), paths.end());
    // Starts with the empty prefix for the root; "abc" then adds "a" and "ab", which makes three
    // trie nodes.
    std::set<Seq> prefixes{Seq()};
    for (const Seq& p : paths) {
      for (std::size_t k = 1; k < p.size(); ++k) prefixes.insert(Seq(p.begin(), p.begin() + k));
    }
    const std::uint64_t trie = prefixes.size();
    const std::vector<std::span<const Symbol>> views(paths.begin(), paths.end());
    const Lattice full = Lattice::from_symbol_paths_compact(views);
    const std::uint64_t nodes = full.node_count();
    const std::string label = "round " + std::to_string(round);
    // Both limits are inclusive: the exact counts must succeed, and lowering either by one must
    // give nothing.
    const std::optional<Lattice> exact = Lattice::compact_within(views, nodes, trie);
    ASSERT_TRUE(exact) << label;
    EXPECT_EQ(arcs_of(*exact), arcs_of(full)) << label;
    EXPECT_EQ(exact->node_count(), nodes) << label;
    EXPECT_FALSE(Lattice::compact_within(views, nodes - 1, kAny)) << label;
    EXPECT_FALSE(Lattice::compact_within(views, kAny, trie - 1)) << label;
  }
  const Seq one{'a'}, none;
  EXPECT_FALSE(Lattice::compact_within({}, kAny, kAny));
  // A lone empty sequence yields nothing here even without limits, unlike the unlimited build,
  // which accepts it.
  EXPECT_FALSE(Lattice::compact_within(std::vector<std::span<const Symbol>>{none}, kAny, kAny));
  EXPECT_FALSE(Lattice::compact_within(std::vector<std::span<const Symbol>>{one, none}, kAny, kAny));
}

TEST(CompactLattice, ViewsFollowTheEmptyPathRules) {
  const Seq one{'a'};
  const Seq none;
  const auto error = [](std::vector<std::span<const Symbol>> views) {
    auto lattice = Lattice::try_from_symbol_paths_compact(std::span<const std::span<const Symbol>>(views));
    return lattice ? std::string() : debug(lattice.error());
  };
  EXPECT_EQ(error({}), "Empty");
  EXPECT_EQ(error({none, one}), "MixedEmptyAndNonEmptyPaths");
  EXPECT_EQ(error({none}), "");
}

// Only the tested builder runs here, since the recursive reference would go one call deeper for
// each of the 200,000 symbols.
TEST(CompactLattice, LongSequenceNeedsNoDeepStack) {
  const std::size_t length = 200'000;
  std::vector<Seq> paths(2, Seq(length));
  for (std::size_t k = 0; k < length; ++k) {
    paths[0][k] = 'a' + k % 26;
    // Shifted by one letter, the paths differ at every position. They start with 'a' and 'b' and
    // end with 'h' (199,999 % 26 = 7) and 'i', so neither a prefix nor a suffix can merge.
    paths[1][k] = 'a' + (k + 1) % 26;
  }
  const Lattice lattice = *Lattice::try_from_symbol_paths_compact(paths);
  // Two chains that share nothing: a start, 2 x (length - 1) inner nodes, an end.
  EXPECT_EQ(lattice.node_count(), 2 * length);
  EXPECT_EQ(lattice.arcs().size(), 2 * length);
}

}  // namespace
}  // namespace vokta
