// The records of a Japanese artifact: its bundle metadata and its YAML payload, as read
// from YAML. They carry values only; their users check them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/yaml_reader.h"

namespace vokta {

struct UnidicArtifactPayload {
  std::string path;
  std::string format;
  std::optional<std::string> file_digest_algorithm;
  std::optional<std::string> file_digest;
  std::string checksum_algorithm;
  std::string checksum;
  bool operator==(const UnidicArtifactPayload&) const = default;
};

struct UnidicArtifactSource {
  std::string name;
  std::string version;  // informational
  std::string lex_csv;  // informational: the UniDic lexicon file the artifact was built from
  bool operator==(const UnidicArtifactSource&) const = default;
};

struct UnidicArtifactBuild {
  std::string reading_field;
  std::optional<std::uint64_t> max_readings_per_surface;  // informational
  bool exclude_ascii_surfaces = false;                    // informational
  bool exclude_symbol_pos = false;                        // informational
  bool include_normalized_surfaces = false;               // informational; absent: false
  bool exclude_unsupported_readings = false;              // informational; absent: false
  std::uint64_t entries = 0;
  bool operator==(const UnidicArtifactBuild&) const = default;
};

struct UnidicArtifactQueryDefaults {
  std::uint64_t max_span_chars = 0;
  std::uint64_t max_paths = 0;
  bool longest_match_only = false;
  std::optional<std::uint64_t> max_readings_per_segment;
  bool operator==(const UnidicArtifactQueryDefaults&) const = default;
};

struct UnidicArtifactLicenseReference {
  std::string label;
  std::string path;
  bool operator==(const UnidicArtifactLicenseReference&) const = default;
};

struct UnidicArtifactLicense {
  std::string selected_license;  // informational
  std::vector<UnidicArtifactLicenseReference> references;
  bool operator==(const UnidicArtifactLicense&) const = default;
};

struct UnidicArtifactMetadata {
  std::uint32_t schema_version = 0;
  std::string artifact_type;
  std::string artifact_name;
  std::string generator;  // informational
  UnidicArtifactPayload payload;
  UnidicArtifactSource source;
  UnidicArtifactBuild build;
  UnidicArtifactQueryDefaults query_defaults;
  UnidicArtifactLicense license;
  bool operator==(const UnidicArtifactMetadata&) const = default;
};

struct UnidicReadingIndexPayloadEntry {
  std::string surface;
  std::vector<std::string> readings;  // in the order of the file
  bool operator==(const UnidicReadingIndexPayloadEntry&) const = default;
};

struct UnidicReadingIndexPayload {
  std::uint32_t schema_version = 0;
  std::string payload_type;
  std::vector<UnidicReadingIndexPayloadEntry> entries;
  bool operator==(const UnidicReadingIndexPayload&) const = default;
};

// The whole text of a metadata file or of a YAML payload file; the error's text is all it says.
Result<UnidicArtifactMetadata, YamlError> parse_unidic_artifact_metadata(std::string_view yaml);
Result<UnidicReadingIndexPayload, YamlError> parse_unidic_reading_index_payload(std::string_view yaml);

}  // namespace vokta
