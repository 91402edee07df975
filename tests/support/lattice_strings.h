// Test tooling: every start-to-end path of a lattice spelled out, for comparing a lattice
// with the strings it should hold, and the paths counted, for lattices too large to spell.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/lattice.h"
#include "core/utf8.h"

namespace vokta {

// One string per path (so with repeats), sorted.
inline std::vector<std::string> lattice_strings(const Lattice& lattice) {
  std::vector<std::string> out;
  std::string path;
  const auto walk = [&](const auto& self, std::uint64_t node) -> void {
    if (node == lattice.end()) out.push_back(path);
    for (const Arc& arc : lattice.outgoing_arcs(node)) {
      const std::size_t size = path.size();
      append_utf8(arc.symbol, path);
      self(self, arc.dst);
      path.resize(size);
    }
  };
  walk(walk, lattice.start());
  std::sort(out.begin(), out.end());
  return out;
}

// The number of start-to-end paths, saturating at `cap` (node numbers ascend along arcs).
inline std::uint64_t lattice_path_count(const Lattice& lattice, std::uint64_t cap) {
  std::vector<std::uint64_t> ways(lattice.node_count(), 0);
  ways[lattice.start()] = 1;
  for (std::uint64_t node = 0; node < lattice.node_count(); ++node) {
    for (const Arc& arc : lattice.outgoing_arcs(node)) ways[arc.dst] = std::min(ways[arc.dst] + ways[node], cap);
  }
  return ways[lattice.end()];
}

}  // namespace vokta
