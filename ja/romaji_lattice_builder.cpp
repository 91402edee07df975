/*
 * Lays the romaji spellings of unit sequences out as arcs of one lattice. Each sequence is turned
 * into steps one by one: a step's alternatives are combined with the frontier left by the step
 * before, written as chains of arcs, and joined again in the nodes that form the next frontier.
 * All sequences leave node 0 and share one final node, whose number is known only when
 * into_lattice consumes the builder, so every add_units call must come before it. The functions at
 * the end cut text into units and feed them to one builder.
 */
#include "ja/romaji_lattice_builder.h"

#include <algorithm>
#include <array>

#include "ja/romaji_variant_table.h"

namespace vokta {
namespace {

// What a producer of several readings skips: text that simply cannot be romanized.
bool is_unreadable(const JaLatticeError& e) {
  // Any other kind of error ends the caller's whole run instead of dropping one reading.
  return e.kind == JaLatticeErrorKind::UnsupportedCharacter || e.kind == JaLatticeErrorKind::MissingVariant;
}

Result<std::optional<Lattice>, JaLatticeError> optional_lattice(RomajiLatticeBuilder&& builder) {
  // Tested before into_lattice, which would report the same state as an error.
  if (!builder.has_empty() && !builder.has_nonempty()) return std::optional<Lattice>{};
  auto lattice = std::move(builder).into_lattice();
  if (!lattice) return Err{std::move(lattice).error()};
  return std::optional<Lattice>{std::move(lattice).value()};
}

// The source is left out because only arcs from node 0 are hashed. The last shift folds high bits
// into the low ones that the slot mask keeps.
std::size_t arc_hash(const Arc& arc) {
  std::uint64_t h = (arc.dst + 0x632BE59BD9B4E019ull) * 0x9E3779B97F4A7C15ull;
  h ^= arc.symbol * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

void RomajiLatticeBuilder::SeenEdges::add(std::vector<Arc>& edges, const Arc& arc) {
  if (arc.src == 0) return add_from_start(edges, arc);
  if (std::find(edges.begin() + static_cast<std::ptrdiff_t>(step_begin_), edges.end(), arc) == edges.end()) {
    edges.push_back(arc);
  }
}

void RomajiLatticeBuilder::SeenEdges::add_from_start(std::vector<Arc>& edges, const Arc& arc) {
  // At most half the slots are ever taken, so the probe below always meets a free one. Of 16 slots
  // 8 can be used; the next call doubles the table.
  if (2 * (start_arcs_ + 1) > start_slots_.size()) grow(edges);
  const std::size_t mask = start_slots_.size() - 1;
  for (std::size_t s = arc_hash(arc) & mask;; s = (s + 1) & mask) {
    if (start_slots_[s] == 0) {
      edges.push_back(arc);
      start_slots_[s] = edges.size();
      ++start_arcs_;
      return;
    }
    if (edges[start_slots_[s] - 1] == arc) return;
  }
}

void RomajiLatticeBuilder::SeenEdges::grow(const std::vector<Arc>& edges) {
  std::vector<std::uint64_t> held;
  held.reserve(start_arcs_);
  for (std::uint64_t index : start_slots_) {
    if (index != 0) held.push_back(index);
  }
  // The size stays a power of two (16, 32, 64), as the masks require. Held arcs are already
  // distinct, so they are placed again without comparison.
  start_slots_.assign(start_slots_.empty() ? 16 : 2 * start_slots_.size(), 0);
  const std::size_t mask = start_slots_.size() - 1;
  for (std::uint64_t index : held) {
    std::size_t s = arc_hash(edges[index - 1]) & mask;
    while (start_slots_[s] != 0) s = (s + 1) & mask;
    start_slots_[s] = index;
  }
}

void RomajiLatticeBuilder::transitions(std::span<const FrontierState> frontier, const RomajiStep& step,
                                       std::vector<RomajiTransition>& out) {
  out.clear();
  for (const FrontierState& state : frontier) {
    if (step.kind() == RomajiStepKind::LongVowel) {
      const std::span<const Symbol> alternatives = long_vowel_alternatives(state.last_vowel);
      for (std::size_t a = 0; a < alternatives.size(); ++a) {
        const std::span<const Symbol> symbols = alternatives.subspan(a, 1);
        out.push_back({symbols, state.node, last_vowel_after(symbols, state.last_vowel)});
      }
    } else {
      for (std::size_t a = 0; a < step.size(); ++a) {
        const LastVowel own = step.vowel(a);
        // An alternative without a vowel of its own passes on the one before it, which a later
        // long vowel may need.
        out.push_back({step[a], state.node, own == LastVowel::None ? state.last_vowel : own});
      }
    }
  }
}

// Counts first, so that end nodes can be numbered before any arc is written. If "si", "shi" and
// "ci" leave node 0 and share a last vowel, with next_node_ at 1, they need 1 + 2 + 1 = 4
// intermediate nodes, 1 to 4. They meet in node 5, and next_node_ becomes 6.
void RomajiLatticeBuilder::add_step(const RomajiStep& step, bool last) {
  transitions(frontier_, step, transitions_);
  std::uint64_t intermediate = 0;
  std::array<bool, kLastVowelCount> reached{};
  for (const RomajiTransition& t : transitions_) {
    // The guard keeps size() - 1 from wrapping for an empty alternative.
    if (!t.symbols.empty()) intermediate += t.symbols.size() - 1;
    reached[static_cast<std::size_t>(t.last_vowel)] = true;
  }
  seen_edges_.begin_step(edges_);
  // The end node of each vowel reached, after the intermediate nodes, in vowel order.
  std::array<std::uint64_t, kLastVowelCount> end_node{};
  std::uint64_t vowels = 0;
  for (std::size_t v = 0; v < kLastVowelCount; ++v) {
    if (!reached[v]) continue;
    end_node[v] = last ? kFinalNodePlaceholder : next_node_ + intermediate + vowels;
    ++vowels;
  }
  std::uint64_t node = next_node_;
  for (const RomajiTransition& t : transitions_) {
    std::uint64_t src = t.from_node;
    for (std::size_t j = 0; j < t.symbols.size(); ++j) {
      const std::uint64_t dst = j + 1 == t.symbols.size() ? end_node[static_cast<std::size_t>(t.last_vowel)] : node++;
      // Past the first arc the chain leaves a node it has just made: no earlier arc can equal it.
      if (j == 0) {
        // Only a one-symbol alternative can repeat an arc, since a longer one first enters a new
        // node. A last step "i" from the start, added twice, gives the same arc into the
        // placeholder, and the second is dropped.
        seen_edges_.add(edges_, Arc{src, dst, t.symbols[j]});
      } else {
        edges_.push_back(Arc{src, dst, t.symbols[j]});
      }
      src = dst;
    }
  }
  if (last) {
    // Remembers the range so that into_lattice need not search every arc. The placeholder uses up
    // no number, so only intermediate nodes are counted.
    final_arcs_.push_back({seen_edges_.step_begin(), edges_.size()});
    next_node_ += intermediate;
    return;
  }
  next_node_ += intermediate + vowels;
  frontier_.clear();
  for (std::size_t v = 0; v < kLastVowelCount; ++v) {
    if (reached[v]) frontier_.push_back({end_node[v], static_cast<LastVowel>(v)});
  }
}

Result<Unit, JaLatticeError> RomajiLatticeBuilder::add_units(std::span<const RomajiUnit> units) {
  // Checked first, so that the steps can be laid out one by one as they are made.
  if (auto valid = validate_romaji_units(units); !valid) return Err{std::move(valid).error()};
  if (units.empty()) {
    has_empty_ = true;
    return Unit{};
  }
  has_nonempty_ = true;
  // Kana text makes about three arcs a unit; room for four saves most regrowth of a long
  // lattice, whose untouched room costs nothing.
  if (const std::size_t wanted = edges_.size() + 4 * units.size(); wanted > edges_.capacity()) {
    // Taking at least double the capacity keeps many short sequences from reallocating each time.
    edges_.reserve(std::max(wanted, 2 * edges_.capacity()));
  }
  frontier_.assign(1, FrontierState{0, LastVowel::None});
  for (std::size_t i = 0; i < units.size();) {
    step_.clear();
    auto used = append_romaji_step(units, i, step_);
    if (!used) return Err{std::move(used).error()};
    i += *used;
    // The index has already moved past the units used, so reaching the end marks the last step.
    add_step(step_[0], i == units.size());
  }
  return Unit{};
}

Result<Lattice, JaLatticeError> RomajiLatticeBuilder::into_lattice() && {
  if (has_empty_ && has_nonempty_) {
    return Err{JaLatticeError::lattice_failed(LatticeError{LatticeErrorKind::MixedEmptyAndNonEmptyPaths})};
  }
  if (!has_empty_ && !has_nonempty_) return Err{JaLatticeError::no_readings()};
  // The final node takes the next free number, above all others, so every arc leads to a higher
  // node. With only empty sequences, the start is also the final node and there are no arcs.
  const std::uint64_t final_node = has_nonempty_ ? next_node_ : 0;
  for (const auto& [begin, end] : final_arcs_) {
    for (std::size_t k = begin; k < end; ++k) {
      // The range also holds arcs inside chains, whose targets are already real nodes.
      if (edges_[k].dst == kFinalNodePlaceholder) edges_[k].dst = final_node;
    }
  }
  auto lattice = Lattice::from_edges(final_node + 1, 0, final_node, std::move(edges_));
  if (!lattice) return Err{JaLatticeError::lattice_failed(lattice.error())};
  return std::move(lattice).value();
}

Result<Lattice, JaLatticeError> RomajiVariantTable::build_lattice(std::string_view text) {
  auto units = segment(text, false);
  if (!units) return Err{std::move(units).error()};
  RomajiLatticeBuilder builder;
  // With a single text nothing is skipped: unreadable text is an error for the caller.
  if (auto added = builder.add_units(*units); !added) return Err{std::move(added).error()};
  return std::move(builder).into_lattice();
}

Result<std::optional<Lattice>, JaLatticeError> romaji_lattice_from_supported_readings(
    std::span<const std::string> readings) {
  RomajiLatticeBuilder builder;
  std::vector<RomajiUnit> units;
  for (const std::string& reading : readings) {
    units.clear();
    auto added = append_segment(reading, true, units);
    // Reached only when the whole reading was cut, so units from a partial cut never enter the
    // builder.
    if (added) added = builder.add_units(units);
    if (!added && !is_unreadable(added.error())) return Err{std::move(added).error()};
  }
  return optional_lattice(std::move(builder));
}

Result<std::optional<Lattice>, JaLatticeError> romaji_lattice_from_supported_segmented_readings(
    std::span<const RomajiSegmentedInput> inputs) {
  RomajiLatticeBuilder builder;
  std::vector<RomajiUnit> units;
  for (const RomajiSegmentedInput& input : inputs) {
    units.clear();
    // An input without pieces stays a success and is added as an empty sequence.
    Result<Unit, JaLatticeError> added = Unit{};
    for (const auto& [text, mode] : input) {
      added = append_segment(text, mode == RomajiSegmentMode::Reading, units);
      // Stops here because the next piece would overwrite the error.
      if (!added) break;
    }
    if (added) added = builder.add_units(units);
    if (!added && !is_unreadable(added.error())) return Err{std::move(added).error()};
  }
  return optional_lattice(std::move(builder));
}

}  // namespace vokta
