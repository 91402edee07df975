// The canonical stream of a Japanese payload, over which its checksums are computed: a
// header line, then per entry (ascending surface bytes) the records of
// reading_index/canonical_stream.h. Unlike the Chinese stream it names no view.
#pragma once

#include <string_view>

namespace vokta {

// SHA-256 of the stream, 64 lowercase hex digits.
inline constexpr std::string_view kUnidicSha256Checksum = "sha256-canonical-v1";
// FNV-1a 64 of the stream, 16 lowercase hex digits.
inline constexpr std::string_view kUnidicFnv1a64Checksum = "fnv1a64-canonical-v1";

inline constexpr std::string_view kUnidicCanonicalStreamStart = "vokta.unidic.reading-index.surface-readings/v1\n";

}  // namespace vokta
