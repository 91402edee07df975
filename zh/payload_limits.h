// The bounds of every Chinese payload; a value equal to its bound is accepted.
#pragma once

#include <cstdint>

namespace vokta {

inline constexpr std::uint64_t kZhMaxPayloadBytes = 536'870'912;
inline constexpr std::uint64_t kZhMaxEntries = 2'000'000;
inline constexpr std::uint64_t kZhMaxSurfaceBytes = 16'384;
inline constexpr std::uint64_t kZhMaxReadingsPerSurface = 256;
inline constexpr std::uint64_t kZhMaxReadingBytes = 16'384;

}  // namespace vokta
