// UnidicArtifact: what the shared loaders need to read Japanese artifacts: the index and
// its error, the metadata record, the payload format names with their readers (a binary
// form besides YAML and indexed), the texts and the verification of a payload against its
// metadata.
#pragma once

#include <string_view>

#include "core/refusal.h"
#include "core/result.h"
#include "ja/unidic_artifact_metadata.h"
#include "ja/unidic_artifact_payload_error.h"
#include "ja/unidic_reading_index.h"
#include "reading_index/artifact_bundle.h"

namespace vokta {

// Canonical checksum, then entry count. A Japanese index has no view to compare.
Result<Unit, Refusal> verify_unidic_metadata_payload(const UnidicArtifactMetadata& metadata,
                                                     const UnidicReadingIndex& index);

struct UnidicArtifact {
  using Index = UnidicReadingIndex;
  using Metadata = UnidicArtifactMetadata;
  using PayloadError = UnidicArtifactPayloadError;
  using Format = ArtifactPayloadFormat<Index, PayloadError>;

  static constexpr auto parse_metadata = parse_unidic_artifact_metadata;
  static constexpr std::string_view artifact_type = "vokta.unidic.reading-index";
  static constexpr Format payload_formats[] = {
      {"yaml", Index::from_artifact_payload_path},
      {"yaml.surface-readings.v1", Index::from_artifact_payload_path},
      {"binary", Index::from_binary_artifact_payload_path},
      {"binary.surface-readings.v1", Index::from_binary_artifact_payload_path},
      {"indexed", read_indexed_payload_path<Index, PayloadError>},
      {"fst", read_indexed_payload_path<Index, PayloadError>},
      {"indexed-fst.surface-readings.v1", read_indexed_payload_path<Index, PayloadError>},
  };
  // The digest texts carry no language prefix, unlike the Chinese ones.
  static constexpr ArtifactTexts texts{
      .unsupported_payload_format = "unsupported payload_format {:?}; expected 'yaml', 'binary', or 'indexed'",
      .unsupported_schema_version = "unsupported Japanese metadata schema version {}",
      .unsupported_artifact_type = "unsupported Japanese artifact type {:?}",
      .file_digest_pair = "payload file digest algorithm and digest must be provided together",
      .unsupported_file_digest = "unsupported payload file digest algorithm {:?}",
  };
  static constexpr auto verify = verify_unidic_metadata_payload;
  static constexpr auto reading_form = &UnidicArtifactBuild::reading_field;
};

}  // namespace vokta
