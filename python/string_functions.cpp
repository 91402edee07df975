// distance, damerau_distance, combined_distance, normalized_distance,
// normalized_similarity and ratio over two plain strings.
#include "core/string_pair_metrics.h"
#include "python/binding.h"
#include "python/functions.h"

namespace vokta::py {
namespace {

constexpr Param kCountParams[] = {
    {"left", Kind::Text},
    {"right", Kind::Text},
    {"score_cutoff", Kind::UnsignedCount, KeywordOnly, Optional},
};
// This table differs from kCountParams in the kind of its cutoff alone. The damerau function
// serves both and reads the slot with a.count, so both kinds must parse to a count.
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
// The slots 0, 1 and 2 are looked up in kCountParams but used with each table. Moving or inserting
// a parameter in one table alone would make pair_call or a compute function read the wrong
// argument.
constexpr std::size_t kCutoff = param_index(kCountParams, "score_cutoff");

// The shape of every function here: convert, copy both texts, compute without the lock.
template <CallableName Name, const auto& Params, auto Compute>
PyObject* pair_call(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a;
  // A null return tells the interpreter that an exception is pending, so a failed parse must
  // already have set one.
  if (!parse_args({nullptr, Name.text}, Params, args, nargs, kwnames, a)) return nullptr;
  const std::string_view left = a.text(kLeft);
  const std::string_view right = a.text(kRight);
  // Compute runs without the interpreter lock and must not touch Python objects; it gets just the
  // two views and the parsed arguments. The views must stay valid until it is done, which is why a
  // outlives the call. finish runs after without_gil has returned.
  return finish(without_gil([&] { return Compute(left, right, a); }));
}

template <CallableName Name, const auto& Params, auto Compute>
PyMethodDef pair_function() {
  return fast_method<pair_call<Name, Params, Compute>, Name, Params>();
}

// Returns a bare count where its neighbours return a Result, as this distance has no refusal to
// report; finish has to accept both shapes.
std::uint64_t levenshtein(std::string_view left, std::string_view right, const Args& a) {
  return levenshtein_pair_with_cutoff(left, right, a.count(kCutoff));
}

Result<std::uint64_t, Refusal> damerau(std::string_view left, std::string_view right, const Args& a) {
  return raw_damerau_distance_pair_with_cutoff(left, right, a.count(kCutoff));
}

// Stands behind both "normalized_similarity" and "ratio", so a change here changes both.
Result<double, Refusal> similarity(std::string_view left, std::string_view right, const Args& a) {
  return normalized_similarity_pair_with_cutoff(left, right, a.fraction(kCutoff));
}

Result<double, Refusal> normalized_distance(std::string_view left, std::string_view right, const Args& a) {
  return normalized_distance_pair_with_cutoff(left, right, a.fraction(kCutoff));
}

}  // namespace

// The table is static because the interpreter keeps pointers to method definitions, and the
// returned span refers to it too. It holds no null end entry; the span carries the length.
std::span<PyMethodDef> string_functions() {
  static PyMethodDef defs[] = {
      pair_function<"distance", kCountParams, levenshtein>(),
      pair_function<"damerau_distance", kCountParams, damerau>(),
      pair_function<"combined_distance", kCombinedParams, damerau>(),
      pair_function<"normalized_distance", kFractionParams, normalized_distance>(),
      pair_function<"normalized_similarity", kFractionParams, similarity>(),
      pair_function<"ratio", kFractionParams, similarity>(),
  };
  return defs;
}

}  // namespace vokta::py
