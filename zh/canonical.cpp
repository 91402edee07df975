#include "zh/canonical.h"

#include "reading_index/sha256.h"

namespace vokta {

void push_len_prefixed(std::string& buffer, char tag, std::string_view bytes) {
  buffer += tag;
  buffer += std::to_string(bytes.size());
  buffer += '\n';
  buffer += bytes;
  buffer += '\n';
}

std::string zh_canonical_stream_start(std::string_view view_name) {
  std::string stream = "vokta.zh.reading-index.surface-readings/v1\n";
  push_len_prefixed(stream, 'V', view_name);
  return stream;
}

void push_zh_canonical_entry(std::string& stream, std::string_view surface,
                             std::span<const std::string_view> readings) {
  push_len_prefixed(stream, 'S', surface);
  stream += 'R';
  stream += std::to_string(readings.size());
  stream += '\n';
  for (std::string_view r : readings) push_len_prefixed(stream, 'r', r);
}

std::optional<std::string> canonical_checksum_for_algorithm(std::string_view stream, std::string_view algorithm) {
  if (algorithm != "sha256-canonical-v1") return std::nullopt;
  return sha256_hex(stream);
}

}  // namespace vokta
