// A score matrix: one row per query, in query order, each row one cell per choice, in
// choice order. Every row is its own vector, also when it is empty.
#pragma once

#include <string>
#include <vector>

namespace vokta {

template <class T>
using Matrix = std::vector<std::vector<T>>;

using Texts = std::vector<std::string>;

}  // namespace vokta
