// The canonical stream of a Chinese payload, over which its checksum is computed: a
// header line, the view as a "V" record, then per entry (ascending surface bytes) the
// records of reading_index/canonical_stream.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reading_index/canonical_stream.h"

namespace vokta {

// Starts a stream: the header line and the view record.
std::string zh_canonical_stream_start(std::string_view view_name);

// "sha256-canonical-v1" gives the SHA-256 of the stream in lowercase hex; any other name none.
std::optional<std::string> zh_canonical_checksum(std::string_view stream, std::string_view algorithm);

}  // namespace vokta
