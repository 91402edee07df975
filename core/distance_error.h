// The one refusal of the distance computations: a node-pair table that would exceed
// the cell limit. String distances share the type but never produce it.
#pragma once

#include <cstdint>
#include <string>

namespace vokta {

inline constexpr std::uint64_t MAX_DISTANCE_CELLS = 16'000'000;

struct DistanceError {
  std::uint64_t left_nodes = 0;
  std::uint64_t right_nodes = 0;
  std::uint64_t max_cells = MAX_DISTANCE_CELLS;
};

std::string display(const DistanceError& e);

}  // namespace vokta
