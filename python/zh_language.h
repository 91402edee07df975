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
#include "python/call_error.h"
#include "python/dictionary_metrics.h"
#include "python/dictionary_options.h"
#include "python/zh_payload.h"
#include "zh/cn_lattice_error.h"
#include "zh/pinyin_readings.h"

namespace vokta::py {

// The readings of one span of a partial alignment: a span without readings is skipped
// (none); any other error ends the alignment.
inline Outcome<std::optional<PathSet>> optional_zh_paths(Result<std::vector<std::string>, CnLatticeError> paths) {
  if (paths) return std::optional<PathSet>(std::move(*paths));
  if (paths.error().kind == CnLatticeErrorKind::UnsupportedDirectPinyinInput) return std::optional<PathSet>();
  return Err{value_error(display(paths.error()))};
}

struct PyChineseDictionary {
  PyObject_HEAD
  const ZhDictionaryValue* value;
};

struct ZhLanguage {
  using Value = ZhDictionaryValue;
  static constexpr const char* class_name = "ChineseDictionary";

  static const Value& value(PyObject* self) { return *reinterpret_cast<PyChineseDictionary*>(self)->value; }

  static Outcome<DictionaryOptions> options(const DictionaryOptions& defaults, const OptionOverrides& given) {
    return dictionary_options(defaults, given);
  }

  static Outcome<Lattice> lattice(std::string_view text, const Value& v, const DictionaryOptions& options) {
    auto lattice = zh_or_direct_lattice(text, v.index, options);
    if (!lattice) return Err{value_error(display(lattice.error()))};
    return std::move(*lattice);
  }

  static Outcome<PathSet> paths(std::string_view text, const Value& v, const DictionaryOptions& options) {
    auto paths = zh_or_direct_pinyin_paths(text, v.index, options);
    if (!paths) return Err{value_error(display(paths.error()))};
    return std::move(*paths);
  }

  static Outcome<std::optional<PathSet>> span_paths(std::string_view text, const Value& v,
                                                    const DictionaryOptions& options) {
    return optional_zh_paths(zh_or_direct_pinyin_paths(text, v.index, options));
  }

  static Outcome<double> similarity(std::string_view left, std::string_view right, const Value& v,
                                    const DictionaryOptions& options) {
    auto s = normalized_similarity_with_zh_index(left, right, v.index, options);
    if (!s) return Err{value_error(display(s.error()))};
    return *s;
  }

  static Outcome<std::vector<Lattice>> lattices(const Value& v, const DictionaryOptions& options,
                                                std::span<const std::string> texts) {
    return readings_of_each(texts,
                            [&](const std::string& text) { return zh_or_direct_lattice(text, v.index, options); });
  }

  static Outcome<std::vector<PathSet>> path_sets(const Value& v, const DictionaryOptions& options,
                                                 std::span<const std::string> texts) {
    return readings_of_each(texts,
                            [&](const std::string& text) { return zh_or_direct_pinyin_paths(text, v.index, options); });
  }
};

}  // namespace vokta::py
