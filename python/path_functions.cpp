// The module's reading-path metrics over two explicit lists of readings.
#include "core/path_metrics.h"
#include "python/binding.h"
#include "python/functions.h"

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
// Unlike the cutoffs, the threshold is required and may be passed by position.
constexpr Param kThresholdParams[] = {
    {"left_paths", Kind::TextList},
    {"right_paths", Kind::TextList},
    {"threshold", Kind::UnsignedCount},
};
// The three tables share their layout; the third parameter is the cutoff or threshold.
constexpr std::size_t kLeft = param_index(kCountParams, "left_paths");
constexpr std::size_t kRight = param_index(kCountParams, "right_paths");
constexpr std::size_t kThird = param_index(kThresholdParams, "threshold");
// Both positions are 2. The assertion compares the count and threshold tables; kFractionParams
// must keep the same order too, since its cutoff is also read at kThird.
static_assert(kThird == param_index(kCountParams, "score_cutoff"));

// The lists are moved into the computation, which releases them without the lock.
template <CallableName Name, const auto& Params, auto Compute>
PyObject* paths_call(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a;
  if (!parse_args({nullptr, Name.text}, Params, args, nargs, kwnames, a)) return nullptr;
  // The captures are initialized as the lambda is built, before without_gil is entered, so the
  // lists are taken with the lock held. Without mutable the captures would be const and std::move
  // would copy the lists. The arguments are captured by reference, which holds because the call
  // ends before this function returns.
  return finish(without_gil([&, left = a.take_texts(kLeft), right = a.take_texts(kRight)]() mutable {
    return Compute(std::move(left), std::move(right), a);
  }));
}

template <CallableName Name, const auto& Params, auto Compute>
PyMethodDef paths_function() {
  return fast_method<paths_call<Name, Params, Compute>, Name, Params>();
}

// An absent cutoff arrives as an empty optional, which is passed on as it is.
Result<std::uint64_t, Refusal> distance(Paths left, Paths right, const Args& a) {
  return distance_paths(std::move(left), std::move(right), a.count(kThird));
}

Result<std::uint64_t, Refusal> damerau_distance(Paths left, Paths right, const Args& a) {
  return damerau_distance_paths(std::move(left), std::move(right), a.count(kThird));
}

Result<double, Refusal> normalized_distance(Paths left, Paths right, const Args& a) {
  return normalized_distance_paths(std::move(left), std::move(right), a.fraction(kThird));
}

// Serves both normalized_similarity_paths and ratio_paths, which differ only in the name given to
// argument parsing.
Result<double, Refusal> similarity(Paths left, Paths right, const Args& a) {
  return normalized_similarity_paths(std::move(left), std::move(right), a.fraction(kThird));
}

// The dereference relies on threshold being Required in kThresholdParams: parsing fails without
// it, so a value is present here. Pairing this function with a table whose third parameter is
// optional would break that.
Result<bool, Refusal> within(Paths left, Paths right, const Args& a) {
  return within_distance_paths(std::move(left), std::move(right), *a.count(kThird));
}

Result<bool, Refusal> within_damerau(Paths left, Paths right, const Args& a) {
  return within_damerau_distance_paths(std::move(left), std::move(right), *a.count(kThird));
}

}  // namespace

std::span<PyMethodDef> path_functions() {
  // Static because the method objects made from these entries keep pointing at them. Each
  // computation must be paired with a table of the matching kind: count() for kCountParams and
  // kThresholdParams, fraction() for kFractionParams.
  static PyMethodDef defs[] = {
      paths_function<"distance_paths", kCountParams, distance>(),
      paths_function<"damerau_distance_paths", kCountParams, damerau_distance>(),
      paths_function<"normalized_distance_paths", kFractionParams, normalized_distance>(),
      paths_function<"normalized_similarity_paths", kFractionParams, similarity>(),
      paths_function<"ratio_paths", kFractionParams, similarity>(),
      paths_function<"within_distance_paths", kThresholdParams, within>(),
      paths_function<"within_damerau_distance_paths", kThresholdParams, within_damerau>(),
  };
  return defs;
}

}  // namespace vokta::py
