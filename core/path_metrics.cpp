/*
 * Turns lists of readings into lattices or reading sets, runs the distance or similarity code on
 * them, and reports failures as a Refusal. The path functions validate the left list, then the
 * right, and only then compute. Distances and threshold tests go through over_path_lattices(),
 * which builds both lattices and passes them with the cutoff or threshold to the matching lattice
 * function. Similarities skip the lattices and work on the strings themselves. No state is kept
 * between calls; scratch space is either the caller's or made for the one call.
 */
#include "core/path_metrics.h"

#include <algorithm>

#include "core/cutoff.h"
#include "core/reading_patterns.h"
#include "core/symbol_lists.h"

namespace vokta {

Refusal distance_error(const DistanceError& error) { return refusal_of(error); }

// A list made up of empty strings alone passes, since it has no filled path to clash with; only
// the mixture and the list without entries are refused.
Result<Unit, Refusal> validate_paths(const Paths& paths, std::string_view name) {
  if (paths.empty()) return Err{Refusal{std::string(name) + " must contain at least one path"}};
  const bool any_empty = std::any_of(paths.begin(), paths.end(), [](const std::string& p) { return p.empty(); });
  const bool any_filled = std::any_of(paths.begin(), paths.end(), [](const std::string& p) { return !p.empty(); });
  if (any_empty && any_filled) return Err{Refusal{std::string(name) + " cannot mix empty and non-empty paths"}};
  return Unit{};
}

Result<Lattice, Refusal> lattice_from_paths(Paths paths, std::string_view name) {
  Result<Unit, Refusal> valid = validate_paths(paths, name);
  if (!valid) return Err{std::move(valid.error())};
  // Validation has ruled out mixtures, so an empty first path means that all are empty, and a
  // single one stands for them. Reading front() is also allowed only because validation refused a
  // list without entries.
  if (paths.front().empty()) paths.assign(1, std::string());
  return Lattice::from_paths(paths);
}

namespace {

// The answer's flag tells whether its number is a distance within the cutoff. When it is not, the
// number is ignored and the fixed value above the cutoff is returned, so with cutoff 3 a distance
// of 5 and one of 9 both come back as 4.
Result<std::uint64_t, Refusal> exact_or_above(const Result<std::pair<bool, std::uint64_t>, DistanceError>& answer,
                                              std::uint64_t cutoff) {
  if (!answer) return Err{distance_error(answer.error())};
  return answer->first ? answer->second : above_cutoff(cutoff);
}

// Passes a plain answer through unchanged and turns only the error type into a Refusal; the bool
// threshold tests use it as well as the distances.
template <class T>
Result<T, Refusal> exact(const Result<T, DistanceError>& answer) {
  if (!answer) return Err{distance_error(answer.error())};
  return *answer;
}

}  // namespace

// Without a cutoff the exact search runs; otherwise the cutoff goes into the search itself and is
// needed again afterwards to form the value for a distance beyond it.
Result<std::uint64_t, Refusal> distance_with_cutoff_workspace(const Lattice& left, const Lattice& right,
                                                              std::optional<std::uint64_t> cutoff,
                                                              DistanceWorkspace& workspace) {
  if (!cutoff) return exact(workspace.try_distance(left, right));
  return exact_or_above(workspace.try_distance_with_cutoff(left, right, *cutoff), *cutoff);
}

Result<std::uint64_t, Refusal> damerau_distance_with_cutoff_workspace(const Lattice& left, const Lattice& right,
                                                                      std::optional<std::uint64_t> cutoff,
                                                                      DistanceWorkspace& workspace) {
  if (!cutoff) return exact(workspace.try_damerau_distance(left, right));
  return exact_or_above(workspace.try_damerau_distance_with_cutoff(left, right, *cutoff), *cutoff);
}

// The workspace lives for this call only, so its scratch space is not reused; loops over many
// pairs should hold one and call the workspace form.
Result<std::uint64_t, Refusal> distance_with_cutoff(const Lattice& left, const Lattice& right,
                                                    std::optional<std::uint64_t> cutoff) {
  DistanceWorkspace workspace;
  return distance_with_cutoff_workspace(left, right, cutoff, workspace);
}

Result<std::uint64_t, Refusal> damerau_distance_with_cutoff(const Lattice& left, const Lattice& right,
                                                            std::optional<std::uint64_t> cutoff) {
  DistanceWorkspace workspace;
  return damerau_distance_with_cutoff_workspace(left, right, cutoff, workspace);
}

Result<bool, Refusal> within_distance(const Lattice& left, const Lattice& right, std::uint64_t threshold) {
  return exact(try_within_distance(left, right, threshold));
}

Result<bool, Refusal> within_damerau_distance(const Lattice& left, const Lattice& right, std::uint64_t threshold) {
  return exact(try_within_damerau_distance(left, right, threshold));
}

// The left readings are set up once and all right readings are then compared with them, rather
// than preparing each pair afresh.
double max_normalized_similarity(const Paths& left, const Paths& right) {
  ReadingSet l(left), r(right);
  ReadingPatterns patterns;
  patterns.assign(l);
  return patterns.best_similarity(r);
}

namespace {

// Owns both lattices, so that a metric taking them by reference has them alive for the whole call.
struct LatticePair {
  Lattice left;
  Lattice right;
};

// The left list is converted in full before the right one is looked at, which decides whose
// message is returned when both are bad.
Result<LatticePair, Refusal> path_lattices(Paths left, Paths right) {
  Result<Lattice, Refusal> l = lattice_from_paths(std::move(left), "left_paths");
  if (!l) return Err{std::move(l.error())};
  Result<Lattice, Refusal> r = lattice_from_paths(std::move(right), "right_paths");
  if (!r) return Err{std::move(r.error())};
  return LatticePair{std::move(*l), std::move(*r)};
}

// `metric(left, right, third)` over the lattices of the two lists.
template <class T, class Third, class Metric>
Result<T, Refusal> over_path_lattices(Paths left, Paths right, Third third, Metric metric) {
  // The lists are moved in because building consumes them; the lattices stay in this frame until
  // the metric has returned.
  Result<LatticePair, Refusal> lattices = path_lattices(std::move(left), std::move(right));
  if (!lattices) return Err{std::move(lattices.error())};
  return metric(lattices->left, lattices->right, third);
}

// The path checks come before the cutoff test, so a bad list wins over a bad cutoff.
Result<double, Refusal> validated_similarity(const Paths& left, const Paths& right) {
  Result<Unit, Refusal> l = validate_paths(left, "left_paths");
  if (!l) return Err{std::move(l.error())};
  Result<Unit, Refusal> r = validate_paths(right, "right_paths");
  if (!r) return Err{std::move(r.error())};
  // Both lists have at least one path here, so a result of 0.0 comes from the strings and not from
  // an empty list.
  return max_normalized_similarity(left, right);
}

}  // namespace

Result<std::uint64_t, Refusal> distance_paths(Paths left, Paths right, std::optional<std::uint64_t> cutoff) {
  return over_path_lattices<std::uint64_t>(std::move(left), std::move(right), cutoff, distance_with_cutoff);
}

Result<std::uint64_t, Refusal> damerau_distance_paths(Paths left, Paths right, std::optional<std::uint64_t> cutoff) {
  return over_path_lattices<std::uint64_t>(std::move(left), std::move(right), cutoff, damerau_distance_with_cutoff);
}

Result<bool, Refusal> within_distance_paths(Paths left, Paths right, std::uint64_t threshold) {
  return over_path_lattices<bool>(std::move(left), std::move(right), threshold, within_distance);
}

Result<bool, Refusal> within_damerau_distance_paths(Paths left, Paths right, std::uint64_t threshold) {
  return over_path_lattices<bool>(std::move(left), std::move(right), threshold, within_damerau_distance);
}

// A failed validation returns at once, so the cutoff is not examined for bad lists.
Result<double, Refusal> normalized_similarity_paths(Paths left, Paths right, std::optional<double> cutoff) {
  Result<double, Refusal> s = validated_similarity(left, right);
  if (!s) return s;
  return similarity_with_cutoff(*s, cutoff);
}

Result<double, Refusal> normalized_distance_paths(Paths left, Paths right, std::optional<double> cutoff) {
  Result<double, Refusal> s = validated_similarity(left, right);
  if (!s) return s;
  // The cutoff applies to the distance, not the similarity: a best similarity of 0.75 is tested as
  // 0.25. The highest similarity gives the lowest distance, so one search serves both functions.
  return normalized_distance_with_cutoff(1.0 - *s, cutoff);
}

}  // namespace vokta
