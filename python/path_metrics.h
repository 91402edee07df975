// Metrics over explicit sets of readings (lists of strings), shared by the module's path
// functions, the partial alignments and the dictionary classes: path-list validation,
// reading lattices, lattice distances with the integer cutoff rule, and the best
// normalized similarity over all pairs of readings. No Python objects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/distance_error.h"
#include "core/lattice.h"
#include "core/lattice_distance.h"
#include "python/call_error.h"

namespace vokta::py {

using Paths = std::vector<std::string>;

// The ValueError of a refused lattice distance: the error's display text.
CallError distance_error(const DistanceError& error);

// At least one path, and not a mix of empty and non-empty ones; `name` is shown in the
// message ("left_paths").
Outcome<Unit> validate_paths(const Paths& paths, std::string_view name);

// One chain per path between a shared start and end; a list of empty paths gives the
// one-node lattice.
Outcome<Lattice> lattice_from_paths(Paths paths, std::string_view name);

// Lattice distances: exact without a cutoff; with a cutoff c, the distance when it is at
// most c, else c + 1 (c itself for the largest c). The workspace forms use the caller's
// scratch space, which one thread may pass through any number of calls.
Outcome<std::uint64_t> distance_with_cutoff_workspace(const Lattice& left, const Lattice& right,
                                                      std::optional<std::uint64_t> cutoff,
                                                      DistanceWorkspace& workspace);
Outcome<std::uint64_t> damerau_distance_with_cutoff_workspace(const Lattice& left, const Lattice& right,
                                                              std::optional<std::uint64_t> cutoff,
                                                              DistanceWorkspace& workspace);
Outcome<std::uint64_t> distance_with_cutoff(const Lattice& left, const Lattice& right,
                                            std::optional<std::uint64_t> cutoff);
Outcome<std::uint64_t> damerau_distance_with_cutoff(const Lattice& left, const Lattice& right,
                                                    std::optional<std::uint64_t> cutoff);

// The largest normalized Levenshtein similarity over all (left, right) pairs, stopping
// at the first 1.0; 0.0 when either list is empty. Does not validate.
double max_normalized_similarity(const Paths& left, const Paths& right);

}  // namespace vokta::py
