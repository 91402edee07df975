// The five _cdist_ score matrices over two lists of plain strings.
#include "core/string_score_matrix.h"
#include "python/binding.h"
#include "python/functions.h"

namespace vokta::py {
namespace {

constexpr Param kCountParams[] = {
    {"queries", Kind::TextList},
    {"choices", Kind::TextList},
    {"score_cutoff", Kind::UnsignedCount, KeywordOnly, Optional},
};
// Differs from kCountParams only in the cutoff's kind, whose range ends at 2^63-1; the value is
// still read back through count().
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
// The positions come from kCountParams but index all three tables, so queries, choices and
// score_cutoff must stay at 0, 1 and 2 in each.
constexpr std::size_t kQueries = param_index(kCountParams, "queries");
constexpr std::size_t kChoices = param_index(kCountParams, "choices");
constexpr std::size_t kCutoff = param_index(kCountParams, "score_cutoff");

// Name, table and computation are template arguments, so each instantiation is a distinct plain
// function that a PyMethodDef can point to.
template <CallableName Name, const auto& Params, auto Compute>
PyObject* matrix_call(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a;
  if (!parse_args({nullptr, Name.text}, Params, args, nargs, kwnames, a)) return nullptr;
  // Both lists are taken as C++ strings while the interpreter lock is still held; the computation
  // then touches no Python object and reads only the converted cutoff from the arguments.
  const Texts queries = a.take_texts(kQueries);
  const Texts choices = a.take_texts(kChoices);
  // The lock is held again once without_gil returns, so finish can build the Python result or
  // raise the refusal.
  return finish(without_gil([&] { return Compute(queries, choices, a); }));
}

template <CallableName Name, const auto& Params, auto Compute>
PyMethodDef matrix_function() {
  return fast_method<matrix_call<Name, Params, Compute>, Name, Params>();
}

Matrix<std::uint64_t> distances(const Texts& q, const Texts& c, const Args& a) {
  return cdist_string_distance_matrix(q, c, a.count(kCutoff));
}

Matrix<std::uint64_t> damerau_distances(const Texts& q, const Texts& c, const Args& a) {
  return cdist_string_damerau_distance_matrix(q, c, a.count(kCutoff));
}

Matrix<std::uint64_t> combined_distances(const Texts& q, const Texts& c, const Args& a) {
  return cdist_string_combined_distance_matrix(q, c, a.count(kCutoff));
}

// The fraction forms return a Result because they can be refused; the count forms above return a
// bare matrix.
Result<Matrix<double>, Refusal> normalized_distances(const Texts& q, const Texts& c, const Args& a) {
  return cdist_string_normalized_distance_matrix(q, c, a.fraction(kCutoff));
}

Result<Matrix<double>, Refusal> similarities(const Texts& q, const Texts& c, const Args& a) {
  return cdist_string_similarity_matrix(q, c, a.fraction(kCutoff));
}

}  // namespace

std::span<PyMethodDef> matrix_functions() {
  // Static because CPython keeps pointers to these entries instead of copying them. The span
  // carries the length, so there is no null entry at the end.
  static PyMethodDef defs[] = {
      matrix_function<"_cdist_distance", kCountParams, distances>(),
      matrix_function<"_cdist_damerau_distance", kCountParams, damerau_distances>(),
      matrix_function<"_cdist_combined_distance", kCombinedParams, combined_distances>(),
      matrix_function<"_cdist_normalized_distance", kFractionParams, normalized_distances>(),
      matrix_function<"_cdist_normalized_similarity", kFractionParams, similarities>(),
  };
  return defs;
}

}  // namespace vokta::py
