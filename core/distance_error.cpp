/*
 * Turns a refused node-pair table into a message naming both dimensions and the cell limit.
 */
#include "core/distance_error.h"

namespace vokta {

std::string display(const DistanceError& e) {
  return "distance matrix " + std::to_string(e.left_nodes) + "x" + std::to_string(e.right_nodes) +
         " exceeds the maximum of " + std::to_string(e.max_cells) + " cells";
}

}  // namespace vokta
