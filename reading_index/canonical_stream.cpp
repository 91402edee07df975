/*
 * Appends surfaces and their readings to a canonical stream as length-prefixed records.
 */
#include "reading_index/canonical_stream.h"

namespace vokta {

// The length counts bytes, so a value may itself hold newlines: 'S' with "ab" gives "S2\nab\n".
void push_len_prefixed(std::string& buffer, char tag, std::string_view bytes) {
  buffer += tag;
  buffer += std::to_string(bytes.size());
  buffer += '\n';
  buffer += bytes;
  buffer += '\n';
}

void push_canonical_entry(std::string& stream, std::string_view surface, std::span<const std::string_view> readings) {
  push_len_prefixed(stream, 'S', surface);
  stream += 'R';
  stream += std::to_string(readings.size());
  stream += '\n';
  for (std::string_view r : readings) push_len_prefixed(stream, 'r', r);
}

}  // namespace vokta
