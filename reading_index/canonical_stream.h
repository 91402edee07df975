// The records of a canonical payload stream, over which a payload's checksum is computed.
// A record is its tag, the decimal byte length, "\n", the bytes and "\n"; an entry is its
// surface as an "S" record, "R<count>\n", and each reading, in stored order, as an "r"
// record. Each language puts its own header (and views) before the entries.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vokta {

inline void push_len_prefixed(std::string& buffer, char tag, std::string_view bytes) {
  buffer += tag;
  buffer += std::to_string(bytes.size());
  buffer += '\n';
  buffer += bytes;
  buffer += '\n';
}

inline void push_canonical_entry(std::string& stream, std::string_view surface,
                                 std::span<const std::string_view> readings) {
  push_len_prefixed(stream, 'S', surface);
  stream += 'R';
  stream += std::to_string(readings.size());
  stream += '\n';
  for (std::string_view r : readings) push_len_prefixed(stream, 'r', r);
}

}  // namespace vokta
