// Score matrices of plain strings: every query against every choice, each string decoded
// once and one workspace shared by all cells. Each cell is what the pair metric of
// string_pair_metrics.h gives for that query and choice.
#pragma once

#include <cstdint>
#include <optional>

#include "core/refusal.h"
#include "core/result.h"
#include "core/score_matrix.h"

namespace vokta {

Matrix<std::uint64_t> cdist_string_distance_matrix(const Texts& queries, const Texts& choices,
                                                   std::optional<std::uint64_t> cutoff);
Matrix<std::uint64_t> cdist_string_damerau_distance_matrix(const Texts& queries, const Texts& choices,
                                                           std::optional<std::uint64_t> cutoff);
// The same cells as the Damerau matrix; the two differ only in how Python's cutoff is taken.
Matrix<std::uint64_t> cdist_string_combined_distance_matrix(const Texts& queries, const Texts& choices,
                                                            std::optional<std::uint64_t> cutoff);
// A bad fraction cutoff fails at the first cell; a matrix without cells never tests it.
Result<Matrix<double>, Refusal> cdist_string_similarity_matrix(const Texts& queries, const Texts& choices,
                                                               std::optional<double> cutoff);
Result<Matrix<double>, Refusal> cdist_string_normalized_distance_matrix(const Texts& queries, const Texts& choices,
                                                                        std::optional<double> cutoff);

}  // namespace vokta
