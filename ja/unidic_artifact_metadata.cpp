#include "ja/unidic_artifact_metadata.h"

namespace vokta {
namespace {
constexpr auto kRequired = YamlPresence::Required;
constexpr auto kOptional = YamlPresence::Optional;
constexpr auto kDefaulted = YamlPresence::Defaulted;
}  // namespace

// The record tables, innermost first so that each is declared before a table uses it.

static const YamlRecordSpec& yaml_record_spec(const UnidicArtifactPayload*) {
  using R = UnidicArtifactPayload;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::path>("path", kRequired),
      yaml_field<&R::format>("format", kRequired),
      yaml_field<&R::file_digest_algorithm>("file_digest_algorithm", kOptional),
      yaml_field<&R::file_digest>("file_digest", kOptional),
      yaml_field<&R::checksum_algorithm>("checksum_algorithm", kRequired),
      yaml_field<&R::checksum>("checksum", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct UnidicArtifactPayload", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const UnidicArtifactSource*) {
  using R = UnidicArtifactSource;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::name>("name", kRequired),
      yaml_field<&R::version>("version", kRequired),
      yaml_field<&R::lex_csv>("lex_csv", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct UnidicArtifactSource", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const UnidicArtifactBuild*) {
  using R = UnidicArtifactBuild;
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

static const YamlRecordSpec& yaml_record_spec(const UnidicArtifactQueryDefaults*) {
  using R = UnidicArtifactQueryDefaults;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::max_span_chars>("max_span_chars", kRequired),
      yaml_field<&R::max_paths>("max_paths", kRequired),
      yaml_field<&R::longest_match_only>("longest_match_only", kRequired),
      yaml_field<&R::max_readings_per_segment>("max_readings_per_segment", kOptional),
  };
  static constexpr YamlRecordSpec kSpec{"struct UnidicArtifactQueryDefaults", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const UnidicArtifactLicenseReference*) {
  using R = UnidicArtifactLicenseReference;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::label>("label", kRequired),
      yaml_field<&R::path>("path", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct UnidicArtifactLicenseReference", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const UnidicArtifactLicense*) {
  using R = UnidicArtifactLicense;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::selected_license>("selected_license", kRequired),
      yaml_field<&R::references>("references", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct UnidicArtifactLicense", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const UnidicArtifactMetadata*) {
  using R = UnidicArtifactMetadata;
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
  static constexpr YamlRecordSpec kSpec{"struct UnidicArtifactMetadata", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const UnidicReadingIndexPayloadEntry*) {
  using R = UnidicReadingIndexPayloadEntry;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::surface>("surface", kRequired),
      yaml_field<&R::readings>("readings", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct UnidicReadingIndexPayloadEntry", kFields};
  return kSpec;
}

static const YamlRecordSpec& yaml_record_spec(const UnidicReadingIndexPayload*) {
  using R = UnidicReadingIndexPayload;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::schema_version>("schema_version", kRequired),
      yaml_field<&R::payload_type>("payload_type", kRequired),
      yaml_field<&R::entries>("entries", kRequired),
  };
  static constexpr YamlRecordSpec kSpec{"struct UnidicReadingIndexPayload", kFields};
  return kSpec;
}

Result<UnidicArtifactMetadata, YamlError> parse_unidic_artifact_metadata(std::string_view yaml) {
  return read_yaml_record<UnidicArtifactMetadata>(yaml);
}

Result<UnidicReadingIndexPayload, YamlError> parse_unidic_reading_index_payload(std::string_view yaml) {
  return read_yaml_record<UnidicReadingIndexPayload>(yaml);
}

}  // namespace vokta
