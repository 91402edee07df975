/*
 * Checks lists of readings, builds lattices from them and measures how far apart two lattices are.
 * Both distance kinds end in their workspace form, where the optional cutoff picks the exact or
 * the bounded computation and the answer is folded into one number. A refusal travels back inside
 * Outcome as a ValueError instead of being thrown. The similarity at the end needs no lattice and
 * compares the lists pair by pair.
 */
#include "python/path_metrics.h"

#include <algorithm>

#include "python/cutoff.h"
#include "python/reading_patterns.h"
#include "python/symbol_lists.h"

namespace vokta::py {

CallError distance_error(const DistanceError& error) { return value_error(display(error)); }

Outcome<Unit> validate_paths(const Paths& paths, std::string_view name) {
  if (paths.empty()) return Err{value_error(std::string(name) + " must contain at least one path")};
  // With the empty list already refused, both flags are true just for a mix: {"", ""} and {"a",
  // "b"} pass, {"", "a"} is refused.
  const bool any_empty = std::any_of(paths.begin(), paths.end(), [](const std::string& p) { return p.empty(); });
  const bool any_filled = std::any_of(paths.begin(), paths.end(), [](const std::string& p) { return !p.empty(); });
  if (any_empty && any_filled) return Err{value_error(std::string(name) + " cannot mix empty and non-empty paths")};
  return Unit{};
}

Outcome<Lattice> lattice_from_paths(Paths paths, std::string_view name) {
  Outcome<Unit> valid = validate_paths(paths, name);
  if (!valid) return Err{std::move(valid.error())};
  // Validation leaves a list that is not empty and whose paths are all empty or all filled, so
  // front() is valid and speaks for the whole list. Three empty paths shrink to one here; the list
  // was passed by value, so the caller's copy keeps its three.
  if (paths.front().empty()) paths.assign(1, std::string());
  return Lattice::from_paths(paths);
}

namespace {

Outcome<std::uint64_t> exact_or_above(const Result<std::pair<bool, std::uint64_t>, DistanceError>& answer,
                                      std::uint64_t cutoff) {
  if (!answer) return Err{distance_error(answer.error())};
  // The flag says whether the distance is within the cutoff, and the number beside it is used just
  // in that case. With cutoff 3, a distance of 2 comes back as 2 and a distance of 7 as 4.
  return answer->first ? answer->second : above_cutoff(cutoff);
}

Outcome<std::uint64_t> exact(const Result<std::uint64_t, DistanceError>& answer) {
  if (!answer) return Err{distance_error(answer.error())};
  return *answer;
}

}  // namespace

Outcome<std::uint64_t> distance_with_cutoff_workspace(const Lattice& left, const Lattice& right,
                                                      std::optional<std::uint64_t> cutoff,
                                                      DistanceWorkspace& workspace) {
  if (!cutoff) return exact(workspace.try_distance(left, right));
  return exact_or_above(workspace.try_distance_with_cutoff(left, right, *cutoff), *cutoff);
}

Outcome<std::uint64_t> damerau_distance_with_cutoff_workspace(const Lattice& left, const Lattice& right,
                                                              std::optional<std::uint64_t> cutoff,
                                                              DistanceWorkspace& workspace) {
  if (!cutoff) return exact(workspace.try_damerau_distance(left, right));
  return exact_or_above(workspace.try_damerau_distance_with_cutoff(left, right, *cutoff), *cutoff);
}

Outcome<std::uint64_t> distance_with_cutoff(const Lattice& left, const Lattice& right,
                                            std::optional<std::uint64_t> cutoff) {
  // This scratch space lives for one call; a loop over many pairs can keep its own and call the
  // workspace form.
  DistanceWorkspace workspace;
  return distance_with_cutoff_workspace(left, right, cutoff, workspace);
}

Outcome<std::uint64_t> damerau_distance_with_cutoff(const Lattice& left, const Lattice& right,
                                                    std::optional<std::uint64_t> cutoff) {
  DistanceWorkspace workspace;
  return damerau_distance_with_cutoff_workspace(left, right, cutoff, workspace);
}

double max_normalized_similarity(const Paths& left, const Paths& right) {
  ReadingPatterns patterns;
  // The left side is prepared once and then serves each reading on the right. The temporary symbol
  // lists end with this statement, so the patterns must not depend on them afterwards.
  patterns.assign(SymbolLists(left));
  return patterns.best_similarity(SymbolLists(right));
}

}  // namespace vokta::py
