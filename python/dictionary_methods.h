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
// and the producers, each giving its value or a Refusal:
//   L::lattice(text, value, opts)       Lattice
//   L::paths(text, value, opts)         PathSet
//   L::span_reader(text, value, opts, width)   the reader of a partial alignment's spans
//                                               (core/reading_alignment.h)
//   L::similarity(l, r, value, opts)    double
//   L::lattices / L::path_sets(value, opts, texts)
// The metrics themselves are core's; this file only matches, hands over and converts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/combined_distance.h"
#include "core/cutoff.h"
#include "core/lattice.h"
#include "core/path_metrics.h"
#include "core/reading_alignment.h"
#include "core/reading_score_matrix.h"
#include "core/refusal.h"
#include "core/result.h"
#include "python/alignment_result.h"
#include "python/binding.h"
#include "python/dictionary_options.h"

namespace vokta::py::methods {

// The default kind suits three of the four options; longest_only and the cutoffs name their own.
constexpr Param option(const char* name, Kind kind = Kind::UnsignedCount) { return {name, kind, KeywordOnly, Optional}; }

// Positional parameters, then the four options (from index `positional`), then the cutoff.
template <std::size_t Positional, std::size_t Count>
constexpr std::array<Param, Count> with_options(std::array<Param, Positional> head, const char* span_option,
                                                std::optional<Kind> cutoff) {
  // Count must be Positional + 4, or one more with a cutoff. For <2, 7> the texts take 0 and 1,
  // the options 2 to 5 and the cutoff 6; for <3, 7> the options take 3 to 6 and no slot is left. A
  // Count that is too small fails to compile, since the tables are constant expressions, but one
  // that is too large would leave a blank Param at the end.
  std::array<Param, Count> out{};
  for (std::size_t i = 0; i < Positional; ++i) out[i] = head[i];
  out[Positional] = option("max_readings_per_segment");
  // The name varies because the partial methods already use "max_span_chars" for a positional
  // parameter, so there the reading option is called "reading_max_span_chars".
  out[Positional + 1] = option(span_option);
  out[Positional + 2] = option("max_paths");
  out[Positional + 3] = option("longest_only", Kind::Flag);
  if (cutoff) out[Positional + 4] = option("score_cutoff", *cutoff);
  return out;
}

constexpr std::array<Param, 2> kPair{{{"left", Kind::Text}, {"right", Kind::Text}}};
constexpr std::array<Param, 3> kThreshold{{{"left", Kind::Text}, {"right", Kind::Text}, {"threshold", Kind::UnsignedCount}}};
// Here max_span_chars is the width of the text spans to align, not the reading option of the same
// name in the other tables.
constexpr std::array<Param, 3> kPartial{
    {{"query", Kind::Text}, {"text", Kind::Text}, {"max_span_chars", Kind::UnsignedCount}}};
constexpr std::array<Param, 2> kMatrix{{{"queries", Kind::TextList}, {"choices", Kind::TextList}}};

template <Kind Cutoff>
constexpr auto kPairParams = with_options<2, 7>(kPair, "max_span_chars", Cutoff);
// A within method takes its limit as the required threshold, so its table has no cutoff.
constexpr auto kWithinParams = with_options<3, 7>(kThreshold, "max_span_chars", std::nullopt);
template <Kind Cutoff>
constexpr auto kPartialParams = with_options<3, 8>(kPartial, "reading_max_span_chars", Cutoff);
template <Kind Cutoff>
constexpr auto kMatrixParams = with_options<2, 7>(kMatrix, "max_span_chars", Cutoff);

// Every table starts with its two texts (or text lists) and has its options right after
// the positional parameters, the cutoff last.
constexpr std::size_t kFirst = 0;
constexpr std::size_t kSecond = 1;
// Works out to 6. The kind of the cutoff does not move it, so one constant serves the pair and the
// matrix tables; the assertions below stop the build if the layouts drift apart.
constexpr std::size_t kTwoTextCutoff = param_index(kPairParams<Kind::Fraction>, "score_cutoff");
static_assert(param_index(kMatrixParams<Kind::Fraction>, "score_cutoff") == kTwoTextCutoff);
static_assert(param_index(kMatrixParams<Kind::UnsignedCount>, "score_cutoff") == kTwoTextCutoff);
// With three positional parameters the width sits at 2, the options start at 3 and the cutoff is
// at 7.
constexpr std::size_t kPartialWidth = param_index(kPartialParams<Kind::Fraction>, "max_span_chars");
constexpr std::size_t kPartialCutoff = param_index(kPartialParams<Kind::Fraction>, "score_cutoff");
static_assert(param_index(kPartialParams<Kind::UnsignedCount>, "score_cutoff") == kPartialCutoff);
constexpr std::size_t kTwoTextOptions = param_index(kPairParams<Kind::Fraction>, "max_readings_per_segment");
constexpr std::size_t kPartialOptions = param_index(kPartialParams<Kind::Fraction>, "max_readings_per_segment");

// The matched arguments of a call and its merged options.
struct Call {
  Args args;
  // The pair, matrix and partial methods read this by reference while the lock is released, so the
  // Call has to stay alive in the method's frame until the computation is done.
  DictionaryOptions options;
};

// Matches the arguments of method `M` and merges its options, or raises.
template <class L, class M>
std::optional<Call> begin_call(PyObject* self, std::size_t options_at, PyObject* const* args, Py_ssize_t nargs,
                               PyObject* kwnames) {
  // Built in place so that parse_args can fill the arguments directly. An empty result means the
  // exception is already set, and the caller must return nullptr at once.
  std::optional<Call> call(std::in_place);
  if (!parse_args({L::class_name, M::name.text}, M::params, args, nargs, kwnames, call->args)) return std::nullopt;
  // option_overrides is told just the starting index, so the four options must stay side by side
  // and in the order with_options gives them.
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
  // Refers to the shared table instead of copying it; the method descriptions that derive from
  // this take their params from here.
  static constexpr auto& params = kPairParams<Cutoff>;
  static constexpr std::size_t options_at = param_index(params, "max_readings_per_segment");
  // A combined cutoff is matched under its own kind but read through count() like a plain one. No
  // value means the caller gave no cutoff.
  static std::optional<std::uint64_t> extra(const Args& a) { return a.count(param_index(params, "score_cutoff")); }
};

struct WithThreshold {
  static constexpr auto& params = kWithinParams;
  static constexpr std::size_t options_at = param_index(params, "max_readings_per_segment");
  // The dereference relies on begin_call having succeeded: the threshold is not marked Optional in
  // its table, unlike the cutoff, so matching must have supplied it.
  static std::uint64_t extra(const Args& a) { return *a.count(param_index(params, "threshold")); }
};

// run ignores the two texts; they are in the signature so that lattice_pair_method can call all
// five lattice metrics in the same way.
struct Distance : PairWithCutoff<Kind::UnsignedCount> {
  static constexpr CallableName name{"distance"};
  static auto run(std::string_view, std::string_view, const Lattice& l, const Lattice& r,
                  std::optional<std::uint64_t> cutoff) {
    return distance_with_cutoff(l, r, cutoff);
  }
};

struct DamerauDistance : PairWithCutoff<Kind::UnsignedCount> {
  static constexpr CallableName name{"damerau_distance"};
  static auto run(std::string_view, std::string_view, const Lattice& l, const Lattice& r,
                  std::optional<std::uint64_t> cutoff) {
    return damerau_distance_with_cutoff(l, r, cutoff);
  }
};

// The one pair metric that needs the original texts besides their lattices, which is why they are
// handed to every run.
struct CombinedDistance : PairWithCutoff<Kind::CombinedCutoff> {
  static constexpr CallableName name{"combined_distance"};
  static auto run(std::string_view left, std::string_view right, const Lattice& l, const Lattice& r,
                  std::optional<std::uint64_t> cutoff) {
    return combined_distance_with_cutoff(left, right, l, r, cutoff);
  }
};

struct WithinDistance : WithThreshold {
  static constexpr CallableName name{"within_distance"};
  static auto run(std::string_view, std::string_view, const Lattice& l, const Lattice& r, std::uint64_t threshold) {
    return within_distance(l, r, threshold);
  }
};

struct WithinDamerauDistance : WithThreshold {
  static constexpr CallableName name{"within_damerau_distance"};
  static auto run(std::string_view, std::string_view, const Lattice& l, const Lattice& r, std::uint64_t threshold) {
    return within_damerau_distance(l, r, threshold);
  }
};

// Everything that comes from Python objects is taken into locals while the lock is held, because
// the lambda runs without it and must not touch them. The value is used by reference; that holds
// because the caller keeps self alive during the call and the value is immutable.
template <class L, class M>
PyObject* lattice_pair_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  std::optional<Call> call = begin_call<L, M>(self, M::options_at, args, nargs, kwnames);
  if (!call) return nullptr;
  const auto extra = M::extra(call->args);
  const std::string left = call->args.take_text(kFirst);
  const std::string right = call->args.take_text(kSecond);
  const auto& value = L::value(self);
  using Answer = decltype(M::run(left, right, std::declval<const Lattice&>(), std::declval<const Lattice&>(), extra));
  // The lambda's return type is whatever the metric returns, so the distance methods and the
  // within methods share this body, and a Refusal from a lattice must convert into that type's
  // error. finish runs after without_gil has returned, with the lock held again.
  return finish(without_gil([&]() -> Answer {
    auto l = L::lattice(left, value, call->options);
    if (!l) return Err{std::move(l).error()};
    // Reached only when the left text succeeded, so if both texts are refused the left one's error
    // is raised.
    auto r = L::lattice(right, value, call->options);
    if (!r) return Err{std::move(r).error()};
    return M::run(left, right, *l, *r, extra);
  }));
}

