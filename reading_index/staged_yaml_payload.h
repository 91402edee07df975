// The one reader of the YAML reading-index payloads: the record's keys by the typed YAML
// reader's rules and texts, its entries staged in one text buffer (StagedPayloadEntries),
// so that a large payload costs little memory while it waits to be checked. A language
// describes its record by the names its errors show and by its view key, if it has one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/yaml_reader.h"
#include "reading_index/payload_file.h"
#include "reading_index/payload_limits.h"
#include "reading_index/read_only_file.h"
#include "reading_index/staged_payload_entries.h"

namespace vokta {

// The keys are schema_version, payload_type, the view key when there is one, entries.
struct YamlPayloadFormat {
  std::string_view record;    // the expectation text of the payload record, "struct ..."
  std::string_view entry;     // the expectation text of one entry
  std::string_view view_key;  // empty: the payload has no view
};

struct StagedYamlPayload {
  std::uint32_t schema_version = 0;
  std::string payload_type;
  std::string view;  // the value under the view key; empty when the format has none
  StagedPayloadEntries entries;
};

// The whole text of a payload file.
Result<StagedYamlPayload, YamlError> parse_staged_yaml_payload(std::string_view yaml, const YamlPayloadFormat& format);

// A payload file: its size check, then the read of its whole text (an open failure is
// Io, a failure of the read itself Yaml, as the YAML reader's), then the parse (Yaml).
// The text lives only while it is parsed. A file that has grown past the bound since the
// check, or has no size of its own, is held to the same bound.
template <class Error>
Result<StagedYamlPayload, Error> read_yaml_payload_file(const std::filesystem::path& path,
                                                        const YamlPayloadFormat& format) {
  if (auto size = check_payload_file_size<Error>(path); !size) return Err{std::move(size).error()};
  auto file = ReadOnlyFile::open(path);
  if (!file) return Err{Error::io(display(file.error()))};
  std::string text;
  if (auto read = file->read_to_end(text, kMaxPayloadBytes); !read) return Err{Error::yaml(display(read.error()))};
  if (text.size() > kMaxPayloadBytes) {
    return Err{Error::limit_exceeded("payload_bytes", text.size(), kMaxPayloadBytes)};
  }
  auto payload = parse_staged_yaml_payload(text, format);
  if (!payload) return Err{Error::yaml(display(payload.error()))};
  return std::move(*payload);
}

}  // namespace vokta
