// Score matrices over readings, the same for every language: the distances over reading
// lattices, the combined distance over texts and lattices, and the similarities over
// lists of reading strings. One workspace of each kind serves a whole matrix, and the
// first refused cell ends it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/lattice.h"
#include "core/reading_patterns.h"
#include "core/refusal.h"
#include "core/result.h"
#include "core/score_matrix.h"

namespace vokta {

Result<Matrix<std::uint64_t>, Refusal> cdist_distance_matrix(std::span<const Lattice> queries,
                                                             std::span<const Lattice> choices,
                                                             std::optional<std::uint64_t> cutoff);
Result<Matrix<std::uint64_t>, Refusal> cdist_damerau_distance_matrix(std::span<const Lattice> queries,
                                                                     std::span<const Lattice> choices,
                                                                     std::optional<std::uint64_t> cutoff);
// Row i pairs query text i with query lattice i, column j choice text j with lattice j.
Result<Matrix<std::uint64_t>, Refusal> cdist_combined_distance_matrix(const Texts& query_texts,
                                                                      const Texts& choice_texts,
                                                                      std::span<const Lattice> queries,
                                                                      std::span<const Lattice> choices,
                                                                      std::optional<std::uint64_t> cutoff);

// Best normalized similarity over all pairs of readings per cell (0.0 for an empty set);
// a bad fraction cutoff fails at the first cell.
Result<Matrix<double>, Refusal> cdist_similarity_matrix(std::vector<PathSet> queries, std::vector<PathSet> choices,
                                                        std::optional<double> cutoff);
// 1.0 minus the similarity of the matrix above, with the distance form of the cutoff.
Result<Matrix<double>, Refusal> cdist_normalized_distance_matrix(std::vector<PathSet> queries,
                                                                 std::vector<PathSet> choices,
                                                                 std::optional<double> cutoff);

}  // namespace vokta
