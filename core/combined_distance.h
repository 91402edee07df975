// The combined distance of two texts: the smaller of their restricted Damerau distance as
// typed and the Levenshtein distance of their reading lattices; with a cutoff c, c + 1
// for a result above c. The surface distance comes first, then the reading distance;
// neither short-cuts the other.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/lattice.h"
#include "core/lattice_distance.h"
#include "core/refusal.h"
#include "core/result.h"
#include "core/string_distance.h"

namespace vokta {

// With fresh workspaces.
Result<std::uint64_t, Refusal> combined_distance_with_cutoff(std::string_view left, std::string_view right,
                                                             const Lattice& left_lattice, const Lattice& right_lattice,
                                                             std::optional<std::uint64_t> cutoff);

// The same over decoded texts and the caller's workspaces, for matrices.
Result<std::uint64_t, Refusal> combined_distance_cell(Symbols left, Symbols right, const Lattice& left_lattice,
                                                      const Lattice& right_lattice,
                                                      std::optional<std::uint64_t> cutoff,
                                                      DistanceWorkspace& lattice_workspace,
                                                      StringDistanceWorkspace& string_workspace);

}  // namespace vokta
