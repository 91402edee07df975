// The reading lattice: a DAG whose start-to-end paths spell a set of readings, one
// symbol per arc. Every lattice passes through `from_edges`, so a Lattice always holds
// start <= end < node_count and src < dst < node_count for every arc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/utf8.h"

namespace vokta {

struct Arc {
  std::uint64_t src = 0;
  std::uint64_t dst = 0;
  std::uint32_t symbol = 0;

  friend bool operator==(const Arc&, const Arc&) = default;
};

enum class LatticeErrorKind { Empty, MixedEmptyAndNonEmptyPaths, InvalidNode, InvalidArcOrder, InvalidEndpoint };

// Fields by kind: InvalidNode {a: node, b: node_count}; InvalidArcOrder {a: src, b: dst};
// InvalidEndpoint {a: start, b: end}; none for the other two.
struct LatticeError {
  LatticeErrorKind kind = LatticeErrorKind::Empty;
  std::uint64_t a = 0;
  std::uint64_t b = 0;

  friend bool operator==(const LatticeError&, const LatticeError&) = default;
};

std::string display(const LatticeError& e);  // "node 5 is outside 0..3"
std::string debug(const LatticeError& e);    // "InvalidNode { node: 5, node_count: 3 }"

// The arcs of one node: its arc indices resolved against the lattice's arc list.
class ArcsView {
 public:
  class iterator {
   public:
    using value_type = Arc;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const Arc* arcs, const std::uint64_t* index) : arcs_(arcs), index_(index) {}
    const Arc& operator*() const { return arcs_[*index_]; }
    const Arc* operator->() const { return &arcs_[*index_]; }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++index_;
      return old;
    }
    friend bool operator==(const iterator& l, const iterator& r) { return l.index_ == r.index_; }

   private:
    const Arc* arcs_ = nullptr;
    const std::uint64_t* index_ = nullptr;
  };

  ArcsView(const Arc* arcs, std::span<const std::uint64_t> indices) : arcs_(arcs), indices_(indices) {}
  iterator begin() const { return {arcs_, indices_.data()}; }
  iterator end() const { return {arcs_, indices_.data() + indices_.size()}; }
  std::size_t size() const { return indices_.size(); }
  bool empty() const { return indices_.empty(); }
  const Arc& operator[](std::size_t k) const { return arcs_[indices_[k]]; }

 private:
  const Arc* arcs_;
  std::span<const std::uint64_t> indices_;
};

class Lattice {
 public:
  // The one validating constructor. Checks, first failure wins: node_count 0, the
  // endpoints, then every arc in list order (src range, dst range, src < dst).
  static Result<Lattice, LatticeError> from_edges(std::uint64_t node_count, std::uint64_t start, std::uint64_t end,
                                                  std::vector<Arc> arcs);
  // One chain per path between a shared start 0 and a shared end; nothing is shared
  // and duplicates are kept. One empty path gives the one-node lattice.
  static Result<Lattice, LatticeError> try_from_symbol_paths(std::span<const std::vector<Symbol>> paths);
  // As above, each string read as its Unicode scalar values.
  static Result<Lattice, LatticeError> try_from_paths(std::span<const std::string> paths);
  // For paths known not to mix empty and non-empty ones; stops with an expectation otherwise.
  static Lattice from_paths(std::span<const std::string> paths);
  // The minimized lattice of the distinct sequences: shared prefixes and suffixes, a
  // fixed node numbering and arc order (compact_lattice.cpp).
  static Result<Lattice, LatticeError> try_from_symbol_paths_compact(std::span<const std::vector<Symbol>> paths);
  static Lattice from_symbol_paths_compact(std::span<const std::vector<Symbol>> paths);
  // The same over views, e.g. into one buffer that holds every sequence.
  static Result<Lattice, LatticeError> try_from_symbol_paths_compact(std::span<const std::span<const Symbol>> paths);
  static Lattice from_symbol_paths_compact(std::span<const std::span<const Symbol>> paths);
  // The same lattice, or nothing when it would have more than `max_nodes` nodes or its
  // build would walk a trie of more than `max_trie_nodes` nodes (the trie of the shared
  // prefixes, whose size is the build's work). Both are known early: the trie's size
  // once the sequences are ordered, and a lattice too large as soon as that many nodes
  // are made. For at least one sequence and no empty one (nothing otherwise).
  static std::optional<Lattice> compact_within(std::span<const std::span<const Symbol>> paths,
                                               std::uint64_t max_nodes, std::uint64_t max_trie_nodes);

  std::uint64_t node_count() const { return node_count_; }
  std::uint64_t start() const { return start_; }
  std::uint64_t end() const { return end_; }
  std::span<const Arc> arcs() const { return arcs_; }

  // Arc indices entering / leaving `node`, ascending. A node outside the lattice stops
  // with an expectation.
  std::span<const std::uint64_t> incoming(std::uint64_t node) const;
  std::span<const std::uint64_t> outgoing(std::uint64_t node) const;
  // The same, resolved to arcs.
  ArcsView incoming_arcs(std::uint64_t node) const { return {arcs_.data(), incoming(node)}; }
  ArcsView outgoing_arcs(std::uint64_t node) const { return {arcs_.data(), outgoing(node)}; }

 private:
  // Adjacency per direction: the arc indices of node n are index[offset[n] .. offset[n + 1]).
  struct Adjacency {
    std::vector<std::uint64_t> offset;
    std::vector<std::uint64_t> index;
  };

  Lattice() = default;
  // The empty-path rules of every path builder: nothing when the paths need a real
  // build, else the one-node lattice or the error.
  template <class Path>
  static std::optional<Result<Lattice, LatticeError>> trivial_paths(std::span<const Path> paths) {
    if (paths.empty()) return Err{LatticeError{LatticeErrorKind::Empty}};
    if (paths.size() == 1 && paths[0].empty()) return from_edges(1, 0, 0, {});
    for (const auto& path : paths) {
      if (path.empty()) return Err{LatticeError{LatticeErrorKind::MixedEmptyAndNonEmptyPaths}};
    }
    return std::nullopt;
  }
  static Adjacency index_by(const std::vector<Arc>& arcs, std::uint64_t node_count, std::uint64_t Arc::*node);
  std::span<const std::uint64_t> adjacent(const Adjacency& adjacency, std::uint64_t node) const;

  std::vector<Arc> arcs_;
  Adjacency incoming_;
  Adjacency outgoing_;
  std::uint64_t node_count_ = 0;
  std::uint64_t start_ = 0;
  std::uint64_t end_ = 0;
};

}  // namespace vokta
