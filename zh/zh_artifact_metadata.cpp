#include "zh/zh_artifact_metadata.h"

namespace vokta {
namespace {
constexpr auto kRequired = YamlPresence::Required;
constexpr auto kOptional = YamlPresence::Optional;
}  // namespace

// The record tables, innermost first so that each is declared before a table uses it.

static const YamlRecordSpec& yaml_record_spec(const ZhArtifactPayload*) {
  using R = ZhArtifactPayload;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::path>("path", kRequired),
      yaml_field<&R::format>("format", kRequired),
      yaml_field<&R::file_digest_algorithm>("file_digest_algorithm", kOptional),
      yaml_field<&R::file_digest>("file_digest", kOptional),
      yaml_field<&R::checksum_algorithm>("checksum_algorithm", kRequired),
      yaml_field<&R::checksum>("checksum", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct ZhArtifactPayload", kFields};
  return kSpec;
}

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

static const YamlRecordSpec& yaml_record_spec(const ZhArtifactBuild*) {
  using R = ZhArtifactBuild;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::pinyin_view>("pinyin_view", kRequired),
      yaml_field<&R::max_readings_per_surface>("max_readings_per_surface", kOptional),
      yaml_field<&R::entries>("entries", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct ZhArtifactBuild", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const ZhArtifactQueryDefaults*) {
  using R = ZhArtifactQueryDefaults;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::max_span_chars>("max_span_chars", kRequired),
      yaml_field<&R::max_paths>("max_paths", kRequired),
      yaml_field<&R::longest_match_only>("longest_match_only", kRequired),
      yaml_field<&R::max_readings_per_segment>("max_readings_per_segment", kOptional),
  };
  static constexpr YamlRecordSpec kSpec{"struct ZhArtifactQueryDefaults", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const ZhArtifactLicenseReference*) {
  using R = ZhArtifactLicenseReference;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::label>("label", kRequired),
      yaml_field<&R::path>("path", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct ZhArtifactLicenseReference", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const ZhArtifactLicense*) {
  using R = ZhArtifactLicense;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::selected_license>("selected_license", kRequired),
      yaml_field<&R::references>("references", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct ZhArtifactLicense", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const ZhArtifactMetadata*) {
  using R = ZhArtifactMetadata;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::schema_version>("schema_version", kRequired),
      yaml_field<&R::artifact_type>("artifact_type", kRequired),
      yaml_field<&R::artifact_name>("artifact_name", kRequired),
      yaml_field<&R::generator>("generator", kRequired),
      yaml_field<&R::payload>("payload", kRequired),
      yaml_field<&R::source>("source", kRequired),
      yaml_field<&R::build>("build", kRequired),
      yaml_field<&R::query_defaults>("query_defaults", kRequired),
      yaml_field<&R::license>("license", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct ZhArtifactMetadata", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const ZhReadingIndexPayloadEntry*) {
  using R = ZhReadingIndexPayloadEntry;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::surface>("surface", kRequired),
      yaml_field<&R::readings>("readings", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct ZhReadingIndexPayloadEntry", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const ZhReadingIndexPayload*) {
  using R = ZhReadingIndexPayload;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::schema_version>("schema_version", kRequired),
      yaml_field<&R::payload_type>("payload_type", kRequired),
      yaml_field<&R::pinyin_view>("pinyin_view", kRequired),
      yaml_field<&R::entries>("entries", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct ZhReadingIndexPayload", kFields};
  return kSpec;
}

Result<ZhArtifactMetadata, YamlError> parse_zh_artifact_metadata(std::string_view yaml) {
  return read_yaml_record<ZhArtifactMetadata>(yaml);
}

Result<ZhReadingIndexPayload, YamlError> parse_zh_reading_index_payload(std::string_view yaml) {
  return read_yaml_record<ZhReadingIndexPayload>(yaml);
}

}  // namespace vokta
