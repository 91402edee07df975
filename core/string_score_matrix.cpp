/*
 * Builds query-by-choice matrices through one shared loop, which decodes both lists up front and
 * passes the same workspace to each cell function in turn. The integer matrices use cells that
 * return bare distances, while the fraction matrices use cells that return a Result and can
 * therefore stop the loop. Row i belongs to query i and column j to choice j.
 */
#include "core/string_score_matrix.h"

#include <type_traits>

#include "core/cutoff.h"
#include "core/string_distance.h"
#include "core/symbol_lists.h"

namespace vokta {
namespace {

// Fills the matrix with `cell(workspace, query, choice)`, which gives a value or a
// refusal; the first refused cell ends the whole matrix.
template <class T, class Cell>
Result<Matrix<T>, Refusal> fill_matrix(const Texts& queries, const Texts& choices, Cell cell) {
  const SymbolLists q(queries);
  const SymbolLists c(choices);
  StringDistanceWorkspace workspace;
  // Rows exist before any cell is computed, so an empty choice list still yields one empty row per
  // query.
  Matrix<T> matrix(q.size());
  for (std::size_t i = 0; i < q.size(); ++i) {
    std::vector<T>& row = matrix[i];
    row.reserve(c.size());
    for (std::size_t j = 0; j < c.size(); ++j) {
      auto value = cell(workspace, q[i], c[j]);
      // The cell's return type decides this at compile time. A bare distance has no error to read,
      // and testing it with ! would take a distance of 0 for a failure.
      if constexpr (std::is_same_v<decltype(value), Result<T, Refusal>>) {
        if (!value) return Err{std::move(value.error())};
        row.push_back(*value);
      } else {
        row.push_back(value);
      }
    }
  }
  return matrix;
}

double similarity(StringDistanceWorkspace& ws, Symbols a, Symbols b) {
  // The lengths are those of the whole sides, although the distance trims shared ends: "abcd" and
  // "abxd" give 1 - 1/4 = 0.75.
  return normalized_similarity_from_distance(ws.levenshtein(a, b), a.size(), b.size());
}

}  // namespace

Matrix<std::uint64_t> cdist_string_distance_matrix(const Texts& queries, const Texts& choices,
                                                   std::optional<std::uint64_t> cutoff) {
  // The result is dereferenced unchecked because this cell returns a plain integer, so the refusal
  // branch is not compiled in. A cell that returned a Result would need a check here.
  return *fill_matrix<std::uint64_t>(queries, choices, [cutoff](StringDistanceWorkspace& ws, Symbols a, Symbols b) {
    if (!cutoff) return ws.levenshtein(a, b);
    return distance_or_above(ws.levenshtein_with_cutoff(a, b, *cutoff), *cutoff);
  });
}

Matrix<std::uint64_t> cdist_string_damerau_distance_matrix(const Texts& queries, const Texts& choices,
                                                           std::optional<std::uint64_t> cutoff) {
  return *fill_matrix<std::uint64_t>(queries, choices, [cutoff](StringDistanceWorkspace& ws, Symbols a, Symbols b) {
    if (!cutoff) return ws.damerau_levenshtein(a, b);
    const auto [within, d] = ws.damerau_levenshtein_with_cutoff(a, b, *cutoff);
    return within ? d : above_cutoff(*cutoff);
  });
}

Matrix<std::uint64_t> cdist_string_combined_distance_matrix(const Texts& queries, const Texts& choices,
                                                            std::optional<std::uint64_t> cutoff) {
  return cdist_string_damerau_distance_matrix(queries, choices, cutoff);
}

Result<Matrix<double>, Refusal> cdist_string_similarity_matrix(const Texts& queries, const Texts& choices,
                                                               std::optional<double> cutoff) {
  return fill_matrix<double>(queries, choices, [cutoff](StringDistanceWorkspace& ws, Symbols a, Symbols b) {
    if (cutoff && fraction_cutoff_in_range(*cutoff)) {
      // The explicit Result keeps both returns of the lambda the same type, which its deduced
      // return type requires. It also selects the unpacking branch of the loop.
      return Result<double, Refusal>(ws.normalized_similarity_with_cutoff(a, b, *cutoff).value_or(0.0));
    }
    return similarity_with_cutoff(similarity(ws, a, b), cutoff);
  });
}

Result<Matrix<double>, Refusal> cdist_string_normalized_distance_matrix(const Texts& queries, const Texts& choices,
                                                                        std::optional<double> cutoff) {
  return fill_matrix<double>(queries, choices, [cutoff](StringDistanceWorkspace& ws, Symbols a, Symbols b) {
    if (cutoff && fraction_cutoff_in_range(*cutoff)) {
      return Result<double, Refusal>(ws.normalized_distance_with_cutoff(a, b, *cutoff).value_or(1.0));
    }
    // Reached without a cutoff or with one out of range; the latter costs one full distance before
    // the refusal ends the matrix.
    return normalized_distance_with_cutoff(1.0 - similarity(ws, a, b), cutoff);
  });
}

}  // namespace vokta
