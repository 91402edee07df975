// The fifteen metric methods of a dictionary class, written once over a language. Every
// method matches its arguments, merges its options over the object's defaults, releases
// the interpreter lock, produces the readings of its texts (left before right, queries
// before choices, the query before the spans), runs its metric and converts the result
// once the lock is held again.
//
// A language `L` provides:
//   L::Value                      the object's immutable value (.defaults, .index)
//   L::class_name                 "ChineseDictionary"
//   L::value(self)                the value of a Python object of the class
//   L::options(defaults, given)   merged and checked DictionaryOptions, or a CallError
//   L::lattice(text, value, opts)       Outcome<Lattice>
//   L::paths(text, value, opts)         Outcome<PathSet>
//   L::span_paths(text, value, opts)    Outcome<std::optional<PathSet>>: none skips the span
//   L::similarity(l, r, value, opts)    Outcome<double>
//   L::lattices / L::path_sets(value, opts, texts)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/lattice.h"
#include "core/lattice_distance.h"
#include "python/alignment_result.h"
#include "python/binding.h"
#include "python/cutoff.h"
#include "python/dictionary_metrics.h"
#include "python/dictionary_options.h"
#include "python/partial_alignment.h"
#include "python/path_metrics.h"
#include "python/reading_patterns.h"

