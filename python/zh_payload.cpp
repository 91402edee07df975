/*
 * Loads a Chinese reading index from a file through the reader that the format name selects.
 * load_zh_payload looks the name up, read_payload does the reading, and a failure of either step
 * comes back as a ValueError.
 */
#include "python/zh_payload.h"

#include <array>
#include <string_view>

#include "core/debug_str.h"
#include "python/file_names.h"
#include "reading_index/payload_file.h"

namespace vokta::py {

namespace {

enum class PayloadReader { Yaml, Indexed };

struct FormatName {
  std::string_view name;
  PayloadReader reader;
};

// Several names may share a reader, so a new alias needs just a row here and the new array size.
// Names are compared whole: "YAML" matches none.
constexpr std::array<FormatName, 5> kFormats{{
    {"yaml", PayloadReader::Yaml},
    {"yaml.surface-readings.v1", PayloadReader::Yaml},
    {"indexed", PayloadReader::Indexed},
    {"fst", PayloadReader::Indexed},
    {"indexed-fst.surface-readings.v1", PayloadReader::Indexed},
}};

Result<CedictReadingIndex, ZhArtifactPayloadError> read_payload(const std::string& path, PayloadReader reader) {
  // File functions that take C strings stop at a NUL, so "a", NUL, "b" would open "a"; the check
  // comes before both readers.
  if (has_nul(path)) return Err{ZhArtifactPayloadError::io(kNulInFileName)};
  if (reader == PayloadReader::Yaml) return CedictReadingIndex::from_artifact_payload_path(path);
  // The indexed form is read whole into memory under a size bound, then moved into the index
  // without a copy.
  auto bytes = read_payload_file_bounded<ZhArtifactPayloadError>(path);
  if (!bytes) return Err{std::move(bytes).error()};
  return CedictReadingIndex::from_indexed_owned_bytes(std::move(*bytes));
}

}  // namespace

Outcome<CedictReadingIndex> load_zh_payload(const std::string& path, const std::string& payload_format) {
  for (const FormatName& format : kFormats) {
    if (format.name != payload_format) continue;
    auto index = read_payload(path, format.reader);
    if (!index) return Err{value_error(display(index.error()))};
    return std::move(*index);
  }
  // Reached when no row matched, so no file has been opened yet.
  return Err{value_error("unsupported payload_format " + debug_str(payload_format) +
                         "; expected 'yaml' or 'indexed'")};
}

}  // namespace vokta::py
