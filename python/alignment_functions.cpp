// _partial_distance_alignment and _partial_ratio_alignment: the best span of a text for a
// query, spans compared as plain strings.
#include "core/string_alignment.h"
#include "python/alignment_result.h"
#include "python/binding.h"
#include "python/functions.h"

namespace vokta::py {
namespace {

constexpr Param kDistanceParams[] = {
    {"query", Kind::Text},
    {"text", Kind::Text},
    {"max_span_chars", Kind::UnsignedCount},
    {"score_cutoff", Kind::UnsignedCount, KeywordOnly, Optional},
};
constexpr Param kRatioParams[] = {
    {"query", Kind::Text},
    {"text", Kind::Text},
    {"max_span_chars", Kind::UnsignedCount},
    {"score_cutoff", Kind::Fraction, KeywordOnly, Optional},
};
// These indices are computed from the ratio table but read arguments parsed with either table, so
// both tables must keep the same four names in the same order.
constexpr std::size_t kQuery = param_index(kRatioParams, "query");
constexpr std::size_t kText = param_index(kRatioParams, "text");
constexpr std::size_t kWidth = param_index(kRatioParams, "max_span_chars");
constexpr std::size_t kCutoff = param_index(kRatioParams, "score_cutoff");
// Stops the build if a reordering gives score_cutoff a different index in the two tables.
static_assert(kCutoff == param_index(kDistanceParams, "score_cutoff"));

// One body serves both functions: Params decides how the cutoff is converted, and Compute picks
// the matching accessor from `a`.
template <CallableName Name, const auto& Params, auto Compute>
PyObject* alignment_call(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a;
  if (!parse_args({nullptr, Name.text}, Params, args, nargs, kwnames, a)) return nullptr;
  // The texts become owned strings while the lock is still held, because Compute runs without it
  // and may not touch a Python object.
  const std::string query = a.take_text(kQuery);
  const std::string text = a.take_text(kText);
  return finish(without_gil([&] { return Compute(query, text, a); }));
}

template <CallableName Name, const auto& Params, auto Compute>
PyMethodDef alignment_function() {
  return fast_method<alignment_call<Name, Params, Compute>, Name, Params>();
}

// max_span_chars is not marked Optional, so it is dereferenced directly after a successful parse;
// a score_cutoff left out or None is passed on as nullopt.
auto by_distance(const std::string& query, const std::string& text, const Args& a) {
  return string_partial_distance_alignment(query, text, *a.count(kWidth), a.count(kCutoff));
}

auto by_ratio(const std::string& query, const std::string& text, const Args& a) {
  return string_partial_ratio_alignment(query, text, *a.count(kWidth), a.fraction(kCutoff));
}

}  // namespace

std::span<PyMethodDef> alignment_functions() {
  // Static because each function object keeps a pointer to its entry, which must outlive the
  // module.
  static PyMethodDef defs[] = {
      alignment_function<"_partial_distance_alignment", kDistanceParams, by_distance>(),
      alignment_function<"_partial_ratio_alignment", kRatioParams, by_ratio>(),
  };
  return defs;
}

}  // namespace vokta::py