namespace vokta::py::methods {

constexpr Param option(const char* name, Kind kind = Kind::UnsignedCount) { return {name, kind, KeywordOnly, Optional}; }

// Positional parameters, then the four options (from index `positional`), then the cutoff.
template <std::size_t Positional, std::size_t Count>
constexpr std::array<Param, Count> with_options(std::array<Param, Positional> head, const char* span_option,
                                                std::optional<Kind> cutoff) {
  std::array<Param, Count> out{};
  for (std::size_t i = 0; i < Positional; ++i) out[i] = head[i];
  out[Positional] = option("max_readings_per_segment");
  out[Positional + 1] = option(span_option);
  out[Positional + 2] = option("max_paths");
  out[Positional + 3] = option("longest_only", Kind::Flag);
  if (cutoff) out[Positional + 4] = option("score_cutoff", *cutoff);
  return out;
}

constexpr std::array<Param, 2> kPair{{{"left", Kind::Text}, {"right", Kind::Text}}};
constexpr std::array<Param, 3> kThreshold{{{"left", Kind::Text}, {"right", Kind::Text}, {"threshold", Kind::UnsignedCount}}};
constexpr std::array<Param, 3> kPartial{
    {{"query", Kind::Text}, {"text", Kind::Text}, {"max_span_chars", Kind::UnsignedCount}}};
constexpr std::array<Param, 2> kMatrix{{{"queries", Kind::TextList}, {"choices", Kind::TextList}}};

template <Kind Cutoff>
constexpr auto kPairParams = with_options<2, 7>(kPair, "max_span_chars", Cutoff);
constexpr auto kWithinParams = with_options<3, 7>(kThreshold, "max_span_chars", std::nullopt);
template <Kind Cutoff>
constexpr auto kPartialParams = with_options<3, 8>(kPartial, "reading_max_span_chars", Cutoff);
template <Kind Cutoff>
constexpr auto kMatrixParams = with_options<2, 7>(kMatrix, "max_span_chars", Cutoff);

// Every table starts with its two texts (or text lists) and has its options right after
// the positional parameters, the cutoff last.
constexpr std::size_t kFirst = 0;
constexpr std::size_t kSecond = 1;
constexpr std::size_t kTwoTextCutoff = param_index(kPairParams<Kind::Fraction>, "score_cutoff");
static_assert(param_index(kMatrixParams<Kind::Fraction>, "score_cutoff") == kTwoTextCutoff);
constexpr std::size_t kPartialWidth = param_index(kPartialParams<Kind::Fraction>, "max_span_chars");
constexpr std::size_t kPartialCutoff = param_index(kPartialParams<Kind::Fraction>, "score_cutoff");
constexpr std::size_t kTwoTextOptions = param_index(kPairParams<Kind::Fraction>, "max_readings_per_segment");
constexpr std::size_t kPartialOptions = param_index(kPartialParams<Kind::Fraction>, "max_readings_per_segment");

// The matched arguments of a call and its merged options.
struct Call {
  Args args;
  DictionaryOptions options;
};

template <class L>
std::optional<Call> begin_call(PyObject* self, const char* method, std::span<const Param> params,
                               std::size_t options_at, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  std::optional<Call> call(std::in_place);
  if (!parse_args({L::class_name, method}, params, args, nargs, kwnames, call->args)) return std::nullopt;
  Outcome<DictionaryOptions> options = L::options(L::value(self).defaults, option_overrides(call->args, options_at));
  if (!options) {
    raise(options.error());
    return std::nullopt;
  }
  call->options = *options;
  return call;
}

// ---- Two texts compared through their reading lattices -------------------------------
// A method description M gives its name, parameter table, where its options start, the
// extra argument it takes (cutoff or threshold) and the metric over the two lattices.

template <Kind Cutoff>
struct PairWithCutoff {
  static constexpr auto& params = kPairParams<Cutoff>;
  static constexpr std::size_t options_at = param_index(params, "max_readings_per_segment");
  static std::optional<std::uint64_t> extra(const Args& a) { return a.count(param_index(params, "score_cutoff")); }
};

struct WithThreshold {
  static constexpr auto& params = kWithinParams;
  static constexpr std::size_t options_at = param_index(params, "max_readings_per_segment");
  static std::uint64_t extra(const Args& a) { return *a.count(param_index(params, "threshold")); }
};

struct Distance : PairWithCutoff<Kind::UnsignedCount> {
  static constexpr const char* name = "distance";
  static Outcome<std::uint64_t> run(std::string_view, std::string_view, const Lattice& l, const Lattice& r,
                                    std::optional<std::uint64_t> cutoff) {
    return distance_with_cutoff(l, r, cutoff);
  }
};

struct DamerauDistance : PairWithCutoff<Kind::UnsignedCount> {
  static constexpr const char* name = "damerau_distance";
  static Outcome<std::uint64_t> run(std::string_view, std::string_view, const Lattice& l, const Lattice& r,
                                    std::optional<std::uint64_t> cutoff) {
    return damerau_distance_with_cutoff(l, r, cutoff);
  }
};

struct CombinedDistance : PairWithCutoff<Kind::CombinedCutoff> {
  static constexpr const char* name = "combined_distance";
  static Outcome<std::uint64_t> run(std::string_view left, std::string_view right, const Lattice& l,
                                    const Lattice& r, std::optional<std::uint64_t> cutoff) {
    return combined_distance_with_cutoff(left, right, l, r, cutoff);
  }
};

inline Outcome<bool> within_answer(Result<bool, DistanceError> answer) {
  if (!answer) return Err{distance_error(answer.error())};
  return *answer;
}

struct WithinDistance : WithThreshold {
  static constexpr const char* name = "within_distance";
  static Outcome<bool> run(std::string_view, std::string_view, const Lattice& l, const Lattice& r,
                           std::uint64_t threshold) {
    return within_answer(try_within_distance(l, r, threshold));
  }
};

struct WithinDamerauDistance : WithThreshold {
  static constexpr const char* name = "within_damerau_distance";
  static Outcome<bool> run(std::string_view, std::string_view, const Lattice& l, const Lattice& r,
                           std::uint64_t threshold) {
    return within_answer(try_within_damerau_distance(l, r, threshold));
  }
};

template <class L, class M>
PyObject* lattice_pair_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  std::optional<Call> call = begin_call<L>(self, M::name, M::params, M::options_at, args, nargs, kwnames);
  if (!call) return nullptr;
  const auto extra = M::extra(call->args);
  const std::string left = call->args.take_text(kFirst);
  const std::string right = call->args.take_text(kSecond);
  const auto& value = L::value(self);
  using Value = decltype(*M::run(left, right, std::declval<const Lattice&>(), std::declval<const Lattice&>(), extra));
  return finish(without_gil([&]() -> Outcome<std::remove_cvref_t<Value>> {
    auto l = L::lattice(left, value, call->options);
    if (!l) return Err{std::move(l).error()};
    auto r = L::lattice(right, value, call->options);
    if (!r) return Err{std::move(r).error()};
    return M::run(left, right, *l, *r, extra);
  }));
}

// ---- Two texts compared through their reading strings --------------------------------

struct NormalizedSimilarity {
  static constexpr const char* name = "normalized_similarity";
  static Outcome<double> score(double s, std::optional<double> c) { return similarity_with_cutoff(s, c); }
};

