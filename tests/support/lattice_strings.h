// Test tooling: every start-to-end path of a lattice spelled out, for comparing a lattice
// with the strings it should hold.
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

}  // namespace vokta