// ---- Two texts compared through their reading strings --------------------------------

struct SimilarityPair {
  // There is no options_at here, unlike in PairWithCutoff, because similarity_pair_method uses the
  // fixed kTwoTextOptions.
  static constexpr auto& params = kPairParams<Kind::Fraction>;
};

struct NormalizedSimilarity : SimilarityPair {
  static constexpr CallableName name{"normalized_similarity"};
  static auto score(double s, std::optional<double> c) { return similarity_with_cutoff(s, c); }
};

// Computes the same number as NormalizedSimilarity and treats the cutoff the same way; the two
// differ in their Python name alone, so a change to one score function belongs in the other too.
struct Ratio : SimilarityPair {
  static constexpr CallableName name{"ratio"};
  static auto score(double s, std::optional<double> c) { return similarity_with_cutoff(s, c); }
};

struct NormalizedDistance : SimilarityPair {
  static constexpr CallableName name{"normalized_distance"};
  // The similarity is turned round before the cutoff is applied, so the cutoff is on the distance
  // scale: a similarity of 0.75 becomes 0.25, and 0.25 is what meets the cutoff.
  static auto score(double s, std::optional<double> c) { return normalized_distance_with_cutoff(1.0 - s, c); }
};

// The language yields one similarity for the pair, and M::score alone decides what the caller sees
// of it, so the three methods cannot disagree about the underlying score.
template <class L, class M>
PyObject* similarity_pair_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  std::optional<Call> call = begin_call<L, M>(self, kTwoTextOptions, args, nargs, kwnames);
  if (!call) return nullptr;
  const std::optional<double> cutoff = call->args.fraction(kTwoTextCutoff);
  const std::string left = call->args.take_text(kFirst);
  const std::string right = call->args.take_text(kSecond);
  const auto& value = L::value(self);
  return finish(without_gil([&]() -> Result<double, Refusal> {
    // The cutoff's range is tested only once the score exists.
    auto s = L::similarity(left, right, value, call->options);
    // Because the cutoff is handled after this return, a call with both a refused text and an
    // out-of-range cutoff reports the text.
    if (!s) return s;
    return M::score(*s, cutoff);
  }));
}

