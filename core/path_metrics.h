// Metrics over explicit sets of readings (lists of strings), shared by the module's path
// functions, the partial alignments and the dictionary classes: path-list validation,
// reading lattices, lattice distances with the integer cutoff rule, threshold tests, and
// the best normalized similarity over all pairs of readings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/distance_error.h"
#include "core/lattice.h"
#include "core/lattice_distance.h"
#include "core/refusal.h"
#include "core/result.h"

namespace vokta {

using Paths = std::vector<std::string>;

// The refusal of a lattice distance over the cell limit: the error's display text.
Refusal distance_error(const DistanceError& error);

// At least one path, and not a mix of empty and non-empty ones; `name` is shown in the
// message ("left_paths").
Result<Unit, Refusal> validate_paths(const Paths& paths, std::string_view name);

// One chain per path between a shared start and end; a list of empty paths gives the
// one-node lattice.
Result<Lattice, Refusal> lattice_from_paths(Paths paths, std::string_view name);

// Lattice distances: exact without a cutoff; with a cutoff c, the distance when it is at
// most c, else c + 1 (c itself for the largest c). The workspace forms use the caller's
// scratch space, which one thread may pass through any number of calls.
Result<std::uint64_t, Refusal> distance_with_cutoff_workspace(const Lattice& left, const Lattice& right,
                                                              std::optional<std::uint64_t> cutoff,
                                                              DistanceWorkspace& workspace);
Result<std::uint64_t, Refusal> damerau_distance_with_cutoff_workspace(const Lattice& left, const Lattice& right,
                                                                      std::optional<std::uint64_t> cutoff,
                                                                      DistanceWorkspace& workspace);
Result<std::uint64_t, Refusal> distance_with_cutoff(const Lattice& left, const Lattice& right,
                                                    std::optional<std::uint64_t> cutoff);
Result<std::uint64_t, Refusal> damerau_distance_with_cutoff(const Lattice& left, const Lattice& right,
                                                            std::optional<std::uint64_t> cutoff);

// Whether the lattice distance is at most `threshold`.
Result<bool, Refusal> within_distance(const Lattice& left, const Lattice& right, std::uint64_t threshold);
Result<bool, Refusal> within_damerau_distance(const Lattice& left, const Lattice& right, std::uint64_t threshold);

// The largest normalized Levenshtein similarity over all (left, right) pairs, stopping
// at the first 1.0; 0.0 when either list is empty. Does not validate.
double max_normalized_similarity(const Paths& left, const Paths& right);

// The path functions: both lists validated, the left one first, so that it is the one
// reported when both are invalid. The distances and threshold tests compare the lists'
// lattices; the similarities compare the strings pair by pair, with the fraction cutoff
// tested after the score and after the lists.
Result<std::uint64_t, Refusal> distance_paths(Paths left, Paths right, std::optional<std::uint64_t> cutoff);
Result<std::uint64_t, Refusal> damerau_distance_paths(Paths left, Paths right, std::optional<std::uint64_t> cutoff);
Result<bool, Refusal> within_distance_paths(Paths left, Paths right, std::uint64_t threshold);
Result<bool, Refusal> within_damerau_distance_paths(Paths left, Paths right, std::uint64_t threshold);
Result<double, Refusal> normalized_similarity_paths(Paths left, Paths right, std::optional<double> cutoff);
Result<double, Refusal> normalized_distance_paths(Paths left, Paths right, std::optional<double> cutoff);

}  // namespace vokta
