/*
 * Tells the shared YAML record reader which fields the two purely Japanese records have, and runs
 * that reader over a whole metadata text. The unnamed pointer parameter of each table function
 * carries no value; its type alone picks the overload.
 */
#include "ja/unidic_artifact_metadata.h"

namespace vokta {
namespace {
constexpr auto kRequired = YamlPresence::Required;
constexpr auto kOptional = YamlPresence::Optional;
constexpr auto kDefaulted = YamlPresence::Defaulted;
}  // namespace

// The tables of the records that only Japanese metadata has.

static const YamlRecordSpec& yaml_record_spec(const UnidicArtifactSource*) {
  using R = UnidicArtifactSource;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::name>("name", kRequired),
      yaml_field<&R::version>("version", kRequired),
      yaml_field<&R::lex_csv>("lex_csv", kRequired),
  };
  // Static because the function returns a reference to it, which must outlive the call.
  static constexpr YamlRecordSpec kSpec{"struct UnidicArtifactSource", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const UnidicArtifactBuild*) {
  using R = UnidicArtifactBuild;
  // The two defaulted flags read as false when absent, so absence cannot be told from false
  // afterwards; max_readings_per_surface stays empty instead.
  static constexpr YamlField kFields[] = {
      yaml_field<&R::reading_field>("reading_field", kRequired),
      yaml_field<&R::max_readings_per_surface>("max_readings_per_surface", kOptional),
      yaml_field<&R::exclude_ascii_surfaces>("exclude_ascii_surfaces", kRequired),
      yaml_field<&R::exclude_symbol_pos>("exclude_symbol_pos", kRequired),
      yaml_field<&R::include_normalized_surfaces>("include_normalized_surfaces", kDefaulted),
      yaml_field<&R::exclude_unsupported_readings>("exclude_unsupported_readings", kDefaulted),
      yaml_field<&R::entries>("entries", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct UnidicArtifactBuild", kFields};
  return kSpec;
}

Result<UnidicArtifactMetadata, YamlError> parse_unidic_artifact_metadata(std::string_view yaml) {
  return read_yaml_record<UnidicArtifactMetadata>(yaml);
}

}  // namespace vokta
