// The five _cdist_ score matrices over two lists of plain strings.
#include "python/binding.h"
#include "python/functions.h"
#include "python/score_matrix.h"

namespace vokta::py {
namespace {

constexpr Param kCountParams[] = {
    {"queries", Kind::TextList},
    {"choices", Kind::TextList},
    {"score_cutoff", Kind::UnsignedCount, KeywordOnly, Optional},
};
constexpr Param kCombinedParams[] = {
    {"queries", Kind::TextList},
    {"choices", Kind::TextList},
    {"score_cutoff", Kind::CombinedCutoff, KeywordOnly, Optional},
};
constexpr Param kFractionParams[] = {
    {"queries", Kind::TextList},
    {"choices", Kind::TextList},
    {"score_cutoff", Kind::Fraction, KeywordOnly, Optional},
};
constexpr std::size_t kQueries = param_index(kCountParams, "queries");
constexpr std::size_t kChoices = param_index(kCountParams, "choices");
constexpr std::size_t kCutoff = param_index(kCountParams, "score_cutoff");

template <class Compute>
PyObject* matrix_call(const char* name, std::span<const Param> params, PyObject* const* args, Py_ssize_t nargs,
                      PyObject* kwnames, Compute compute) {
  Args a;
  if (!parse_args({nullptr, name}, params, args, nargs, kwnames, a)) return nullptr;
  const Texts queries = a.take_texts(kQueries);
  const Texts choices = a.take_texts(kChoices);
  return finish(without_gil([&] { return compute(queries, choices, a); }));
}

PyObject* cdist_distance(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return matrix_call("_cdist_distance", kCountParams, args, nargs, kwnames,
                     [](const Texts& q, const Texts& c, const Args& a) {
                       return cdist_string_distance_matrix(q, c, a.count(kCutoff));
                     });
}

PyObject* cdist_damerau_distance(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return matrix_call("_cdist_damerau_distance", kCountParams, args, nargs, kwnames,
                     [](const Texts& q, const Texts& c, const Args& a) {
                       return cdist_string_damerau_distance_matrix(q, c, a.count(kCutoff));
                     });
}

PyObject* cdist_combined_distance(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return matrix_call("_cdist_combined_distance", kCombinedParams, args, nargs, kwnames,
                     [](const Texts& q, const Texts& c, const Args& a) {
                       return cdist_string_combined_distance_matrix(q, c, a.count(kCutoff));
                     });
}

PyObject* cdist_normalized_distance(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return matrix_call("_cdist_normalized_distance", kFractionParams, args, nargs, kwnames,
                     [](const Texts& q, const Texts& c, const Args& a) {
                       return cdist_string_normalized_distance_matrix(q, c, a.fraction(kCutoff));
                     });
}

PyObject* cdist_normalized_similarity(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return matrix_call("_cdist_normalized_similarity", kFractionParams, args, nargs, kwnames,
                     [](const Texts& q, const Texts& c, const Args& a) {
                       return cdist_string_similarity_matrix(q, c, a.fraction(kCutoff));
                     });
}

}  // namespace

std::span<PyMethodDef> matrix_functions() {
  static PyMethodDef defs[] = {
      fast_method<cdist_distance>("_cdist_distance", "_cdist_distance(queries, choices, *, score_cutoff=None)\n--\n\n"),
      fast_method<cdist_damerau_distance>("_cdist_damerau_distance",
                                          "_cdist_damerau_distance(queries, choices, *, score_cutoff=None)\n--\n\n"),
      fast_method<cdist_combined_distance>("_cdist_combined_distance",
                                           "_cdist_combined_distance(queries, choices, *, score_cutoff=None)\n--\n\n"),
      fast_method<cdist_normalized_distance>(
          "_cdist_normalized_distance", "_cdist_normalized_distance(queries, choices, *, score_cutoff=None)\n--\n\n"),
      fast_method<cdist_normalized_similarity>(
          "_cdist_normalized_similarity",
          "_cdist_normalized_similarity(queries, choices, *, score_cutoff=None)\n--\n\n"),
  };
  return defs;
}

}  // namespace vokta::py
