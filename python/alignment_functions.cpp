// _partial_distance_alignment and _partial_ratio_alignment: the best span of a text for a
// query, spans compared as plain strings.
#include "python/alignment_result.h"
#include "python/binding.h"
#include "python/functions.h"
#include "python/partial_alignment.h"
#include "python/path_metrics.h"
#include "python/prefix_similarity.h"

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
constexpr std::size_t kQuery = param_index(kRatioParams, "query");
constexpr std::size_t kText = param_index(kRatioParams, "text");
constexpr std::size_t kWidth = param_index(kRatioParams, "max_span_chars");
constexpr std::size_t kCutoff = param_index(kRatioParams, "score_cutoff");
static_assert(kCutoff == param_index(kDistanceParams, "score_cutoff"));

Lattice chain(const std::string& text) { return Lattice::from_paths(std::span<const std::string>(&text, 1)); }

// Each span as a one-chain lattice against the query's; one workspace serves every span.
class SpanLatticeDistance {
 public:
  SpanLatticeDistance(const std::string& query, std::optional<std::uint64_t> cutoff)
      : query_(chain(query)), cutoff_(cutoff) {}
  SpanScore<std::uint64_t> operator()(const Span& span) {
    Outcome<std::uint64_t> d =
        distance_with_cutoff_workspace(query_, chain(std::string(span.text)), cutoff_, workspace_);
    if (!d) return Err{std::move(d.error())};
    return std::optional<std::uint64_t>(*d);
  }

 private:
  Lattice query_;
  std::optional<std::uint64_t> cutoff_;
  DistanceWorkspace workspace_;
};

PyObject* partial_distance_alignment_function(PyObject*, PyObject* const* args, Py_ssize_t nargs,
                                              PyObject* kwnames) {
  Args a;
  if (!parse_args({nullptr, "_partial_distance_alignment"}, kDistanceParams, args, nargs, kwnames, a)) return nullptr;
  const std::string query = a.take_text(kQuery);
  const std::string text = a.take_text(kText);
  const std::uint64_t width = *a.count(kWidth);
  const std::optional<std::uint64_t> cutoff = a.count(kCutoff);
  return finish(without_gil([&] {
    return partial_distance_alignment(query, text, width, cutoff, SpanLatticeDistance(query, cutoff));
  }));
}

PyObject* partial_ratio_alignment_function(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Args a;
  if (!parse_args({nullptr, "_partial_ratio_alignment"}, kRatioParams, args, nargs, kwnames, a)) return nullptr;
  const std::string query = a.take_text(kQuery);
  const std::string text = a.take_text(kText);
  const std::uint64_t width = *a.count(kWidth);
  const std::optional<double> cutoff = a.fraction(kCutoff);
  return finish(without_gil([&] {
    return partial_ratio_alignment(query, text, width, cutoff, PrefixSimilarityScorer(query, text));
  }));
}

}  // namespace

std::span<PyMethodDef> alignment_functions() {
  static PyMethodDef defs[] = {
      fast_method<partial_distance_alignment_function>(
          "_partial_distance_alignment",
          "_partial_distance_alignment(query, text, max_span_chars, *, score_cutoff=None)\n--\n\n"),
      fast_method<partial_ratio_alignment_function>(
          "_partial_ratio_alignment",
          "_partial_ratio_alignment(query, text, max_span_chars, *, score_cutoff=None)\n--\n\n"),
  };
  return defs;
}

}  // namespace vokta::py
