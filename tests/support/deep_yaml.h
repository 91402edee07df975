// Test tooling: YAML documents that nest as deep as the typed reader allows, or deeper,
// built in memory for the reader's tests and its benchmark.
#pragma once

#include <cstddef>
#include <string>

namespace vokta {

// Lines "x0: [[...]]", "x1: ..." until the text holds at least `min_bytes`: each line's
// value is flow sequences nested so that the line reaches `levels` levels, the top
// mapping being the first.
std::string deep_flow_lines(std::size_t levels, std::size_t min_bytes);

// One line "x: [[...[[],[],...]...]]" of at least `min_bytes`: empty lists at `levels`
// levels (3 or more), the top mapping being the first. Nearly every token sits as deep
// as the line goes.
std::string deep_flow_list(std::size_t levels, std::size_t min_bytes);

}  // namespace vokta
