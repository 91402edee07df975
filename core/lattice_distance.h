// Edit distances between two reading lattices: the smallest Levenshtein or restricted
// Damerau distance between any start-to-end path of the one and any of the other,
// computed over node pairs. Exact, bounded by a cutoff, or as a threshold test; every
// form refuses tables of more than MAX_DISTANCE_CELLS node pairs before any work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/distance_error.h"
#include "core/lattice.h"
#include "core/result.h"

namespace vokta {

// The value of a node pair that no alignment reaches.
inline constexpr std::uint64_t DISTANCE_INFINITY = 0x3FFF'FFFF'FFFF'FFFF;

// The refusal every form starts with: a node-pair table above MAX_DISTANCE_CELLS, or
// one whose size does not fit in 64 bits.
std::optional<DistanceError> check_distance_cells(std::uint64_t left_nodes, std::uint64_t right_nodes);

// Scratch space of the lattice distances, for one caller at a time. Keeps its capacity,
// so comparisons of lattices no larger than earlier ones allocate nothing.
class DistanceWorkspace {
 public:
  Result<std::uint64_t, DistanceError> try_distance(const Lattice& left, const Lattice& right);
  Result<std::uint64_t, DistanceError> try_damerau_distance(const Lattice& left, const Lattice& right);
  // (within, value): within exactly when the distance is at most k; value is then the
  // exact distance, else DISTANCE_INFINITY.
  Result<std::pair<bool, std::uint64_t>, DistanceError> try_distance_with_cutoff(const Lattice& left,
                                                                                 const Lattice& right, std::uint64_t k);
  Result<std::pair<bool, std::uint64_t>, DistanceError> try_damerau_distance_with_cutoff(const Lattice& left,
                                                                                         const Lattice& right,
                                                                                         std::uint64_t k);

 private:
  // For the nodes of a start..end range, what enters each from inside the range: single
  // arcs (src, value = symbol) or two-arc paths (src of the first arc, value = first
  // symbol << 32 | second symbol). Entries of node n are [offset[n], offset[n + 1]);
  // nodes are counted from the range's start.
  struct Entering {
    std::vector<std::size_t> offset;
    std::vector<std::uint32_t> src;
    std::vector<std::uint64_t> value;
    void build(const Lattice& lattice, bool pairs);
  };
  // A right two-arc path y1 y2 into `column`, keyed by y2.symbol << 32 | y1.symbol.
  struct Swap {
    std::uint64_t key;
    std::uint32_t column;
    std::uint32_t src;
  };

  // First-in-first-out queue of node pairs on a ring that only grows.
  class PairQueue {
   public:
    void clear() { head_ = size_ = 0; }
    bool empty() const { return size_ == 0; }
    void push(std::uint64_t i, std::uint64_t j);
    std::pair<std::uint64_t, std::uint64_t> pop();

   private:
    std::vector<std::uint64_t> ring_;  // (i << 32) | j; capacity a power of two
    std::size_t head_ = 0;
    std::size_t size_ = 0;
  };

  template <bool Damerau>
  std::uint64_t full(const Lattice& left, const Lattice& right);
  void build_swaps(const Lattice& right);
  void transpositions(std::size_t i, std::uint64_t* cur, std::size_t width);
  template <bool Damerau, bool StopAtEnd>
  bool search(const Lattice& left, const Lattice& right, std::uint64_t k);
  template <bool Damerau>
  std::pair<bool, std::uint64_t> bounded(const Lattice& left, const Lattice& right, std::uint64_t k);
  template <bool Damerau>
  static bool within(const Lattice& left, const Lattice& right, std::uint64_t k);
  friend Result<bool, DistanceError> try_within_distance(const Lattice&, const Lattice&, std::uint64_t);
  friend Result<bool, DistanceError> try_within_damerau_distance(const Lattice&, const Lattice&, std::uint64_t);

  std::vector<std::uint64_t> matrix_;
  std::vector<std::uint8_t> queued_;
  PairQueue queue_;
  Entering left_arcs_, right_arcs_, left_pairs_;
  std::vector<Swap> swaps_;                 // sorted by key
  std::vector<const std::uint64_t*> rows_;  // per row: the matrix rows its entering arcs come from
};

// True when the distance is at most k; stops as soon as the end pair is reached.
Result<bool, DistanceError> try_within_distance(const Lattice& left, const Lattice& right, std::uint64_t k);
Result<bool, DistanceError> try_within_damerau_distance(const Lattice& left, const Lattice& right, std::uint64_t k);

}  // namespace vokta
