// The Chinese side of the dictionary methods: pinyin readings of the object's index.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/lattice.h"
#include "core/reading_patterns.h"
#include "core/readings_of_each.h"
#include "core/refusal.h"
#include "core/result.h"
#include "python/call_error.h"
#include "python/dictionary_options.h"
#include "python/zh_payload.h"
#include "zh/cn_lattice_error.h"
#include "zh/pinyin_readings.h"

namespace vokta::py {

// The readings of one span of a partial alignment: a span without readings is skipped
// (none); any other error ends the alignment.
inline Result<std::optional<PathSet>, Refusal> optional_zh_paths(
    Result<std::vector<std::string>, CnLatticeError> paths) {
  if (paths) return std::optional<PathSet>(std::move(*paths));
  // This one error kind becomes a successful result that holds nothing, which a caller must tell
  // apart from an Err. Widening the test to other kinds would make an alignment skip spans
  // silently where it now stops.
  if (paths.error().kind == CnLatticeErrorKind::UnsupportedDirectPinyinInput) return std::optional<PathSet>();
  return Err{refusal_of(paths.error())};
}

// The object head has to come first, since a PyObject pointer is cast straight to this struct. The
// value is a plain pointer, so nothing here frees it.
struct PyChineseDictionary {
  PyObject_HEAD
  const ZhDictionaryValue* value;
};

// Gathers the Chinese operations as static functions, so generic code can take this type as a
// parameter and no instance is needed. Each operation gets the dictionary value and the options
// passed in and keeps no state between calls. Errors of the Chinese routines leave here as
// Refusal, so callers need not know CnLatticeError.
struct ZhLanguage {
  using Value = ZhDictionaryValue;
  static constexpr const char* class_name = "ChineseDictionary";

  // The cast is unchecked: self must be a ChineseDictionary object whose value pointer is already
  // set.
  static const Value& value(PyObject* self) { return *reinterpret_cast<PyChineseDictionary*>(self)->value; }

  static Outcome<DictionaryOptions> options(const DictionaryOptions& defaults, const OptionOverrides& given) {
    return dictionary_options(defaults, given);
  }

  static Result<Lattice, Refusal> lattice(std::string_view text, const Value& v, const DictionaryOptions& options) {
    auto lattice = zh_or_direct_lattice(text, v.index, options);
    if (!lattice) return Err{refusal_of(lattice.error())};
    // The lattice sits inside a local Result of another error type, so it is moved out explicitly
    // to avoid a copy.
    return std::move(*lattice);
  }

  static Result<PathSet, Refusal> paths(std::string_view text, const Value& v, const DictionaryOptions& options) {
    auto paths = zh_or_direct_pinyin_paths(text, v.index, options);
    if (!paths) return Err{refusal_of(paths.error())};
    return std::move(*paths);
  }

  // Runs the same lookup as paths, but text that cannot be read as pinyin gives an empty optional
  // here where paths gives a refusal.
  static Result<std::optional<PathSet>, Refusal> span_paths(std::string_view text, const Value& v,
                                                            const DictionaryOptions& options) {
    return optional_zh_paths(zh_or_direct_pinyin_paths(text, v.index, options));
  }

  static Result<double, Refusal> similarity(std::string_view left, std::string_view right, const Value& v,
                                            const DictionaryOptions& options) {
    auto s = normalized_similarity_with_zh_index(left, right, v.index, options);
    if (!s) return Err{refusal_of(s.error())};
    return *s;
  }

  static Result<std::vector<Lattice>, Refusal> lattices(const Value& v, const DictionaryOptions& options,
                                                        std::span<const std::string> texts) {
    // The callback passes on the lookup's own error, unlike lattice above, and leaves the change
    // to Refusal to readings_of_each. It captures v and options by reference, so it must not be
    // kept beyond this call.
    return readings_of_each(texts,
                            [&](const std::string& text) { return zh_or_direct_lattice(text, v.index, options); });
  }

  static Result<std::vector<PathSet>, Refusal> path_sets(const Value& v, const DictionaryOptions& options,
                                                         std::span<const std::string> texts) {
    return readings_of_each(texts,
                            [&](const std::string& text) { return zh_or_direct_pinyin_paths(text, v.index, options); });
  }
};

}  // namespace vokta::py