// ---- Score matrices --------------------------------------------------------------------

template <Kind Cutoff>
struct MatrixWith {
  // The kind changes how the cutoff is matched, not where it sits, so the matrix methods can index
  // with kTwoTextOptions and kTwoTextCutoff whichever metric they run.
  static constexpr auto& params = kMatrixParams<Cutoff>;
};

struct DistanceMatrix : MatrixWith<Kind::UnsignedCount> {
  static constexpr CallableName name{"_cdist_distance"};
  static auto run(const Texts&, const Texts&, std::span<const Lattice> q, std::span<const Lattice> c,
                  std::optional<std::uint64_t> cutoff) {
    return cdist_distance_matrix(q, c, cutoff);
  }
};

struct DamerauDistanceMatrix : MatrixWith<Kind::UnsignedCount> {
  static constexpr CallableName name{"_cdist_damerau_distance"};
  static auto run(const Texts&, const Texts&, std::span<const Lattice> q, std::span<const Lattice> c,
                  std::optional<std::uint64_t> cutoff) {
    return cdist_damerau_distance_matrix(q, c, cutoff);
  }
};

// The metric gets the texts and the lattices as parallel lists, so entry i of qt has to belong to
// entry i of q, and likewise for the choices.
struct CombinedDistanceMatrix : MatrixWith<Kind::CombinedCutoff> {
  static constexpr CallableName name{"_cdist_combined_distance"};
  static auto run(const Texts& qt, const Texts& ct, std::span<const Lattice> q, std::span<const Lattice> c,
                  std::optional<std::uint64_t> cutoff) {
    return cdist_combined_distance_matrix(qt, ct, q, c, cutoff);
  }
};

