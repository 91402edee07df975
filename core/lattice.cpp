/*
 * Builds lattices from arc lists or from paths and answers which arcs enter or leave a node.
 * String paths become symbol paths, symbol paths become one chain of arcs each, and the chains end
 * in the same validating step as a caller's own arcs. That step also fills two index tables, one
 * per direction, which the lookups slice without copying. The tables store positions in the arc
 * list, so that list must keep its order afterwards.
 */
#include "core/lattice.h"

#include <algorithm>
#include <optional>

#include "core/expect.h"

namespace vokta {

namespace {

std::string two_fields(const char* name, const char* a_name, std::uint64_t a, const char* b_name, std::uint64_t b) {
  return std::string(name) + " { " + a_name + ": " + std::to_string(a) + ", " + b_name + ": " + std::to_string(b) +
         " }";
}

// The first bad arc in list order, if any.
std::optional<LatticeError> check_arcs(const std::vector<Arc>& arcs, std::uint64_t node_count) {
  for (const Arc& arc : arcs) {
    if (arc.src >= node_count) return LatticeError{LatticeErrorKind::InvalidNode, arc.src, node_count};
    if (arc.dst >= node_count) return LatticeError{LatticeErrorKind::InvalidNode, arc.dst, node_count};
    // Equality counts as a violation too, so a self-loop such as 2->2 is refused; with src below
    // dst everywhere, no cycle can form.
    if (arc.src >= arc.dst) return LatticeError{LatticeErrorKind::InvalidArcOrder, arc.src, arc.dst};
  }
  return std::nullopt;
}

}  // namespace

std::string display(const LatticeError& e) {
  switch (e.kind) {
    case LatticeErrorKind::Empty:
      return "lattice must contain at least one node";
    case LatticeErrorKind::MixedEmptyAndNonEmptyPaths:
      return "mixed empty and non-empty paths need epsilon arcs, which vokta-core does not model yet";
    case LatticeErrorKind::InvalidNode:
      return "node " + std::to_string(e.a) + " is outside 0.." + std::to_string(e.b);
    case LatticeErrorKind::InvalidArcOrder:
      return "arc " + std::to_string(e.a) + "->" + std::to_string(e.b) + " violates topological node order";
    case LatticeErrorKind::InvalidEndpoint:
      return "invalid endpoints start=" + std::to_string(e.a) + ", end=" + std::to_string(e.b);
  }
  return {};
}

std::string debug(const LatticeError& e) {
  switch (e.kind) {
    case LatticeErrorKind::Empty:
      return "Empty";
    case LatticeErrorKind::MixedEmptyAndNonEmptyPaths:
      return "MixedEmptyAndNonEmptyPaths";
    case LatticeErrorKind::InvalidNode:
      return two_fields("InvalidNode", "node", e.a, "node_count", e.b);
    case LatticeErrorKind::InvalidArcOrder:
      return two_fields("InvalidArcOrder", "src", e.a, "dst", e.b);
    case LatticeErrorKind::InvalidEndpoint:
      return two_fields("InvalidEndpoint", "start", e.a, "end", e.b);
  }
  return {};
}

Result<Lattice, LatticeError> Lattice::from_edges(std::uint64_t node_count, std::uint64_t start, std::uint64_t end,
                                                  std::vector<Arc> arcs) {
  if (node_count == 0) return Err{LatticeError{LatticeErrorKind::Empty}};
  // start may equal end, which is how the one-node lattice passes as (1, 0, 0).
  if (start > end || start >= node_count || end >= node_count) {
    return Err{LatticeError{LatticeErrorKind::InvalidEndpoint, start, end}};
  }
  // Validating every arc before indexing reports the same first error as checking while
  // indexing, and nothing is allocated for a lattice that is refused.
  if (auto error = check_arcs(arcs, node_count)) return Err{*error};
  Lattice lattice;
  lattice.incoming_ = index_by(arcs, node_count, &Arc::dst);
  lattice.outgoing_ = index_by(arcs, node_count, &Arc::src);
  // The move has to follow both index_by calls, since each of them still reads the list.
  lattice.arcs_ = std::move(arcs);
  lattice.node_count_ = node_count;
  lattice.start_ = start;
  lattice.end_ = end;
  return lattice;
}

// A counting sort by node; being stable, it keeps each node's arcs in ascending order.
Lattice::Adjacency Lattice::index_by(const std::vector<Arc>& arcs, std::uint64_t node_count, std::uint64_t Arc::*node) {
  Adjacency adjacency;
  // node_count + 1 could wrap; a count beyond what a vector holds throws instead.
  adjacency.offset.assign(node_count, 0);
  adjacency.offset.push_back(0);
  // Counts go one slot to the right, so that the running sum turns them into starts: destinations
  // 2, 1, 2 over three nodes give 0, 0, 1, 2 and then 0, 0, 1, 3.
  for (const Arc& arc : arcs) ++adjacency.offset[arc.*node + 1];
  for (std::uint64_t n = 0; n < node_count; ++n) adjacency.offset[n + 1] += adjacency.offset[n];
  adjacency.index.resize(arcs.size());
  // Each node's start serves as its cursor, which leaves it at the next node's start; one
  // shift puts the starts back.
  std::vector<std::uint64_t>& offset = adjacency.offset;
  for (std::uint64_t k = 0; k < arcs.size(); ++k) adjacency.index[offset[arcs[k].*node]++] = k;
  // Continuing that example, placement leaves 0, 1, 3, 3 and the shift restores 0, 0, 1, 3.
  // Copying backward is needed because the ranges overlap.
  std::copy_backward(offset.begin(), offset.end() - 1, offset.end());
  offset[0] = 0;
  return adjacency;
}

std::span<const std::uint64_t> Lattice::adjacent(const Adjacency& adjacency, std::uint64_t node) const {
  // offset has node_count_ + 1 entries, so this check also keeps the node + 1 read below in range
  // for the last node.
  if (node >= node_count_) expectation_failed("node should be inside lattice");
  const std::uint64_t* first = adjacency.index.data() + adjacency.offset[node];
  return {first, first + (adjacency.offset[node + 1] - adjacency.offset[node])};
}

std::span<const std::uint64_t> Lattice::incoming(std::uint64_t node) const { return adjacent(incoming_, node); }
std::span<const std::uint64_t> Lattice::outgoing(std::uint64_t node) const { return adjacent(outgoing_, node); }

Result<Lattice, LatticeError> Lattice::try_from_symbol_paths(std::span<const std::vector<Symbol>> paths) {
  // Once past this, there is at least one path and none is empty, so size() - 1 below cannot wrap.
  if (auto trivial = trivial_paths(paths)) return std::move(*trivial);
  std::uint64_t inner = 0;  // T: the intermediate nodes of all chains
  std::uint64_t arc_count = 0;
  for (const auto& path : paths) {
    inner += path.size() - 1;
    arc_count += path.size();
  }
  // The end takes the highest number, after all inner nodes, so every arc runs upward as
  // from_edges requires. Paths ab and c give one inner node, end 2 and arcs 0->1, 1->2, 0->2.
  const std::uint64_t end = inner + 1;
  std::vector<Arc> arcs;
  arcs.reserve(arc_count);
  std::uint64_t next_inner = 1;
  for (const auto& path : paths) {
    std::uint64_t at = 0;
    for (std::size_t k = 0; k < path.size(); ++k) {
      const std::uint64_t to = k + 1 == path.size() ? end : next_inner++;
      arcs.push_back({at, to, path[k]});
      at = to;
    }
  }
  return from_edges(inner + 2, 0, end, std::move(arcs));
}

Result<Lattice, LatticeError> Lattice::try_from_paths(std::span<const std::string> paths) {
  std::vector<std::vector<Symbol>> symbol_paths;
  symbol_paths.reserve(paths.size());
  for (const auto& path : paths) symbol_paths.push_back(to_symbols(path));
  return try_from_symbol_paths(symbol_paths);
}

Lattice Lattice::from_paths(std::span<const std::string> paths) {
  auto lattice = try_from_paths(paths);
  // An empty list of paths stops here as well, with the text "valid string path lattice: Empty".
  if (!lattice) expectation_failed("valid string path lattice", debug(lattice.error()));
  return std::move(lattice).value();
}

}  // namespace vokta
