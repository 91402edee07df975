/*
 * Checks an index against its metadata and returns the first refusal, so a wrong entry count is
 * reported before a wrong view name, and either one before a checksum mismatch.
 */
#include "zh/zh_artifact.h"

#include <string>

namespace vokta {

Result<Unit, Refusal> verify_zh_metadata_payload(const ZhArtifactMetadata& metadata, const CedictReadingIndex& index) {
  if (auto entries = verify_entry_count(metadata, index); !entries) return entries;
  if (index.view_name() != metadata.build.pinyin_view) {
    return Err{Refusal{"pinyin view mismatch: metadata has " + metadata.build.pinyin_view + ", payload has " +
                       std::string(index.view_name())}};
  }
  return verify_payload_checksum(metadata.payload, index);
}

}  // namespace vokta
