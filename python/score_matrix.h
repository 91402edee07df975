// Score matrices of plain strings: every query against every choice, each string decoded
// once and one workspace shared by all cells. Rows follow the queries, cells the choices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "python/call_error.h"

namespace vokta::py {

template <class T>
using Matrix = std::vector<std::vector<T>>;

using Texts = std::vector<std::string>;

Matrix<std::uint64_t> cdist_string_distance_matrix(const Texts& queries, const Texts& choices,
                                                   std::optional<std::uint64_t> cutoff);
Matrix<std::uint64_t> cdist_string_damerau_distance_matrix(const Texts& queries, const Texts& choices,
                                                           std::optional<std::uint64_t> cutoff);
// The same cells as the Damerau matrix; the two differ only in how Python's cutoff is taken.
Matrix<std::uint64_t> cdist_string_combined_distance_matrix(const Texts& queries, const Texts& choices,
                                                            std::optional<std::uint64_t> cutoff);
// A bad fraction cutoff fails at the first cell; a matrix without cells never tests it.
Outcome<Matrix<double>> cdist_string_similarity_matrix(const Texts& queries, const Texts& choices,
                                                       std::optional<double> cutoff);
Outcome<Matrix<double>> cdist_string_normalized_distance_matrix(const Texts& queries, const Texts& choices,
                                                                std::optional<double> cutoff);

}  // namespace vokta::py
