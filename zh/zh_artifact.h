// ZhArtifact: what the shared loaders need to read Chinese artifacts: the index and its
// error, the metadata record, the payload format names with their readers, the texts and
// the verification of a payload against its metadata.
#pragma once

#include <string_view>

#include "core/refusal.h"
#include "core/result.h"
#include "reading_index/artifact_bundle.h"
#include "zh/cedict_reading_index.h"
#include "zh/zh_artifact_metadata.h"
#include "zh/zh_artifact_payload_error.h"

namespace vokta {

// Entry count, pinyin view, then canonical checksum.
Result<Unit, Refusal> verify_zh_metadata_payload(const ZhArtifactMetadata& metadata, const CedictReadingIndex& index);

struct ZhArtifact {
  using Index = CedictReadingIndex;
  using Metadata = ZhArtifactMetadata;
  using PayloadError = ZhArtifactPayloadError;
  using Format = ArtifactPayloadFormat<Index, PayloadError>;

  static constexpr auto parse_metadata = parse_zh_artifact_metadata;
  static constexpr std::string_view artifact_type = "vokta.zh.reading-index";
  static constexpr Format payload_formats[] = {
      {"yaml", Index::from_artifact_payload_path},
      {"yaml.surface-readings.v1", Index::from_artifact_payload_path},
      {"indexed", read_indexed_payload_path<Index, PayloadError>},
      {"fst", read_indexed_payload_path<Index, PayloadError>},
      {"indexed-fst.surface-readings.v1", read_indexed_payload_path<Index, PayloadError>},
  };
  static constexpr ArtifactTexts texts{
      .unsupported_payload_format = "unsupported payload_format {:?}; expected 'yaml' or 'indexed'",
      .unsupported_schema_version = "unsupported zh metadata schema version {}",
      .unsupported_artifact_type = "unsupported zh artifact type {:?}",
      .file_digest_pair = "zh payload file digest algorithm and digest must be provided together",
      .unsupported_file_digest = "unsupported zh payload file digest algorithm {:?}",
  };
  static constexpr auto verify = verify_zh_metadata_payload;
  static constexpr auto reading_form = &ZhArtifactBuild::pinyin_view;
};

}  // namespace vokta
