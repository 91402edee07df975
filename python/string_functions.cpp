// distance, damerau_distance, combined_distance, normalized_distance,
// normalized_similarity and ratio over two plain strings.
#include "core/string_distance.h"
#include "python/binding.h"
#include "python/cutoff.h"
#include "python/functions.h"
#include "python/string_metrics.h"

namespace vokta::py {
namespace {

constexpr Param kCountParams[] = {
    {"left", Kind::Text},
    {"right", Kind::Text},
    {"score_cutoff", Kind::UnsignedCount, KeywordOnly, Optional},
};
constexpr Param kCombinedParams[] = {
    {"left", Kind::Text},
    {"right", Kind::Text},
    {"score_cutoff", Kind::CombinedCutoff, KeywordOnly, Optional},
};
constexpr Param kFractionParams[] = {
    {"left", Kind::Text},
    {"right", Kind::Text},
    {"score_cutoff", Kind::Fraction, KeywordOnly, Optional},
};
// The three tables share their layout.
constexpr std::size_t kLeft = param_index(kCountParams, "left");
constexpr std::size_t kRight = param_index(kCountParams, "right");
constexpr std::size_t kCutoff = param_index(kCountParams, "score_cutoff");

// The shape of every function here: convert, copy both texts, compute without the lock.
template <class Compute>
PyObject* pair_call(const char* name, std::span<const Param> params, PyObject* const* args, Py_ssize_t nargs,
                    PyObject* kwnames, Compute compute) {
  Args a;
  if (!parse_args({nullptr, name}, params, args, nargs, kwnames, a)) return nullptr;
  const std::string_view left = a.text(kLeft);
  const std::string_view right = a.text(kRight);
  return finish(without_gil([&] { return compute(left, right, a); }));
}

PyObject* distance(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return pair_call("distance", kCountParams, args, nargs, kwnames, [](const auto& l, const auto& r, const Args& a) {
    return levenshtein_pair_with_cutoff(l, r, a.count(kCutoff));
  });
}

auto damerau(std::string_view left, std::string_view right, const Args& a) {
  return raw_damerau_distance_pair_with_cutoff(left, right, a.count(kCutoff));
}

PyObject* damerau_distance(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return pair_call("damerau_distance", kCountParams, args, nargs, kwnames, damerau);
}

PyObject* combined_distance(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return pair_call("combined_distance", kCombinedParams, args, nargs, kwnames, damerau);
}

PyObject* normalized_distance(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return pair_call("normalized_distance", kFractionParams, args, nargs, kwnames,
                   [](const auto& l, const auto& r, const Args& a) {
                     const std::optional<double> c = a.fraction(kCutoff);
                     if (c && fraction_cutoff_in_range(*c)) {
                       return Outcome<double>(normalized_distance_str_with_cutoff(l, r, *c).value_or(1.0));
                     }
                     return normalized_distance_with_cutoff(1.0 - raw_normalized_similarity_pair(l, r), c);
                   });
}

// The shared body of normalized_similarity and ratio.
PyObject* normalized_similarity_named(const char* name, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return pair_call(name, kFractionParams, args, nargs, kwnames, [](const auto& l, const auto& r, const Args& a) {
    const std::optional<double> c = a.fraction(kCutoff);
    if (c && fraction_cutoff_in_range(*c)) {
      return Outcome<double>(normalized_similarity_str_with_cutoff(l, r, *c).value_or(0.0));
    }
    return similarity_with_cutoff(raw_normalized_similarity_pair(l, r), c);
  });
}

PyObject* normalized_similarity(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return normalized_similarity_named("normalized_similarity", args, nargs, kwnames);
}

PyObject* ratio(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return normalized_similarity_named("ratio", args, nargs, kwnames);
}

}  // namespace

std::span<PyMethodDef> string_functions() {
  static PyMethodDef defs[] = {
      fast_method<distance>("distance", "distance(left, right, *, score_cutoff=None)\n--\n\n"),
      fast_method<damerau_distance>("damerau_distance", "damerau_distance(left, right, *, score_cutoff=None)\n--\n\n"),
      fast_method<combined_distance>("combined_distance",
                                     "combined_distance(left, right, *, score_cutoff=None)\n--\n\n"),
      fast_method<normalized_distance>("normalized_distance",
                                       "normalized_distance(left, right, *, score_cutoff=None)\n--\n\n"),
      fast_method<normalized_similarity>("normalized_similarity",
                                         "normalized_similarity(left, right, *, score_cutoff=None)\n--\n\n"),
      fast_method<ratio>("ratio", "ratio(left, right, *, score_cutoff=None)\n--\n\n"),
  };
  return defs;
}

}  // namespace vokta::py
