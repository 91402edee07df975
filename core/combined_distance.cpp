/*
 * Scores a pair of texts on two independent routes, symbols and lattices, and folds the two
 * results into one number under a shared cutoff. The string_view entry point only decodes and
 * supplies local workspaces, then hands over to the cell function, which does all the scoring.
 */
#include "core/combined_distance.h"

#include <algorithm>
#include <vector>

#include "core/cutoff.h"
#include "core/path_metrics.h"
#include "core/utf8.h"

namespace vokta {

Result<std::uint64_t, Refusal> combined_distance_cell(Symbols left, Symbols right, const Lattice& left_lattice,
                                                      const Lattice& right_lattice,
                                                      std::optional<std::uint64_t> cutoff,
                                                      DistanceWorkspace& lattice_workspace,
                                                      StringDistanceWorkspace& string_workspace) {
  std::uint64_t surface = 0;
  if (cutoff) {
    const auto [within, d] = string_workspace.damerau_levenshtein_with_cutoff(left, right, *cutoff);
    // `d` is used only when `within` is set; otherwise the cutoff plus one stands in, so a far
    // surface still compares correctly with the reading.
    surface = within ? d : above_cutoff(*cutoff);
  } else {
    surface = string_workspace.damerau_levenshtein(left, right);
  }
  auto reading = distance_with_cutoff_workspace(left_lattice, right_lattice, cutoff, lattice_workspace);
  // A refusal from the lattices wins even when the surface distance is already 0.
  if (!reading) return reading;
  const std::uint64_t best = std::min(surface, *reading);
  // Exceeds the cutoff only if both distances do: with cutoff 2, surface 3 and reading 1 give 1,
  // while 3 and 3 give 3.
  return cutoff && best > *cutoff ? above_cutoff(*cutoff) : best;
}

Result<std::uint64_t, Refusal> combined_distance_with_cutoff(std::string_view left, std::string_view right,
                                                             const Lattice& left_lattice, const Lattice& right_lattice,
                                                             std::optional<std::uint64_t> cutoff) {
  DistanceWorkspace lattice_workspace;
  StringDistanceWorkspace string_workspace;
  const std::vector<Symbol> l = to_symbols(left), r = to_symbols(right);
  return combined_distance_cell(l, r, left_lattice, right_lattice, cutoff, lattice_workspace, string_workspace);
}

}  // namespace vokta
