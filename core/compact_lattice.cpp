// The minimized path lattice: a trie shares prefixes, merging trie nodes that spell the
// same endings shares suffixes. Numbering and arc order depend only on the set of
// sequences. The trie is never stored: walking the sorted sequences visits its nodes
// depth first, and each node is minimized as the walk leaves it. Every list lives in a
// few flat arrays sized up front, and every walk is iterative, so a long sequence cannot
// exhaust the stack.
#include <algorithm>
#include <limits>
#include <optional>

#include "core/expect.h"
#include "core/lattice.h"

namespace vokta {

namespace {

using Sequence = std::span<const Symbol>;

struct Child {
  Symbol symbol;
  std::uint64_t id;  // compact id

  friend bool operator==(const Child&, const Child&) = default;
};

// How many trie nodes below the root the paths of two neighbours share, or none when
// `prev` sorts after `s`. A trie node is a prefix that some sequence extends by more than
// one symbol, so a sequence's path is all of it but its last symbol.
std::optional<std::size_t> shared_nodes(Sequence prev, Sequence s) {
  const std::size_t common =
      static_cast<std::size_t>(std::mismatch(prev.begin(), prev.end(), s.begin(), s.end()).first - prev.begin());
  if (common < prev.size() && (common == s.size() || s[common] < prev[common])) return std::nullopt;
  return std::min({common, prev.size() - 1, s.size() - 1});
}

// The sequences in ascending lexicographic order: the order in which a depth-first walk
// of their trie, children by ascending symbol, meets them.
struct SortedSequences {
  struct Path {
    Sequence symbols;
    std::size_t shared = 0;  // trie nodes below the root shared with the previous path
  };
  std::vector<Path> paths;
  std::size_t trie_nodes = 1;
  std::size_t longest = 0;

  template <class Paths>
  explicit SortedSequences(const Paths& input) : paths(input.begin(), input.end()) {
    // Readings usually arrive sorted; then the check is the only cost.
    if (measure()) return;
    std::sort(paths.begin(), paths.end(), [](const Path& a, const Path& b) {
      return std::lexicographical_compare(a.symbols.begin(), a.symbols.end(), b.symbols.begin(), b.symbols.end());
    });
    measure();
  }

 private:
  // False as soon as two neighbours are out of order.
  bool measure() {
    trie_nodes = 1;
    longest = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const Sequence s = paths[i].symbols;
      if (i > 0) {
        const std::optional<std::size_t> shared = shared_nodes(paths[i - 1].symbols, s);
        if (!shared) return false;
        paths[i].shared = *shared;
      }
      trie_nodes += s.size() - 1 - paths[i].shared;
      longest = std::max(longest, s.size());
    }
    return true;
  }
};

// The distinct nodes of the minimized graph: each one's finals (ascending) and children
// (ascending symbol) as ranges of two flat lists. The two ranges are also the node's
// signature: trie nodes with equal ones spell the same endings and become one node.
class CompactNodes {
 public:
  // Room for `nodes` nodes (no more than the trie has) and for one final per sequence.
  CompactNodes(std::size_t nodes, std::size_t sequences) {
    finals_.reserve(sequences);
    children_.reserve(nodes - 1);
    begin_.reserve(nodes + 1);
    begin_.emplace_back(0, 0);
    std::size_t slots = 2;
    while (slots < 2 * nodes) slots *= 2;
    slots_.assign(slots, Slot{});
  }

  // The id of the node with these lists, made when it is new: ids number the distinct
  // signatures in the order they first appear.
  std::uint64_t intern(std::span<const Symbol> finals, std::span<const Child> children);

  std::uint64_t size() const { return begin_.size() - 1; }
  std::size_t arc_count() const { return finals_.size() + children_.size(); }
  std::span<const Symbol> finals(std::uint64_t id) const {
    return std::span(finals_).subspan(begin_[id].first, begin_[id + 1].first - begin_[id].first);
  }
  std::span<const Child> children(std::uint64_t id) const {
    return std::span(children_).subspan(begin_[id].second, begin_[id + 1].second - begin_[id].second);
  }

 private:
  // A free slot has id_plus_one 0. The table holds at most half as many nodes as slots,
  // so a probe always meets a free slot.
  struct Slot {
    std::uint64_t hash = 0;
    std::uint64_t id_plus_one = 0;
  };

  static std::uint64_t hash(std::span<const Symbol> finals, std::span<const Child> children);

