// The minimized path lattice: a trie shares prefixes, merging trie nodes that spell the
// same endings shares suffixes. Numbering and arc order depend only on the set of
// sequences. Every walk is iterative, so a long sequence cannot exhaust the stack.
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "core/expect.h"
#include "core/lattice.h"

namespace vokta {

namespace {

struct TrieNode {
  std::map<Symbol, std::size_t> children;
  std::set<Symbol> finals;  // each ends a sequence here: an arc to the end node
};

// A node of the minimized graph; its two lists are also its signature.
struct CompactNode {
  std::vector<Symbol> finals;                              // ascending
  std::vector<std::pair<Symbol, std::uint64_t>> children;  // (symbol, compact id), ascending symbol

  friend bool operator==(const CompactNode&, const CompactNode&) = default;
};

struct SignatureHash {
  std::size_t operator()(const CompactNode& node) const {
    std::uint64_t h = 0xCBF2'9CE4'8422'2325;
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x1000'0000'01B3; };
    for (Symbol s : node.finals) mix(s);
    mix(~std::uint64_t{0});
    for (const auto& [symbol, id] : node.children) {
      mix(symbol);
      mix(id);
    }
    return static_cast<std::size_t>(h);
  }
};

class CompactMinimizer {
 public:
  explicit CompactMinimizer(std::vector<TrieNode> trie_nodes)
      : trie_nodes_(std::move(trie_nodes)), memo_(trie_nodes_.size(), kUnknown) {}

  // Compact ids number the distinct nodes in post-order: children before their parent,
  // siblings by ascending symbol.
  std::uint64_t compact_trie_node(std::size_t root);
  std::vector<CompactNode> take_nodes() && { return std::move(compact_nodes_); }

 private:
  static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
  struct Frame {
    std::size_t trie;
    std::map<Symbol, std::size_t>::const_iterator next;  // the child to minimize next
    std::vector<std::pair<Symbol, std::uint64_t>> children;
  };

  Frame frame(std::size_t t) const { return {t, trie_nodes_[t].children.begin(), {}}; }
  std::uint64_t intern(std::size_t t, std::vector<std::pair<Symbol, std::uint64_t>> children);

  std::vector<TrieNode> trie_nodes_;
  std::vector<CompactNode> compact_nodes_;
  std::vector<std::uint64_t> memo_;  // trie index -> compact id
  std::unordered_map<CompactNode, std::uint64_t, SignatureHash> signatures_;
};

std::uint64_t CompactMinimizer::compact_trie_node(std::size_t root) {
  if (memo_[root] != kUnknown) return memo_[root];
  std::vector<Frame> stack;
  stack.push_back(frame(root));
  while (true) {
    Frame& top = stack.back();
    if (top.next != trie_nodes_[top.trie].children.end()) {
      const std::size_t child = top.next->second;
      if (memo_[child] == kUnknown) {
        stack.push_back(frame(child));
        continue;
      }
      top.children.emplace_back(top.next->first, memo_[child]);
      ++top.next;
      continue;
    }
    const std::uint64_t id = intern(top.trie, std::move(top.children));
    stack.pop_back();
    if (stack.empty()) return id;
  }
}

// Steps after the children: an existing node with the same finals and children spells
// the same endings and is reused.
std::uint64_t CompactMinimizer::intern(std::size_t t, std::vector<std::pair<Symbol, std::uint64_t>> children) {
  const auto& finals = trie_nodes_[t].finals;
  CompactNode node{{finals.begin(), finals.end()}, std::move(children)};
  auto [it, fresh] = signatures_.try_emplace(node, compact_nodes_.size());
  if (fresh) compact_nodes_.push_back(std::move(node));
  memo_[t] = it->second;
  return it->second;
}

// Arcs on the longest path to the end node. Every child has a lower compact id than its
// parent, so one pass in id order finds each child's height before its parent needs it.
std::vector<std::uint64_t> compact_heights(const std::vector<CompactNode>& nodes) {
  std::vector<std::uint64_t> height(nodes.size(), 0);
  for (std::size_t id = 0; id < nodes.size(); ++id) {
    std::uint64_t h = nodes[id].finals.empty() ? 0 : 1;
    for (const auto& [symbol, child] : nodes[id].children) h = std::max(h, height[child] + 1);
    height[id] = h;
  }
  return height;
}

// Lattice numbers: the root first, then by height descending, then compact id, so that
// every arc goes from a lower to a higher number. The end node comes after them all.
// Every compact node is reachable from the root (each was made for a trie node below
// it), so all of them are numbered.
Lattice build_compact_lattice(const std::vector<CompactNode>& nodes, std::uint64_t root) {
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
  for (std::uint64_t p = 0; p < order.size(); ++p) {
    const CompactNode& node = nodes[order[p]];
    for (Symbol s : node.finals) arcs.push_back({p, end, s});
    for (const auto& [s, child] : node.children) arcs.push_back({p, number[child], s});
  }
  auto lattice = Lattice::from_edges(end + 1, 0, end, std::move(arcs));
  if (!lattice) expectation_failed("valid compact path lattice", debug(lattice.error()));
  return std::move(lattice).value();
}

class CompactPathBuilder {
 public:
  void insert(std::span<const Symbol> sequence);
  Lattice into_lattice() &&;

 private:
  std::vector<TrieNode> nodes_;  // the root is 0; indices follow creation
};

void CompactPathBuilder::insert(std::span<const Symbol> sequence) {
  if (nodes_.empty()) nodes_.emplace_back();
  if (sequence.empty()) return;
  std::size_t at = 0;
  for (Symbol s : sequence.first(sequence.size() - 1)) {
    const auto it = nodes_[at].children.find(s);
    if (it != nodes_[at].children.end()) {
      at = it->second;
      continue;
    }
    const std::size_t fresh = nodes_.size();
    nodes_[at].children.emplace(s, fresh);
    nodes_.emplace_back();
    at = fresh;
  }
  nodes_[at].finals.insert(sequence.back());
}

Lattice CompactPathBuilder::into_lattice() && {
  if (nodes_.empty()) nodes_.emplace_back();
  CompactMinimizer minimizer(std::move(nodes_));
  const std::uint64_t root = minimizer.compact_trie_node(0);
  return build_compact_lattice(std::move(minimizer).take_nodes(), root);
}

}  // namespace

Result<Lattice, LatticeError> Lattice::try_from_symbol_paths_compact(std::span<const std::vector<Symbol>> paths) {
  if (auto trivial = trivial_paths(paths)) return std::move(*trivial);
  CompactPathBuilder builder;
  for (const auto& path : paths) builder.insert(path);
  return std::move(builder).into_lattice();
}

Lattice Lattice::from_symbol_paths_compact(std::span<const std::vector<Symbol>> paths) {
  auto lattice = try_from_symbol_paths_compact(paths);
  if (!lattice) expectation_failed("valid compact symbol path lattice", debug(lattice.error()));
  return std::move(lattice).value();
}

}  // namespace vokta
