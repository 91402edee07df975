// The records of a Chinese artifact: its bundle metadata and its YAML payload, as read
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

struct ZhArtifactPayload {
  std::string path;
  std::string format;
  std::optional<std::string> file_digest_algorithm;
  std::optional<std::string> file_digest;
  std::string checksum_algorithm;
  std::string checksum;
  bool operator==(const ZhArtifactPayload&) const = default;
};

struct ZhArtifactSource {
  std::string name;
  std::string version;  // informational
  std::string cedict;   // informational: the CEDICT file the artifact was built from
  bool operator==(const ZhArtifactSource&) const = default;
};

struct ZhArtifactBuild {
  std::string pinyin_view;
  std::optional<std::uint64_t> max_readings_per_surface;  // informational
  std::uint64_t entries = 0;
  bool operator==(const ZhArtifactBuild&) const = default;
};

struct ZhArtifactQueryDefaults {
  std::uint64_t max_span_chars = 0;
  std::uint64_t max_paths = 0;
  bool longest_match_only = false;
  std::optional<std::uint64_t> max_readings_per_segment;
  bool operator==(const ZhArtifactQueryDefaults&) const = default;
};

struct ZhArtifactLicenseReference {
  std::string label;
  std::string path;
  bool operator==(const ZhArtifactLicenseReference&) const = default;
};

struct ZhArtifactLicense {
  std::string selected_license;  // informational
  std::vector<ZhArtifactLicenseReference> references;
  bool operator==(const ZhArtifactLicense&) const = default;
};

struct ZhArtifactMetadata {
  std::uint32_t schema_version = 0;
  std::string artifact_type;
  std::string artifact_name;
  std::string generator;  // informational
  ZhArtifactPayload payload;
  ZhArtifactSource source;
  ZhArtifactBuild build;
  ZhArtifactQueryDefaults query_defaults;
  ZhArtifactLicense license;
  bool operator==(const ZhArtifactMetadata&) const = default;
};

struct ZhReadingIndexPayloadEntry {
  std::string surface;
  std::vector<std::string> readings;  // in the order of the file
  bool operator==(const ZhReadingIndexPayloadEntry&) const = default;
};

struct ZhReadingIndexPayload {
  std::uint32_t schema_version = 0;
  std::string payload_type;
  std::string pinyin_view;
  std::vector<ZhReadingIndexPayloadEntry> entries;
  bool operator==(const ZhReadingIndexPayload&) const = default;
};

// The whole text of a metadata file or of a YAML payload file; the error's text is all it says.
Result<ZhArtifactMetadata, YamlError> parse_zh_artifact_metadata(std::string_view yaml);
Result<ZhReadingIndexPayload, YamlError> parse_zh_reading_index_payload(std::string_view yaml);

}  // namespace vokta
