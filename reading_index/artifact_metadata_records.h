// The records that the bundle metadata of every language shares (the whole metadata, the
// payload file, the query defaults, the licence and its references), each declared once
// with its YAML table. They carry values only; their users check them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/yaml_reader.h"

namespace vokta {

// `Records` describes a language's metadata: its own records as the types `Source` and
// `Build`, and the expectation texts by which its errors name the shared ones, as static
// std::string_view members `metadata`, `payload`, `query_defaults`, `license` and
// `license_reference` ("struct ...").

template <class Records>
struct ArtifactPayload {
  std::string path;
  std::string format;
  std::optional<std::string> file_digest_algorithm;
  std::optional<std::string> file_digest;
  std::string checksum_algorithm;
  std::string checksum;
  bool operator==(const ArtifactPayload&) const = default;
};

// The same four values as DictionaryOptions.
template <class Records>
struct ArtifactQueryDefaults {
  std::uint64_t max_span_chars = 0;
  std::uint64_t max_paths = 0;
  bool longest_match_only = false;
  std::optional<std::uint64_t> max_readings_per_segment;
  bool operator==(const ArtifactQueryDefaults&) const = default;
};

template <class Records>
struct ArtifactLicenseReference {
  std::string label;
  std::string path;
  bool operator==(const ArtifactLicenseReference&) const = default;
};

// The licence of the dictionary data shipped in the bundle.
template <class Records>
struct ArtifactLicense {
  std::string selected_license;  // informational
  std::vector<ArtifactLicenseReference<Records>> references;
  bool operator==(const ArtifactLicense&) const = default;
};

// The whole metadata file.
template <class Records>
struct ArtifactMetadata {
  std::uint32_t schema_version = 0;
  std::string artifact_type;
  std::string artifact_name;
  std::string generator;  // informational
  ArtifactPayload<Records> payload;
  typename Records::Source source;
  typename Records::Build build;
  ArtifactQueryDefaults<Records> query_defaults;
  ArtifactLicense<Records> license;
  bool operator==(const ArtifactMetadata&) const = default;
};

template <class Records>
const YamlRecordSpec& yaml_record_spec(const ArtifactPayload<Records>*) {
  using R = ArtifactPayload<Records>;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::path>("path", YamlPresence::Required),
      yaml_field<&R::format>("format", YamlPresence::Required),
      yaml_field<&R::file_digest_algorithm>("file_digest_algorithm", YamlPresence::Optional),
      yaml_field<&R::file_digest>("file_digest", YamlPresence::Optional),
      yaml_field<&R::checksum_algorithm>("checksum_algorithm", YamlPresence::Required),
      yaml_field<&R::checksum>("checksum", YamlPresence::Required),
  };
  static constexpr YamlRecordSpec kSpec{Records::payload, kFields};
  return kSpec;
}

template <class Records>
const YamlRecordSpec& yaml_record_spec(const ArtifactQueryDefaults<Records>*) {
  using R = ArtifactQueryDefaults<Records>;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::max_span_chars>("max_span_chars", YamlPresence::Required),
      yaml_field<&R::max_paths>("max_paths", YamlPresence::Required),
      yaml_field<&R::longest_match_only>("longest_match_only", YamlPresence::Required),
      yaml_field<&R::max_readings_per_segment>("max_readings_per_segment", YamlPresence::Optional),
  };
  static constexpr YamlRecordSpec kSpec{Records::query_defaults, kFields};
  return kSpec;
}

template <class Records>
const YamlRecordSpec& yaml_record_spec(const ArtifactLicenseReference<Records>*) {
  using R = ArtifactLicenseReference<Records>;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::label>("label", YamlPresence::Required),
      yaml_field<&R::path>("path", YamlPresence::Required),
  };
  static constexpr YamlRecordSpec kSpec{Records::license_reference, kFields};
  return kSpec;
}

template <class Records>
const YamlRecordSpec& yaml_record_spec(const ArtifactLicense<Records>*) {
  using R = ArtifactLicense<Records>;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::selected_license>("selected_license", YamlPresence::Required),
      yaml_field<&R::references>("references", YamlPresence::Required),
  };
  static constexpr YamlRecordSpec kSpec{Records::license, kFields};
  return kSpec;
}

// The tables of `Records::Source` and `Records::Build` are the language's.
template <class Records>
const YamlRecordSpec& yaml_record_spec(const ArtifactMetadata<Records>*) {
  using R = ArtifactMetadata<Records>;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::schema_version>("schema_version", YamlPresence::Required),
      yaml_field<&R::artifact_type>("artifact_type", YamlPresence::Required),
      yaml_field<&R::artifact_name>("artifact_name", YamlPresence::Required),
      yaml_field<&R::generator>("generator", YamlPresence::Required),
      yaml_field<&R::payload>("payload", YamlPresence::Required),
      yaml_field<&R::source>("source", YamlPresence::Required),
      yaml_field<&R::build>("build", YamlPresence::Required),
      yaml_field<&R::query_defaults>("query_defaults", YamlPresence::Required),
      yaml_field<&R::license>("license", YamlPresence::Required),
  };
  static constexpr YamlRecordSpec kSpec{Records::metadata, kFields};
  return kSpec;
}

}  // namespace vokta
