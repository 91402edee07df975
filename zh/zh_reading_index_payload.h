// The record of a Chinese reading-index payload and the bounds of its own.
#pragma once

#include <cstdint>

namespace vokta {

inline constexpr std::uint64_t kZhMaxEntries = 2'000'000;

}  // namespace vokta
