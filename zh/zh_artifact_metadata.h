// ZhArtifactMetadata: the bundle metadata of a Chinese artifact, as read from YAML. The
// metadata, payload, query-default and licence records are the shared ones under Chinese
// names; the source and build records are Chinese. They carry values only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/yaml_reader.h"
#include "reading_index/artifact_metadata_records.h"

namespace vokta {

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

// Chinese metadata: its own source and build records, and the names of the shared ones.
struct ZhArtifactRecords {
  using Source = ZhArtifactSource;
  using Build = ZhArtifactBuild;
  static constexpr std::string_view metadata = "struct ZhArtifactMetadata";
  static constexpr std::string_view payload = "struct ZhArtifactPayload";
  static constexpr std::string_view query_defaults = "struct ZhArtifactQueryDefaults";
  static constexpr std::string_view license = "struct ZhArtifactLicense";
  static constexpr std::string_view license_reference = "struct ZhArtifactLicenseReference";
};

using ZhArtifactMetadata = ArtifactMetadata<ZhArtifactRecords>;
using ZhArtifactPayload = ArtifactPayload<ZhArtifactRecords>;
using ZhArtifactQueryDefaults = ArtifactQueryDefaults<ZhArtifactRecords>;
using ZhArtifactLicense = ArtifactLicense<ZhArtifactRecords>;
using ZhArtifactLicenseReference = ArtifactLicenseReference<ZhArtifactRecords>;

// The whole text of a metadata file; the error's text is all it says.
Result<ZhArtifactMetadata, YamlError> parse_zh_artifact_metadata(std::string_view yaml);

}  // namespace vokta