  std::vector<Symbol> finals_;
  std::vector<Child> children_;
  // Node id's lists: finals_[begin_[id].first .. begin_[id + 1].first), children_ likewise.
  std::vector<std::pair<std::size_t, std::size_t>> begin_;
  std::vector<Slot> slots_;
};

std::uint64_t CompactNodes::hash(std::span<const Symbol> finals, std::span<const Child> children) {
  std::uint64_t h = 0xCBF2'9CE4'8422'2325;
  const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x1000'0000'01B3; };
  for (Symbol s : finals) mix(s);
  mix(~std::uint64_t{0});
  for (const Child& c : children) mix((std::uint64_t{c.symbol} << 32) ^ c.id);
  return h ^ (h >> 29);
}

std::uint64_t CompactNodes::intern(std::span<const Symbol> finals, std::span<const Child> children) {
  const std::uint64_t h = hash(finals, children);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = static_cast<std::size_t>(h) & mask;; s = (s + 1) & mask) {
    Slot& slot = slots_[s];
    if (slot.id_plus_one == 0) {
      const std::uint64_t id = size();
      slot = {h, id + 1};
      finals_.insert(finals_.end(), finals.begin(), finals.end());
      children_.insert(children_.end(), children.begin(), children.end());
      begin_.emplace_back(finals_.size(), children_.size());
      return id;
    }
    const std::uint64_t id = slot.id_plus_one - 1;
    if (slot.hash == h && std::ranges::equal(this->finals(id), finals) &&
        std::ranges::equal(this->children(id), children)) {
      return id;
    }
  }
}

// The walk over the trie of the sorted sequences. The open nodes are the current
// sequence's path; their finals and children pile up in two lists, each node's at the
// end while it is the deepest. A node is minimized when the walk leaves it, so children
// come before their parent and siblings by ascending symbol. Returns the root's id, or
// nothing as soon as more than `max_nodes` distinct nodes have been made.
std::optional<std::uint64_t> minimize(const SortedSequences& sorted, CompactNodes& nodes, std::uint64_t max_nodes) {
  struct Open {
    Symbol symbol;  // on the arc from the parent
    std::size_t first_final, first_child;
  };
  std::vector<Open> open;
  std::vector<Symbol> finals;
  std::vector<Child> children;
  open.reserve(sorted.longest);
  finals.reserve(sorted.paths.size());
  children.reserve(sorted.trie_nodes - 1);
  const auto close = [&] {
    const Open node = open.back();
    open.pop_back();
    const std::uint64_t id =
        nodes.intern(std::span(finals).subspan(node.first_final), std::span(children).subspan(node.first_child));
    finals.resize(node.first_final);
    children.resize(node.first_child);
    if (!open.empty()) children.push_back({node.symbol, id});
    return id;
  };
  open.push_back({0, 0, 0});  // the root
  for (const auto& [s, shared] : sorted.paths) {
    while (open.size() > shared + 1) {
      close();
      if (nodes.size() > max_nodes) return std::nullopt;
    }
    for (std::size_t k = shared; k + 1 < s.size(); ++k) open.push_back({s[k], finals.size(), children.size()});
    // Finals of a node arrive ascending, so a repeated sequence repeats the last one.
    if (finals.size() == open.back().first_final || finals.back() != s.back()) finals.push_back(s.back());
  }
  while (open.size() > 1) {
    close();
    if (nodes.size() > max_nodes) return std::nullopt;
  }
  const std::uint64_t root = close();
  if (nodes.size() > max_nodes) return std::nullopt;
  return root;
}

// The lattice from start 0 to `end`; the check cannot fail for the arcs built here.
Lattice finished(std::uint64_t end, std::vector<Arc> arcs) {
  auto lattice = Lattice::from_edges(end + 1, 0, end, std::move(arcs));
  if (!lattice) expectation_failed("valid compact path lattice", debug(lattice.error()));
  return std::move(lattice).value();
}

// Arcs on the longest path to the end node. Every child has a lower compact id than its
// parent, so one pass in id order finds each child's height before its parent needs it.
std::vector<std::uint64_t> compact_heights(const CompactNodes& nodes) {
  std::vector<std::uint64_t> height(nodes.size(), 0);
  for (std::uint64_t id = 0; id < nodes.size(); ++id) {
    std::uint64_t h = nodes.finals(id).empty() ? 0 : 1;
    for (const Child& c : nodes.children(id)) h = std::max(h, height[c.id] + 1);
    height[id] = h;
  }
  return height;
}

