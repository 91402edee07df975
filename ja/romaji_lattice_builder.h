// The romaji lattice: every spelling of one or more unit sequences as start-to-end paths
// of one lattice, one character per arc. The steps of a sequence are laid side by side
// instead of multiplied out, so the lattice grows with the sum of the alternatives and no
// expansion bound applies.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/lattice.h"
#include "core/result.h"
#include "ja/ja_lattice_error.h"
#include "ja/romaji.h"

namespace vokta {

// One way through one step from one frontier state.
struct RomajiTransition {
  std::span<const Symbol> symbols;  // the alternative's characters
  std::uint64_t from_node = 0;
  LastVowel last_vowel = LastVowel::None;  // after the alternative
};

// A node reached after a step, and the last vowel of every path that reaches it.
struct FrontierState {
  std::uint64_t node = 0;
  LastVowel last_vowel = LastVowel::None;
};

// Arcs into the final node carry this `dst` until into_lattice knows the final node.
constexpr std::uint64_t kFinalNodePlaceholder = ~std::uint64_t{0};

class RomajiLatticeBuilder {
 public:
  // Adds every spelling of `units`, or nothing when a kana unit has no spellings.
  Result<Unit, JaLatticeError> add_units(std::span<const RomajiUnit> units);
  // The lattice of what was added: NoReadings for nothing; LatticeFailed when an empty
  // sequence was added beside a non-empty one.
  Result<Lattice, JaLatticeError> into_lattice() &&;

  // For each state in order, each of the step's alternatives from that state, in order.
  // `out` is cleared first.
  static void transitions(std::span<const FrontierState> frontier, const RomajiStep& step,
                          std::vector<RomajiTransition>& out);

  bool has_empty() const { return has_empty_; }
  bool has_nonempty() const { return has_nonempty_; }

 private:
  // Finds an arc equal to one already added. Only arcs that leave a frontier node are
  // looked up: the others leave a node made for their own chain. Only the start node is
  // the frontier of several steps (the first of every sequence); any other frontier node
  // is made by one step and left only by arcs of the next. So an arc from the start is
  // looked up among all arcs from the start, held in an open-addressing set, and any
  // other among the few arcs of its own step.
  class SeenEdges {
   public:
    void begin_step(const std::vector<Arc>& edges) { step_begin_ = edges.size(); }
    std::size_t step_begin() const { return step_begin_; }
    // Appends `arc` to `edges` unless an equal arc is there already.
    void add(std::vector<Arc>& edges, const Arc& arc);

   private:
    void add_from_start(std::vector<Arc>& edges, const Arc& arc);
    void grow(const std::vector<Arc>& edges);
    std::size_t step_begin_ = 0;
    std::vector<std::uint64_t> start_slots_;  // 0 is free, otherwise the arc index plus one
    std::size_t start_arcs_ = 0;
  };

  // Lays out one step from `frontier_`; the paths meet again in one node per last vowel,
  // or, for the last step, in the final node.
  void add_step(const RomajiStep& step, bool last);

  std::vector<Arc> edges_;
  std::uint64_t next_node_ = 1;  // node 0 is the shared start
  SeenEdges seen_edges_;
  bool has_empty_ = false;
  bool has_nonempty_ = false;
  std::vector<std::pair<std::size_t, std::size_t>> final_arcs_;  // the arcs of each last step
  // Reused by every add_units.
  RomajiSteps step_;  // the step being laid out
  std::vector<FrontierState> frontier_;
  std::vector<RomajiTransition> transitions_;
};

// Text and how to cut it; one input is the concatenation of its pieces' units.
using RomajiSegmentedInput = std::vector<std::pair<std::string, RomajiSegmentMode>>;

// The lattice of every reading that can be romanized (cut strictly); the others are
// skipped. None when no reading could be used.
Result<std::optional<Lattice>, JaLatticeError> romaji_lattice_from_supported_readings(
    std::span<const std::string> readings);
// The same over segmented inputs; an input any piece of which cannot be romanized is
// skipped as a whole.
Result<std::optional<Lattice>, JaLatticeError> romaji_lattice_from_supported_segmented_readings(
    std::span<const RomajiSegmentedInput> inputs);

}  // namespace vokta
