/*
 * Opens a Chinese canonical stream: the fixed header line, then the length-prefixed view name.
 */
#include "zh/canonical.h"

namespace vokta {

std::string zh_canonical_stream_start(std::string_view view_name) {
  std::string stream = "vokta.zh.reading-index.surface-readings/v1\n";
  push_len_prefixed(stream, 'V', view_name);
  return stream;
}

}  // namespace vokta
