// The bounds that every reading-index payload of every language keeps; a value equal to
// its bound is accepted. The entry count is bounded per language.
#pragma once

#include <cstdint>

namespace vokta {

inline constexpr std::uint64_t kMaxPayloadBytes = 536'870'912;
inline constexpr std::uint64_t kMaxSurfaceBytes = 16'384;
inline constexpr std::uint64_t kMaxReadingsPerSurface = 256;
inline constexpr std::uint64_t kMaxReadingBytes = 16'384;

}  // namespace vokta