// Readings are produced per text, not per pair: 3 queries and 4 choices need 7 lattices for 12
// cells, where building them pair by pair would take 24. The price is that all of them are in
// memory together until the metric returns.
template <class L, class M>
PyObject* lattice_matrix_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  std::optional<Call> call = begin_call<L, M>(self, kTwoTextOptions, args, nargs, kwnames);
  if (!call) return nullptr;
  const std::optional<std::uint64_t> cutoff = call->args.count(kTwoTextCutoff);
  const Texts queries = call->args.take_texts(kFirst);
  const Texts choices = call->args.take_texts(kSecond);
  const auto& value = L::value(self);
  return finish(without_gil([&]() -> Result<Matrix<std::uint64_t>, Refusal> {
    auto q = L::lattices(value, call->options, queries);
    if (!q) return Err{std::move(q).error()};
    // The choices are not looked at until all queries have their lattices, so a refused query is
    // reported ahead of a refused choice.
    auto c = L::lattices(value, call->options, choices);
    if (!c) return Err{std::move(c).error()};
    return M::run(queries, choices, *q, *c, cutoff);
  }));
}

// The path sets are taken by value and passed on by move, unlike the lattice metrics, which borrow
// theirs through spans.
struct SimilarityMatrix : MatrixWith<Kind::Fraction> {
  static constexpr CallableName name{"_cdist_normalized_similarity"};
  static auto run(std::vector<PathSet> q, std::vector<PathSet> c, std::optional<double> cutoff) {
    return cdist_similarity_matrix(std::move(q), std::move(c), cutoff);
  }
};

struct NormalizedDistanceMatrix : MatrixWith<Kind::Fraction> {
  static constexpr CallableName name{"_cdist_normalized_distance"};
  static auto run(std::vector<PathSet> q, std::vector<PathSet> c, std::optional<double> cutoff) {
    return cdist_normalized_distance_matrix(std::move(q), std::move(c), cutoff);
  }
};

// The counterpart of lattice_matrix_method for scores in double: it asks the language for path
// sets instead of lattices and reads the cutoff as a fraction. The order of work and of errors is
// the same.
template <class L, class M>
PyObject* path_matrix_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  std::optional<Call> call = begin_call<L, M>(self, kTwoTextOptions, args, nargs, kwnames);
  if (!call) return nullptr;
  const std::optional<double> cutoff = call->args.fraction(kTwoTextCutoff);
  const Texts queries = call->args.take_texts(kFirst);
  const Texts choices = call->args.take_texts(kSecond);
  const auto& value = L::value(self);
  return finish(without_gil([&]() -> Result<Matrix<double>, Refusal> {
    auto q = L::path_sets(value, call->options, queries);
    if (!q) return Err{std::move(q).error()};
    auto c = L::path_sets(value, call->options, choices);
    if (!c) return Err{std::move(c).error()};
    // Both lists are given away here, so nothing after this call may use q or c.
    return M::run(std::move(*q), std::move(*c), cutoff);
  }));
}

// ---- Partial alignments ------------------------------------------------------------------

struct PartialRatio {
  static constexpr CallableName name{"_partial_ratio_alignment"};
  static constexpr auto& params = kPartialParams<Kind::Fraction>;
  // The two partial descriptions return different cutoff types under one name, a fraction here and
  // a count in PartialDistance, and partial_method passes the value through without knowing which.
  static std::optional<double> cutoff(const Args& a) { return a.fraction(kPartialCutoff); }
  template <class Spans>
  static auto run(std::string_view query, std::string_view text, std::uint64_t width, std::optional<double> cutoff,
                  const PathSet& query_paths, Spans& spans) {
    return reading_partial_ratio_alignment(query, text, width, cutoff, query_paths, spans);
  }
};