struct Ratio {
  static constexpr const char* name = "ratio";
  static Outcome<double> score(double s, std::optional<double> c) { return similarity_with_cutoff(s, c); }
};

struct NormalizedDistance {
  static constexpr const char* name = "normalized_distance";
  static Outcome<double> score(double s, std::optional<double> c) { return normalized_distance_with_cutoff(1.0 - s, c); }
};

template <class L, class M>
PyObject* similarity_pair_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  constexpr auto& params = kPairParams<Kind::Fraction>;
  std::optional<Call> call = begin_call<L>(self, M::name, params, kTwoTextOptions, args, nargs, kwnames);
  if (!call) return nullptr;
  const std::optional<double> cutoff = call->args.fraction(kTwoTextCutoff);
  const std::string left = call->args.take_text(kFirst);
  const std::string right = call->args.take_text(kSecond);
  const auto& value = L::value(self);
  return finish(without_gil([&]() -> Outcome<double> {
    // The cutoff's range is tested only once the score exists.
    Outcome<double> s = L::similarity(left, right, value, call->options);
    if (!s) return s;
    return M::score(*s, cutoff);
  }));
}

// ---- Score matrices --------------------------------------------------------------------

template <Kind Cutoff>
struct MatrixWith {
  static constexpr auto& params = kMatrixParams<Cutoff>;
};

struct DistanceMatrix : MatrixWith<Kind::UnsignedCount> {
  static constexpr const char* name = "_cdist_distance";
  static Outcome<Matrix<std::uint64_t>> run(const Texts&, const Texts&, std::span<const Lattice> q,
                                            std::span<const Lattice> c, std::optional<std::uint64_t> cutoff) {
    return cdist_distance_matrix(q, c, cutoff);
  }
};

struct DamerauDistanceMatrix : MatrixWith<Kind::UnsignedCount> {
  static constexpr const char* name = "_cdist_damerau_distance";
  static Outcome<Matrix<std::uint64_t>> run(const Texts&, const Texts&, std::span<const Lattice> q,
                                            std::span<const Lattice> c, std::optional<std::uint64_t> cutoff) {
    return cdist_damerau_distance_matrix(q, c, cutoff);
  }
};

struct CombinedDistanceMatrix : MatrixWith<Kind::CombinedCutoff> {
  static constexpr const char* name = "_cdist_combined_distance";
  static Outcome<Matrix<std::uint64_t>> run(const Texts& qt, const Texts& ct, std::span<const Lattice> q,
                                            std::span<const Lattice> c, std::optional<std::uint64_t> cutoff) {
    return cdist_combined_distance_matrix(qt, ct, q, c, cutoff);
  }
};

template <class L, class M>
PyObject* lattice_matrix_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  std::optional<Call> call = begin_call<L>(self, M::name, M::params, kTwoTextOptions, args, nargs, kwnames);
  if (!call) return nullptr;
  const std::optional<std::uint64_t> cutoff = call->args.count(kTwoTextCutoff);
  const Texts queries = call->args.take_texts(kFirst);
  const Texts choices = call->args.take_texts(kSecond);
  const auto& value = L::value(self);
  return finish(without_gil([&]() -> Outcome<Matrix<std::uint64_t>> {
    auto q = L::lattices(value, call->options, queries);
    if (!q) return Err{std::move(q).error()};
    auto c = L::lattices(value, call->options, choices);
    if (!c) return Err{std::move(c).error()};
    return M::run(queries, choices, *q, *c, cutoff);
  }));
}

struct SimilarityMatrix {
  static constexpr const char* name = "_cdist_normalized_similarity";
  static Outcome<Matrix<double>> run(std::vector<PathSet> q, std::vector<PathSet> c, std::optional<double> cutoff) {
    return cdist_similarity_matrix(std::move(q), std::move(c), cutoff);
  }
};

struct NormalizedDistanceMatrix {
  static constexpr const char* name = "_cdist_normalized_distance";
  static Outcome<Matrix<double>> run(std::vector<PathSet> q, std::vector<PathSet> c, std::optional<double> cutoff) {
    return cdist_normalized_distance_matrix(std::move(q), std::move(c), cutoff);
  }
};