// Lattice numbers: the root first, then by height descending, then compact id, so that
// every arc goes from a lower to a higher number. The end node comes after them all.
// Every compact node is reachable from the root (each was made for a trie node below
// it), so all of them are numbered.
Lattice build_compact_lattice(const CompactNodes& nodes, std::uint64_t root) {
  const std::vector<std::uint64_t> height = compact_heights(nodes);
  std::vector<std::uint64_t> order(nodes.size());
  for (std::uint64_t id = 0; id < order.size(); ++id) order[id] = id;
  std::sort(order.begin(), order.end(), [&](std::uint64_t a, std::uint64_t b) {
    if ((a != root) != (b != root)) return a == root;
    if (height[a] != height[b]) return height[a] > height[b];
    return a < b;
  });
  std::vector<std::uint64_t> number(nodes.size());
  for (std::uint64_t p = 0; p < order.size(); ++p) number[order[p]] = p;

  const std::uint64_t end = nodes.size();
  std::vector<Arc> arcs;
  arcs.reserve(nodes.arc_count());
  for (std::uint64_t p = 0; p < order.size(); ++p) {
    for (Symbol s : nodes.finals(order[p])) arcs.push_back({p, end, s});
    for (const Child& c : nodes.children(order[p])) arcs.push_back({p, number[c.id], c.symbol});
  }
  return finished(end, std::move(arcs));
}

// One sequence: its trie is a chain in which no two nodes can merge, and the order puts
// every node at its depth, so the minimized lattice is the plain chain.
Lattice chain_lattice(Sequence s) {
  std::vector<Arc> arcs;
  arcs.reserve(s.size());
  for (std::uint64_t k = 0; k < s.size(); ++k) arcs.push_back({k, k + 1, s[k]});
  return finished(s.size(), std::move(arcs));
}

// For non-empty sequences; nothing when the lattice would have more than `max_nodes`
// nodes or the trie more than `max_trie_nodes`. The end node is the one lattice node
// that is no compact node.
template <class Paths>
std::optional<Lattice> compact_lattice(const Paths& paths, std::uint64_t max_nodes, std::uint64_t max_trie_nodes) {
  if (max_nodes == 0) return std::nullopt;
  if (paths.size() == 1) {
    if (paths[0].size() >= max_nodes || paths[0].size() > max_trie_nodes) return std::nullopt;
    return chain_lattice(paths[0]);
  }
  const SortedSequences sorted(paths);
  if (sorted.trie_nodes > max_trie_nodes) return std::nullopt;
  const std::uint64_t max_compact = max_nodes - 1;
  CompactNodes nodes(static_cast<std::size_t>(std::min<std::uint64_t>(sorted.trie_nodes, max_compact + 1)),
                     sorted.paths.size());
  const std::optional<std::uint64_t> root = minimize(sorted, nodes, max_compact);
  if (!root) return std::nullopt;
  return build_compact_lattice(nodes, *root);
}

template <class Paths>
Lattice compact_lattice(const Paths& paths) {
  constexpr std::uint64_t kAny = std::numeric_limits<std::uint64_t>::max();
  return *compact_lattice(paths, kAny, kAny);
}

Lattice expect_valid(Result<Lattice, LatticeError> lattice) {
  if (!lattice) expectation_failed("valid compact symbol path lattice", debug(lattice.error()));
  return std::move(lattice).value();
}

}  // namespace

Result<Lattice, LatticeError> Lattice::try_from_symbol_paths_compact(std::span<const std::vector<Symbol>> paths) {
  if (auto trivial = trivial_paths(paths)) return std::move(*trivial);
  return compact_lattice(paths);
}

Result<Lattice, LatticeError> Lattice::try_from_symbol_paths_compact(std::span<const std::span<const Symbol>> paths) {
  if (auto trivial = trivial_paths(paths)) return std::move(*trivial);
  return compact_lattice(paths);
}

Lattice Lattice::from_symbol_paths_compact(std::span<const std::vector<Symbol>> paths) {
  return expect_valid(try_from_symbol_paths_compact(paths));
}

Lattice Lattice::from_symbol_paths_compact(std::span<const std::span<const Symbol>> paths) {
  return expect_valid(try_from_symbol_paths_compact(paths));
}

std::optional<Lattice> Lattice::compact_within(std::span<const std::span<const Symbol>> paths,
                                               std::uint64_t max_nodes, std::uint64_t max_trie_nodes) {
  if (paths.empty() || std::any_of(paths.begin(), paths.end(), [](auto p) { return p.empty(); })) return std::nullopt;
  return compact_lattice(paths, max_nodes, max_trie_nodes);
}

}  // namespace vokta
