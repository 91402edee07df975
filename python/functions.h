// The module's functions, in groups; the module registers the groups in this order.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <span>

namespace vokta::py {

// distance, damerau_distance, combined_distance, normalized_distance,
// normalized_similarity, ratio.
std::span<PyMethodDef> string_functions();
// _partial_distance_alignment, _partial_ratio_alignment.
std::span<PyMethodDef> alignment_functions();
// _cdist_distance, _cdist_damerau_distance, _cdist_combined_distance,
// _cdist_normalized_distance, _cdist_normalized_similarity.
std::span<PyMethodDef> matrix_functions();
// distance_paths, damerau_distance_paths, normalized_distance_paths,
// normalized_similarity_paths, ratio_paths, within_distance_paths,
// within_damerau_distance_paths.
std::span<PyMethodDef> path_functions();

}  // namespace vokta::py