template <class L, class M>
PyObject* path_matrix_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  constexpr auto& params = kMatrixParams<Kind::Fraction>;
  std::optional<Call> call = begin_call<L>(self, M::name, params, kTwoTextOptions, args, nargs, kwnames);
  if (!call) return nullptr;
  const std::optional<double> cutoff = call->args.fraction(kTwoTextCutoff);
  const Texts queries = call->args.take_texts(kFirst);
  const Texts choices = call->args.take_texts(kSecond);
  const auto& value = L::value(self);
  return finish(without_gil([&]() -> Outcome<Matrix<double>> {
    auto q = L::path_sets(value, call->options, queries);
    if (!q) return Err{std::move(q).error()};
    auto c = L::path_sets(value, call->options, choices);
    if (!c) return Err{std::move(c).error()};
    return M::run(std::move(*q), std::move(*c), cutoff);
  }));
}

// ---- Partial alignments ------------------------------------------------------------------

// The query's readings, decoded and turned into patterns once per call, and the best
// similarity of a span's readings to them.
class QueryReadings {
 public:
  explicit QueryReadings(const PathSet& readings) { patterns_.assign(SymbolLists(readings)); }
  double best_similarity(const PathSet& span_readings) { return patterns_.best_similarity(SymbolLists(span_readings)); }

 private:
  ReadingPatterns patterns_;  // the query's patterns serve every span
};

template <class L>
PyObject* partial_ratio_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  constexpr auto& params = kPartialParams<Kind::Fraction>;
  std::optional<Call> call = begin_call<L>(self, "_partial_ratio_alignment", params, kPartialOptions, args, nargs, kwnames);
  if (!call) return nullptr;
  const std::uint64_t width = *call->args.count(kPartialWidth);
  const std::optional<double> cutoff = call->args.fraction(kPartialCutoff);
  const std::string query = call->args.take_text(kFirst);
  const std::string text = call->args.take_text(kSecond);
  const auto& value = L::value(self);
  const DictionaryOptions& options = call->options;
  return finish(without_gil([&]() -> Outcome<std::optional<Alignment<double>>> {
    auto q = L::paths(query, value, options);
    if (!q) return Err{std::move(q).error()};
    QueryReadings readings(*q);
    return partial_ratio_alignment(query, text, effective_partial_span_limit(query, width, *q), cutoff,
                                   [&](const Span& span) -> SpanScore<double> {
                                     auto p = L::span_paths(span.text, value, options);
                                     if (!p) return Err{std::move(p).error()};
                                     if (!*p) return std::optional<double>();
                                     return std::optional<double>(readings.best_similarity(**p));
                                   });
  }));
}

template <class L>
PyObject* partial_distance_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  constexpr auto& params = kPartialParams<Kind::UnsignedCount>;
  std::optional<Call> call = begin_call<L>(self, "_partial_distance_alignment", params, kPartialOptions, args, nargs, kwnames);
  if (!call) return nullptr;
  const std::uint64_t width = *call->args.count(kPartialWidth);
  const std::optional<std::uint64_t> cutoff = call->args.count(kPartialCutoff);
  const std::string query = call->args.take_text(kFirst);
  const std::string text = call->args.take_text(kSecond);
  const auto& value = L::value(self);
  const DictionaryOptions& options = call->options;
  return finish(without_gil([&]() -> Outcome<std::optional<Alignment<std::uint64_t>>> {
    auto q = L::paths(query, value, options);
    if (!q) return Err{std::move(q).error()};
    QueryReadings readings(*q);
    const Lattice query_lattice = Lattice::from_paths(*q);
    DistanceWorkspace workspace;  // serves every span
    return partial_distance_alignment(
        query, text, effective_partial_span_limit(query, width, *q), cutoff,
        [&](const Span& span) -> SpanScore<std::uint64_t> {
          auto p = L::span_paths(span.text, value, options);
          if (!p) return Err{std::move(p).error()};
          // Spans with nothing in common with the query are never measured.
          if (!*p || readings.best_similarity(**p) <= 0.0) return std::optional<std::uint64_t>();
          auto d = distance_with_cutoff_workspace(query_lattice, Lattice::from_paths(**p), cutoff, workspace);
          if (!d) return Err{std::move(d).error()};
          return std::optional<std::uint64_t>(*d);
        });
  }));
}

// ---- The method table ----------------------------------------------------------------------

