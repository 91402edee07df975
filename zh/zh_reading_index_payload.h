// ZhReadingIndexPayload: the record of a Chinese reading-index payload, as a YAML
// payload holds it and as CedictReadingIndex exports itself, with the Chinese texts and
// bounds of the payload formats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reading_index/reading_index_payload_entry.h"
#include "reading_index/yaml_payload_format.h"

namespace vokta {

using ZhReadingIndexPayloadEntry = ReadingIndexPayloadEntry;

struct ZhReadingIndexPayload {
  std::uint32_t schema_version = 0;
  std::string payload_type;
  std::string pinyin_view;
  std::vector<ZhReadingIndexPayloadEntry> entries;
  bool operator==(const ZhReadingIndexPayload&) const = default;
};

inline constexpr std::string_view kZhPayloadType = "vokta.zh.reading-index.surface-readings";
inline constexpr std::uint64_t kZhMaxEntries = 2'000'000;

// The YAML payload: its keys are schema_version, payload_type, pinyin_view, entries.
inline constexpr YamlPayloadFormat kZhYamlPayloadFormat{
    "struct ZhReadingIndexPayload", "struct ZhReadingIndexPayloadEntry", "pinyin_view"};

}  // namespace vokta
