// UnidicArtifactMetadata: the bundle metadata of a Japanese artifact, as read from YAML.
// The metadata, payload, query-default and licence records are the shared ones under
// Japanese names; the source and build records are Japanese. They carry values only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/yaml_reader.h"
#include "reading_index/artifact_metadata_records.h"

namespace vokta {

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

// Japanese metadata: its own source and build records, and the names of the shared ones.
struct UnidicArtifactRecords {
  using Source = UnidicArtifactSource;
  using Build = UnidicArtifactBuild;
  static constexpr std::string_view metadata = "struct UnidicArtifactMetadata";
  static constexpr std::string_view payload = "struct UnidicArtifactPayload";
  static constexpr std::string_view query_defaults = "struct UnidicArtifactQueryDefaults";
  static constexpr std::string_view license = "struct UnidicArtifactLicense";
  static constexpr std::string_view license_reference = "struct UnidicArtifactLicenseReference";
};

using UnidicArtifactMetadata = ArtifactMetadata<UnidicArtifactRecords>;
using UnidicArtifactPayload = ArtifactPayload<UnidicArtifactRecords>;
using UnidicArtifactQueryDefaults = ArtifactQueryDefaults<UnidicArtifactRecords>;
using UnidicArtifactLicense = ArtifactLicense<UnidicArtifactRecords>;
using UnidicArtifactLicenseReference = ArtifactLicenseReference<UnidicArtifactRecords>;

// The whole text of a metadata file; the error's text is all it says.
Result<UnidicArtifactMetadata, YamlError> parse_unidic_artifact_metadata(std::string_view yaml);

}  // namespace vokta
