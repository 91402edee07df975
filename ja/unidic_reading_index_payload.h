// UnidicReadingIndexPayload: the record of a Japanese reading-index payload; unlike the
// Chinese one it has no view.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/yaml_reader.h"
#include "reading_index/reading_index_payload_entry.h"
#include "reading_index/yaml_payload_format.h"

namespace vokta {

using UnidicReadingIndexPayloadEntry = ReadingIndexPayloadEntry;

struct UnidicReadingIndexPayload {
  std::uint32_t schema_version = 0;
  std::string payload_type;
  std::vector<UnidicReadingIndexPayloadEntry> entries;
  bool operator==(const UnidicReadingIndexPayload&) const = default;
};

inline constexpr std::string_view kUnidicPayloadType = "vokta.unidic.reading-index.surface-readings";
inline constexpr std::uint64_t kUnidicMaxEntries = 3'000'000;

// The YAML payload: its keys are schema_version, payload_type, entries.
inline constexpr YamlPayloadFormat kUnidicYamlPayloadFormat{
    "struct UnidicReadingIndexPayload", "struct UnidicReadingIndexPayloadEntry", {}};

// The whole text of a YAML payload file, read by the one YAML payload reader; the
// error's text is all it says.
Result<UnidicReadingIndexPayload, YamlError> parse_unidic_reading_index_payload(std::string_view yaml);

}  // namespace vokta
