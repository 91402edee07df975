#include "zh/canonical.h"

#include "reading_index/sha256.h"

namespace vokta {

std::string zh_canonical_stream_start(std::string_view view_name) {
  std::string stream = "vokta.zh.reading-index.surface-readings/v1\n";
  push_len_prefixed(stream, 'V', view_name);
  return stream;
}

std::optional<std::string> zh_canonical_checksum(std::string_view stream, std::string_view algorithm) {
  if (algorithm != "sha256-canonical-v1") return std::nullopt;
  return sha256_hex(stream);
}

}  // namespace vokta
