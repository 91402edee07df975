/*
 * Accepts a loaded payload only when its checksum matches the metadata, and only then compares the
 * entry count.
 */
#include "ja/unidic_artifact.h"

namespace vokta {

Result<Unit, Refusal> verify_unidic_metadata_payload(const UnidicArtifactMetadata& metadata,
                                                     const UnidicReadingIndex& index) {
  if (auto checksum = verify_payload_checksum(metadata.payload, index); !checksum) return checksum;
  return verify_entry_count(metadata, index);
}

}  // namespace vokta
