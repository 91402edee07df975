#include "python/japanese_dictionary.h"

#include "ja/ja_lattice_error.h"
#include "ja/unidic_artifact.h"
#include "ja/unidic_romaji_readings.h"
#include "python/dictionary_type.h"

namespace vokta::py {

namespace {

struct JaLanguage {
  using Artifact = UnidicArtifact;
  static constexpr const char* class_name = "JapaneseDictionary";
  static constexpr const char* reading_form_name = "reading_field";

  static constexpr auto lattice_of = unidic_or_direct_lattice;
  static constexpr auto paths_of = unidic_or_direct_romaji_paths;
  static constexpr auto similarity_of = normalized_similarity_with_unidic_index;
  // Only a character that no reading covers passes a span over; a span that reads but
  // cannot be spelled within the romaji bounds ends the alignment with its error.
  static bool skips_span(const JaLatticeError& e) { return e.kind == JaLatticeErrorKind::UnsupportedCharacter; }
};

}  // namespace

// The object struct of the class.
using PyJapaneseDictionary = PyDictionary<JaLanguage>;

int add_japanese_dictionary(PyObject* module) { return add_dictionary_type<JaLanguage>(module); }

}  // namespace vokta::py
