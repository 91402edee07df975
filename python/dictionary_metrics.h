// The dictionary computations that are the same in every language: the combined
// distance of two texts, the score matrices over reading lattices and over lists of
// reading strings, and the turning of a list of texts into either by a language's
// producer. One workspace of each kind serves a whole matrix; all of it runs without
// the interpreter lock.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/lattice.h"
#include "python/call_error.h"
#include "python/score_matrix.h"
#include "python/symbol_lists.h"

namespace vokta::py {

using PathSet = std::vector<std::string>;

// The smaller of the texts' restricted Damerau distance as typed and the Levenshtein
// distance of their reading lattices; with a cutoff c, c + 1 for a result above c.
Outcome<std::uint64_t> combined_distance_with_cutoff(std::string_view left, std::string_view right,
                                                     const Lattice& left_lattice, const Lattice& right_lattice,
                                                     std::optional<std::uint64_t> cutoff);

Outcome<Matrix<std::uint64_t>> cdist_distance_matrix(std::span<const Lattice> queries,
                                                     std::span<const Lattice> choices,
                                                     std::optional<std::uint64_t> cutoff);
Outcome<Matrix<std::uint64_t>> cdist_damerau_distance_matrix(std::span<const Lattice> queries,
                                                             std::span<const Lattice> choices,
                                                             std::optional<std::uint64_t> cutoff);
// Row i pairs query text i with query lattice i, column j choice text j with lattice j.
Outcome<Matrix<std::uint64_t>> cdist_combined_distance_matrix(const Texts& query_texts, const Texts& choice_texts,
                                                              std::span<const Lattice> queries,
                                                              std::span<const Lattice> choices,
                                                              std::optional<std::uint64_t> cutoff);

// Best normalized similarity over all pairs of readings per cell (0.0 for an empty set);
// a bad fraction cutoff fails at the first cell.
Outcome<Matrix<double>> cdist_similarity_matrix(std::vector<PathSet> queries, std::vector<PathSet> choices,
                                                std::optional<double> cutoff);
// 1.0 minus the similarity of the matrix above, with the distance form of the cutoff.
Outcome<Matrix<double>> cdist_normalized_distance_matrix(std::vector<PathSet> queries, std::vector<PathSet> choices,
                                                         std::optional<double> cutoff);

// The readings of every text in order, by `produce` (text -> Result<T, E>); the first
// error ends the walk as a ValueError with its display text.
template <class Produce>
auto readings_of_each(std::span<const std::string> texts, Produce&& produce) {
  using Produced = std::invoke_result_t<Produce&, const std::string&>;
  using T = std::remove_cvref_t<decltype(std::declval<Produced&>().value())>;
  std::vector<T> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) {
    Produced produced = produce(text);
    if (!produced) return Outcome<std::vector<T>>(Err{value_error(display(produced.error()))});
    out.push_back(std::move(produced).value());
  }
  return Outcome<std::vector<T>>(std::move(out));
}

}  // namespace vokta::py
