// The module's reading-path metrics over two explicit lists of readings.
#include "python/binding.h"
#include "python/cutoff.h"
#include "python/functions.h"
#include "python/path_metrics.h"

namespace vokta::py {
namespace {

constexpr Param kCountParams[] = {
    {"left_paths", Kind::TextList},
    {"right_paths", Kind::TextList},
    {"score_cutoff", Kind::UnsignedCount, KeywordOnly, Optional},
};
constexpr Param kFractionParams[] = {
    {"left_paths", Kind::TextList},
    {"right_paths", Kind::TextList},
    {"score_cutoff", Kind::Fraction, KeywordOnly, Optional},
};
constexpr Param kThresholdParams[] = {
    {"left_paths", Kind::TextList},
    {"right_paths", Kind::TextList},
    {"threshold", Kind::UnsignedCount},
};
// The three tables share their layout; the third parameter is the cutoff or threshold.
constexpr std::size_t kLeft = param_index(kCountParams, "left_paths");
constexpr std::size_t kRight = param_index(kCountParams, "right_paths");
constexpr std::size_t kThird = param_index(kThresholdParams, "threshold");
static_assert(kThird == param_index(kCountParams, "score_cutoff"));

template <class Compute>
PyObject* paths_call(const char* name, std::span<const Param> params, PyObject* const* args, Py_ssize_t nargs,
                     PyObject* kwnames, Compute compute) {
  Args a;
  if (!parse_args({nullptr, name}, params, args, nargs, kwnames, a)) return nullptr;
  return finish(without_gil([&, left = a.take_texts(kLeft), right = a.take_texts(kRight)]() mutable {
    return compute(std::move(left), std::move(right), a);
  }));
}

struct LatticePair {
  Lattice left;
  Lattice right;
};

// The left list first, so that it is the one reported when both are invalid.
Outcome<LatticePair> path_lattices(Paths left, Paths right) {
  Outcome<Lattice> l = lattice_from_paths(std::move(left), "left_paths");
  if (!l) return Err{std::move(l.error())};
  Outcome<Lattice> r = lattice_from_paths(std::move(right), "right_paths");
  if (!r) return Err{std::move(r.error())};
  return LatticePair{std::move(*l), std::move(*r)};
}

template <auto Distance>
Outcome<std::uint64_t> lattice_distance(Paths left, Paths right, const Args& a) {
  Outcome<LatticePair> lattices = path_lattices(std::move(left), std::move(right));
  if (!lattices) return Err{std::move(lattices.error())};
  return Distance(lattices->left, lattices->right, a.count(kThird));
}

template <auto Within>
Outcome<bool> within_threshold(Paths left, Paths right, const Args& a) {
  Outcome<LatticePair> lattices = path_lattices(std::move(left), std::move(right));
  if (!lattices) return Err{std::move(lattices.error())};
  auto answer = Within(lattices->left, lattices->right, *a.count(kThird));
  if (!answer) return Err{distance_error(answer.error())};
  return *answer;
}

// The path checks come before the cutoff test, so a bad list wins over a bad cutoff.
Outcome<double> validated_similarity(const Paths& left, const Paths& right) {
  Outcome<Unit> l = validate_paths(left, "left_paths");
  if (!l) return Err{std::move(l.error())};
  Outcome<Unit> r = validate_paths(right, "right_paths");
  if (!r) return Err{std::move(r.error())};
  return max_normalized_similarity(left, right);
}

Outcome<double> similarity_paths(Paths left, Paths right, const Args& a) {
  Outcome<double> s = validated_similarity(left, right);
  if (!s) return s;
  return similarity_with_cutoff(*s, a.fraction(kThird));
}

Outcome<double> normalized_distance_paths_value(Paths left, Paths right, const Args& a) {
  Outcome<double> s = validated_similarity(left, right);
  if (!s) return s;
  return normalized_distance_with_cutoff(1.0 - *s, a.fraction(kThird));
}

PyObject* distance_paths(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return paths_call("distance_paths", kCountParams, args, nargs, kwnames, lattice_distance<distance_with_cutoff>);
}

PyObject* damerau_distance_paths(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return paths_call("damerau_distance_paths", kCountParams, args, nargs, kwnames,
                    lattice_distance<damerau_distance_with_cutoff>);
}

PyObject* normalized_distance_paths(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return paths_call("normalized_distance_paths", kFractionParams, args, nargs, kwnames,
                    normalized_distance_paths_value);
}

PyObject* normalized_similarity_paths(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return paths_call("normalized_similarity_paths", kFractionParams, args, nargs, kwnames, similarity_paths);
}

PyObject* ratio_paths(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return paths_call("ratio_paths", kFractionParams, args, nargs, kwnames, similarity_paths);
}

PyObject* within_distance_paths(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return paths_call("within_distance_paths", kThresholdParams, args, nargs, kwnames,
                    within_threshold<try_within_distance>);
}

PyObject* within_damerau_distance_paths(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return paths_call("within_damerau_distance_paths", kThresholdParams, args, nargs, kwnames,
                    within_threshold<try_within_damerau_distance>);
}

}  // namespace

std::span<PyMethodDef> path_functions() {
  static PyMethodDef defs[] = {
      fast_method<distance_paths>("distance_paths",
                                  "distance_paths(left_paths, right_paths, *, score_cutoff=None)\n--\n\n"),
      fast_method<damerau_distance_paths>(
          "damerau_distance_paths", "damerau_distance_paths(left_paths, right_paths, *, score_cutoff=None)\n--\n\n"),
      fast_method<normalized_distance_paths>(
          "normalized_distance_paths",
          "normalized_distance_paths(left_paths, right_paths, *, score_cutoff=None)\n--\n\n"),
      fast_method<normalized_similarity_paths>(
          "normalized_similarity_paths",
          "normalized_similarity_paths(left_paths, right_paths, *, score_cutoff=None)\n--\n\n"),
      fast_method<ratio_paths>("ratio_paths", "ratio_paths(left_paths, right_paths, *, score_cutoff=None)\n--\n\n"),
      fast_method<within_distance_paths>("within_distance_paths",
                                         "within_distance_paths(left_paths, right_paths, threshold)\n--\n\n"),
      fast_method<within_damerau_distance_paths>(
          "within_damerau_distance_paths", "within_damerau_distance_paths(left_paths, right_paths, threshold)\n--\n\n"),
  };
  return defs;
}

}  // namespace vokta::py
