// The binary Japanese payload ("VOKTAU01"): a header (magic, version 1, a reserved word 0,
// the entry count), then per entry its surface, its reading count and its readings, each
// string after its 32-bit length; all numbers little-endian. Read field by field, every
// bound checked before the bytes it bounds are read; nothing after the last entry is looked at.
#pragma once

#include <filesystem>

#include "core/result.h"
#include "ja/unidic_artifact_payload_error.h"
#include "reading_index/staged_yaml_payload.h"

namespace vokta {

// The entries in file order, as they wait for the checks of an index (emptiness,
// uniqueness). Fails on a file that is cut short, breaks a bound or holds a string that is
// not UTF-8, naming the field it was reading.
Result<StagedPayloadEntries, UnidicArtifactPayloadError> read_unidic_binary_payload(const std::filesystem::path& path);

}  // namespace vokta