// The fifteen methods in their order in the class.
template <class L>
std::span<PyMethodDef> metric_methods() {
  static PyMethodDef defs[] = {
      fast_method<lattice_pair_method<L, Distance>>(
          "distance",
          "distance($self, left, right, *, max_readings_per_segment=None, max_span_chars=None, max_paths=None, "
          "longest_only=None, score_cutoff=None)\n--\n\n"),
      fast_method<lattice_pair_method<L, DamerauDistance>>(
          "damerau_distance",
          "damerau_distance($self, left, right, *, max_readings_per_segment=None, max_span_chars=None, "
          "max_paths=None, longest_only=None, score_cutoff=None)\n--\n\n"),
      fast_method<lattice_pair_method<L, CombinedDistance>>(
          "combined_distance",
          "combined_distance($self, left, right, *, max_readings_per_segment=None, max_span_chars=None, "
          "max_paths=None, longest_only=None, score_cutoff=None)\n--\n\n"),
      fast_method<lattice_pair_method<L, WithinDistance>>(
          "within_distance",
          "within_distance($self, left, right, threshold, *, max_readings_per_segment=None, max_span_chars=None, "
          "max_paths=None, longest_only=None)\n--\n\n"),
      fast_method<lattice_pair_method<L, WithinDamerauDistance>>(
          "within_damerau_distance",
          "within_damerau_distance($self, left, right, threshold, *, max_readings_per_segment=None, "
          "max_span_chars=None, max_paths=None, longest_only=None)\n--\n\n"),
      fast_method<similarity_pair_method<L, NormalizedSimilarity>>(
          "normalized_similarity",
          "normalized_similarity($self, left, right, *, max_readings_per_segment=None, max_span_chars=None, "
          "max_paths=None, longest_only=None, score_cutoff=None)\n--\n\n"),
      fast_method<similarity_pair_method<L, NormalizedDistance>>(
          "normalized_distance",
          "normalized_distance($self, left, right, *, max_readings_per_segment=None, max_span_chars=None, "
          "max_paths=None, longest_only=None, score_cutoff=None)\n--\n\n"),
      fast_method<similarity_pair_method<L, Ratio>>(
          "ratio",
          "ratio($self, left, right, *, max_readings_per_segment=None, max_span_chars=None, max_paths=None, "
          "longest_only=None, score_cutoff=None)\n--\n\n"),
      fast_method<partial_distance_method<L>>(
          "_partial_distance_alignment",
          "_partial_distance_alignment($self, query, text, max_span_chars, *, max_readings_per_segment=None, "
          "reading_max_span_chars=None, max_paths=None, longest_only=None, score_cutoff=None)\n--\n\n"),
      fast_method<partial_ratio_method<L>>(
          "_partial_ratio_alignment",
          "_partial_ratio_alignment($self, query, text, max_span_chars, *, max_readings_per_segment=None, "
          "reading_max_span_chars=None, max_paths=None, longest_only=None, score_cutoff=None)\n--\n\n"),
      fast_method<lattice_matrix_method<L, DistanceMatrix>>(
          "_cdist_distance",
          "_cdist_distance($self, queries, choices, *, max_readings_per_segment=None, max_span_chars=None, "
          "max_paths=None, longest_only=None, score_cutoff=None)\n--\n\n"),
      fast_method<lattice_matrix_method<L, DamerauDistanceMatrix>>(
          "_cdist_damerau_distance",
          "_cdist_damerau_distance($self, queries, choices, *, max_readings_per_segment=None, max_span_chars=None, "
          "max_paths=None, longest_only=None, score_cutoff=None)\n--\n\n"),
      fast_method<lattice_matrix_method<L, CombinedDistanceMatrix>>(
          "_cdist_combined_distance",
          "_cdist_combined_distance($self, queries, choices, *, max_readings_per_segment=None, "
          "max_span_chars=None, max_paths=None, longest_only=None, score_cutoff=None)\n--\n\n"),
      fast_method<path_matrix_method<L, SimilarityMatrix>>(
          "_cdist_normalized_similarity",
          "_cdist_normalized_similarity($self, queries, choices, *, max_readings_per_segment=None, "
          "max_span_chars=None, max_paths=None, longest_only=None, score_cutoff=None)\n--\n\n"),
      fast_method<path_matrix_method<L, NormalizedDistanceMatrix>>(
          "_cdist_normalized_distance",
          "_cdist_normalized_distance($self, queries, choices, *, max_readings_per_segment=None, "
          "max_span_chars=None, max_paths=None, longest_only=None, score_cutoff=None)\n--\n\n"),
  };
  return defs;
}

}  // namespace vokta::py::methods
