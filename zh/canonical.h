// The canonical stream of a Chinese payload, over which its checksum is computed: a
// header line, the view as a "V" record, then per entry (ascending surface bytes) the
// records of reading_index/canonical_stream.h.
#pragma once

#include <string>
#include <string_view>

#include "reading_index/canonical_stream.h"

namespace vokta {

// The one canonical checksum of a Chinese payload: SHA-256 of the stream, lowercase hex.
inline constexpr std::string_view kZhCanonicalChecksum = "sha256-canonical-v1";

// Starts a stream: the header line and the view record.
std::string zh_canonical_stream_start(std::string_view view_name);

}  // namespace vokta
