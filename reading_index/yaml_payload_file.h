// The read of a YAML payload file for every language, by the one YAML payload reader;
// `Error` (a language's payload error) names each failure.
#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"
#include "reading_index/payload_file.h"
#include "reading_index/payload_limits.h"
#include "reading_index/read_only_file.h"
#include "reading_index/staged_yaml_payload.h"

namespace vokta {

// The size check, then the read of the whole text (an open failure is Io, a failure of
// the read itself Yaml, as the YAML reader's), then the parse (Yaml). The text lives only
// while it is parsed. A file that has grown past the bound since the check, or has no size
// of its own, is held to the same bound.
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
