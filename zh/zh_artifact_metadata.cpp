/*
 * Ties the YAML keys of the Chinese source and build records to their struct members, and parses
 * metadata text into the full record.
 */
#include "zh/zh_artifact_metadata.h"

namespace vokta {
namespace {
constexpr auto kRequired = YamlPresence::Required;
constexpr auto kOptional = YamlPresence::Optional;
}  // namespace

// The tables of the records that only Chinese metadata has.

static const YamlRecordSpec& yaml_record_spec(const ZhArtifactSource*) {
  using R = ZhArtifactSource;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::name>("name", kRequired),
      yaml_field<&R::version>("version", kRequired),
      yaml_field<&R::cedict>("cedict", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct ZhArtifactSource", kFields};
  return kSpec;
}

// The unnamed pointer only selects the overload for this record type; its value is not read.
static const YamlRecordSpec& yaml_record_spec(const ZhArtifactBuild*) {
  using R = ZhArtifactBuild;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::pinyin_view>("pinyin_view", kRequired),
      yaml_field<&R::max_readings_per_surface>("max_readings_per_surface", kOptional),
      yaml_field<&R::entries>("entries", kRequired),
  };
  // Returned by reference, so the spec needs static storage to outlive the call.
  static constexpr YamlRecordSpec kSpec{"struct ZhArtifactBuild", kFields};
  return kSpec;
}

Result<ZhArtifactMetadata, YamlError> parse_zh_artifact_metadata(std::string_view yaml) {
  return read_yaml_record<ZhArtifactMetadata>(yaml);
}

}  // namespace vokta