// run is a template, as in PartialRatio, because the type of the span reader belongs to the
// language and is not known until partial_method is instantiated.
struct PartialDistance {
  static constexpr CallableName name{"_partial_distance_alignment"};
  static constexpr auto& params = kPartialParams<Kind::UnsignedCount>;
  static std::optional<std::uint64_t> cutoff(const Args& a) { return a.count(kPartialCutoff); }
  template <class Spans>
  static auto run(std::string_view query, std::string_view text, std::uint64_t width,
                  std::optional<std::uint64_t> cutoff, const PathSet& query_paths, Spans& spans) {
    return reading_partial_distance_alignment(query, text, width, cutoff, query_paths, spans);
  }
};

// The query's readings first (their error raises), then the spans of the text.
template <class L, class M>
PyObject* partial_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  std::optional<Call> call = begin_call<L, M>(self, kPartialOptions, args, nargs, kwnames);
  if (!call) return nullptr;
  // Safe to dereference once begin_call has succeeded, since the width is a required positional
  // parameter.
  const std::uint64_t width = *call->args.count(kPartialWidth);
  const auto cutoff = M::cutoff(call->args);
  const std::string query = call->args.take_text(kFirst);
  const std::string text = call->args.take_text(kSecond);
  const auto& value = L::value(self);
  const DictionaryOptions& options = call->options;
  using Spans = decltype(L::span_reader(text, value, options, width));
  using Answer = decltype(M::run(query, text, width, cutoff, std::declval<const PathSet&>(), std::declval<Spans&>()));
  return finish(without_gil([&]() -> Answer {
    auto q = L::paths(query, value, options);
    if (!q) return Err{std::move(q).error()};
    // The readers size their searches by the width the alignment will use.
    const std::uint64_t used = effective_partial_span_limit(query, width, *q);
    // The limit depends on the query's paths, so the reader cannot be built before they exist.
    // Reader and alignment must both get `used`, not the caller's width: a reader sized for
    // another width might not cover the spans the alignment asks for.
    Spans spans = L::span_reader(text, value, options, used);
    // The reader is passed as a mutable reference and belongs to this call alone, so calls running
    // at the same time do not share its state.
    return M::run(query, text, used, cutoff, *q, spans);
  }));
}

// ---- The method table ----------------------------------------------------------------------

template <class M, FastFunction F>
PyMethodDef method() {
  // Function, name and parameter table are template arguments, so each description must keep its
  // name and params as static constants; a value known only at run time would not compile.
  return fast_method<F, M::name, M::params, Receiver::Self>();
}

// The fifteen methods in their order in the class.
template <class L>
std::span<PyMethodDef> metric_methods() {
  // Static because Python keeps pointers into a method table instead of copying it, so the entries
  // must outlive the class. As a local of a template it exists once per language. Each entry must
  // pair a description with the function template that fits its run or score.
  static PyMethodDef defs[] = {
      method<Distance, lattice_pair_method<L, Distance>>(),
      method<DamerauDistance, lattice_pair_method<L, DamerauDistance>>(),
      method<CombinedDistance, lattice_pair_method<L, CombinedDistance>>(),
      method<WithinDistance, lattice_pair_method<L, WithinDistance>>(),
      method<WithinDamerauDistance, lattice_pair_method<L, WithinDamerauDistance>>(),
      method<NormalizedSimilarity, similarity_pair_method<L, NormalizedSimilarity>>(),
      method<NormalizedDistance, similarity_pair_method<L, NormalizedDistance>>(),
      method<Ratio, similarity_pair_method<L, Ratio>>(),
      method<PartialDistance, partial_method<L, PartialDistance>>(),
      method<PartialRatio, partial_method<L, PartialRatio>>(),
      method<DistanceMatrix, lattice_matrix_method<L, DistanceMatrix>>(),
      method<DamerauDistanceMatrix, lattice_matrix_method<L, DamerauDistanceMatrix>>(),
      method<CombinedDistanceMatrix, lattice_matrix_method<L, CombinedDistanceMatrix>>(),
      method<SimilarityMatrix, path_matrix_method<L, SimilarityMatrix>>(),
      method<NormalizedDistanceMatrix, path_matrix_method<L, NormalizedDistanceMatrix>>(),
  };
  // The array has no closing null entry; its end is known from the length of the span.
  return defs;
}

}  // namespace vokta::py::methods
