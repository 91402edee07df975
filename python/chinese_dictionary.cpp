#include "python/chinese_dictionary.h"

#include "python/dictionary_type.h"
#include "zh/cn_lattice_error.h"
#include "zh/pinyin_readings.h"
#include "zh/zh_artifact.h"

namespace vokta::py {

namespace {

struct ZhLanguage {
  using Artifact = ZhArtifact;
  static constexpr const char* class_name = "ChineseDictionary";
  static constexpr const char* reading_form_name = "pinyin_view";

  static constexpr auto lattice_of = zh_or_direct_lattice;
  static constexpr auto paths_of = zh_or_direct_pinyin_paths;
  static constexpr auto similarity_of = normalized_similarity_with_zh_index;
  // A span that is neither typed pinyin nor covered by the dictionary has no readings.
  static bool skips_span(const CnLatticeError& e) { return e.kind == CnLatticeErrorKind::UnsupportedDirectPinyinInput; }
};

}  // namespace

// The object struct of the class.
using PyChineseDictionary = PyDictionary<ZhLanguage>;

int add_chinese_dictionary(PyObject* module) { return add_dictionary_type<ZhLanguage>(module); }

}  // namespace vokta::py
