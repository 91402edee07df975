/*
 * Fills score matrices with one row per query and one column per choice, row by row. The distance
 * functions work on ready lattices and differ in the cell function they hand to a shared loop. The
 * similarity functions consume reading lists, decode them, take the best similarity over the
 * reading pairs of each cell and then turn it into the cell's value. In both loops the first
 * refusal ends the work and is returned in place of the rows already filled.
 */
#include "core/reading_score_matrix.h"

#include "core/combined_distance.h"
#include "core/cutoff.h"
#include "core/lattice_distance.h"
#include "core/path_metrics.h"
#include "core/string_distance.h"
#include "core/symbol_lists.h"

namespace vokta {

namespace {

// `cell(i, j)` gives a value or a refusal. Two queries and three choices give two rows of three;
// with no choices each query still gets its empty row.
template <class Cell>
auto lattice_matrix(std::span<const Lattice> queries, std::span<const Lattice> choices, Cell&& cell)
    -> Result<Matrix<std::uint64_t>, Refusal> {
  Matrix<std::uint64_t> rows(queries.size());
  for (std::size_t i = 0; i < queries.size(); ++i) {
    rows[i].reserve(choices.size());
    for (std::size_t j = 0; j < choices.size(); ++j) {
      auto value = cell(i, j);
      if (!value) return Err{std::move(value).error()};
      rows[i].push_back(*value);
    }
  }
  return rows;
}

// Each set's readings decoded once, in one flat buffer per set.
std::vector<ReadingSet> into_char_path_sets(std::vector<PathSet> sets) {
  std::vector<ReadingSet> out;
  out.reserve(sets.size());
  for (PathSet& set : sets) {
    out.emplace_back(set);
    // Swapping with a temporary releases the strings' storage at once, where clear() could keep
    // it, so the undecoded sets shrink as the decoded ones grow.
    PathSet().swap(set);
  }
  return out;
}

// `score` turns a cell's best similarity into its value under the cutoff.
template <class Score>
Result<Matrix<double>, Refusal> similarity_matrix(std::vector<PathSet> queries, std::vector<PathSet> choices,
                                                  Score&& score) {
  // Both vectors are complete before the search starts and do not grow after it: `patterns` keeps
  // a pointer to the current q[i].
  std::vector<ReadingSet> q = into_char_path_sets(std::move(queries));
  std::vector<ReadingSet> c = into_char_path_sets(std::move(choices));
  // A row's readings meet every choice, so their patterns are built once per row; what
  // a set builds for the search (its groups and lattices) serves every cell it is in.
  ReadingPatterns patterns;
  Matrix<double> rows(q.size());
  for (std::size_t i = 0; i < q.size(); ++i) {
    rows[i].reserve(c.size());
    // Makes the patterns of the row before stale while keeping their storage, so it has to precede
    // the row's first best_similarity.
    patterns.assign(q[i]);
    for (ReadingSet& choice : c) {
      // The search itself knows no cutoff; `score` applies it to the finished best, which is 0.0
      // when either set has no readings.
      auto value = score(patterns.best_similarity(choice));
      if (!value) return Err{std::move(value).error()};
      rows[i].push_back(*value);
    }
  }
  return rows;
}

}  // namespace

Result<Matrix<std::uint64_t>, Refusal> cdist_distance_matrix(std::span<const Lattice> queries,
                                                             std::span<const Lattice> choices,
                                                             std::optional<std::uint64_t> cutoff) {
  // One workspace serves the cells in turn, so they cannot be computed concurrently as written.
  DistanceWorkspace workspace;
  return lattice_matrix(queries, choices, [&](std::size_t i, std::size_t j) {
    return distance_with_cutoff_workspace(queries[i], choices[j], cutoff, workspace);
  });
}

Result<Matrix<std::uint64_t>, Refusal> cdist_damerau_distance_matrix(std::span<const Lattice> queries,
                                                                     std::span<const Lattice> choices,
                                                                     std::optional<std::uint64_t> cutoff) {
  DistanceWorkspace workspace;
  return lattice_matrix(queries, choices, [&](std::size_t i, std::size_t j) {
    return damerau_distance_with_cutoff_workspace(queries[i], choices[j], cutoff, workspace);
  });
}

Result<Matrix<std::uint64_t>, Refusal> cdist_combined_distance_matrix(const Texts& query_texts,
                                                                      const Texts& choice_texts,
                                                                      std::span<const Lattice> queries,
                                                                      std::span<const Lattice> choices,
                                                                      std::optional<std::uint64_t> cutoff) {
  // The loop's bounds come from the lattices, yet the same indices read the texts: each text list
  // needs at least as many entries as its lattice span, in the same order.
  const SymbolLists q(query_texts), c(choice_texts);
  DistanceWorkspace lattice_workspace;
  StringDistanceWorkspace string_workspace;
  return lattice_matrix(queries, choices, [&](std::size_t i, std::size_t j) {
    return combined_distance_cell(q[i], c[j], queries[i], choices[j], cutoff, lattice_workspace, string_workspace);
  });
}

Result<Matrix<double>, Refusal> cdist_similarity_matrix(std::vector<PathSet> queries, std::vector<PathSet> choices,
                                                        std::optional<double> cutoff) {
  return similarity_matrix(std::move(queries), std::move(choices),
                           [&](double best) { return similarity_with_cutoff(best, cutoff); });
}

Result<Matrix<double>, Refusal> cdist_normalized_distance_matrix(std::vector<PathSet> queries,
                                                                 std::vector<PathSet> choices,
                                                                 std::optional<double> cutoff) {
  // The largest similarity gives the smallest normalized distance, so a best of 0.75 becomes 0.25,
  // and a set without readings 1.0, before the cutoff is applied.
  return similarity_matrix(std::move(queries), std::move(choices),
                           [&](double best) { return normalized_distance_with_cutoff(1.0 - best, cutoff); });
}

}  // namespace vokta
