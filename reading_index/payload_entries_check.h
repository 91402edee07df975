// The checks of the entries of a payload record, the same for every language: each entry
// in order has its surface and reading count bounded, a surface and readings at all, and
// readings that pass the language's ReadingsCheck; a surface comes once.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "reading_index/payload_limits.h"
#include "reading_index/readings_check.h"
#include "reading_index/surface_readings_map.h"

namespace vokta {

// The bounds and emptiness of entry `index`, before its readings are looked at.
template <class Error>
Result<Unit, Error> check_entry_shape(std::uint64_t index, std::string_view surface,
                                      std::span<const std::string_view> readings) {
  if (surface.size() > kMaxSurfaceBytes) {
    return Err{Error::limit_exceeded("surface_bytes", surface.size(), kMaxSurfaceBytes)};
  }
  if (readings.size() > kMaxReadingsPerSurface) {
    return Err{Error::limit_exceeded("reading_count", readings.size(), kMaxReadingsPerSurface)};
  }
  if (surface.empty()) return Err{Error::empty_surface(index)};
  if (readings.empty()) return Err{Error::empty_readings(surface)};
  return Unit{};
}

// Every entry in order into one map; the first failure ends it. entry_at(i, readings)
// gives entry i's surface and puts its readings into `readings`. A repeated surface is
// found only once its readings have passed.
template <class Error, class Rule, class EntryAt>
Result<SurfaceReadingsMap, Error> map_of_checked_entries(std::size_t count, ReadingsCheck<Error, Rule>& check,
                                                         EntryAt&& entry_at) {
  std::vector<std::string_view> readings;
  std::size_t text_bytes = 0;
  std::size_t reading_count = 0;
  for (std::size_t i = 0; i < count; ++i) {
    text_bytes += entry_at(i, readings).size();
    reading_count += readings.size();
    for (std::string_view r : readings) text_bytes += r.size();
  }
  SurfaceReadingsMap map;
  map.reserve(count, text_bytes, reading_count);
  // Each surface is hashed and its slot fetched a few entries ahead: the slots are spread
  // over more memory than the caches hold, and the fetch overlaps the entries between.
  constexpr std::size_t kAhead = 8;
  std::array<std::uint64_t, kAhead> hashes{};
  std::vector<std::string_view> ahead_readings;
  const auto look_ahead = [&](std::size_t j) {
    const std::uint64_t h = map.hash_of(entry_at(j, ahead_readings));
    map.prefetch(h);
    hashes[j % kAhead] = h;
  };
  for (std::size_t j = 0; j < std::min(count, kAhead); ++j) look_ahead(j);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view surface = entry_at(i, readings);
    const std::uint64_t h = hashes[i % kAhead];
    if (i + kAhead < count) look_ahead(i + kAhead);
    if (auto shape = check_entry_shape<Error>(i, surface, readings); !shape) return Err{std::move(shape).error()};
    if (auto checked = check.check(surface, readings); !checked) return Err{std::move(checked).error()};
    if (!map.insert(surface, h, readings)) return Err{Error::duplicate_surface(surface)};
  }
  return map;
}

}  // namespace vokta
