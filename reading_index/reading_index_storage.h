// The two storages of a reading index, the same for every language: a surface-readings
// map (from a YAML payload) or an indexed payload kept as its bytes. Lookups lend views
// into the map's arena or the payload's shared buffer, valid as long as the storage
// lives, also across a move.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/expect.h"
#include "core/result.h"
#include "core/utf8.h"
#include "reading_index/indexed_payload.h"
#include "reading_index/reading_index_payload_entry.h"
#include "reading_index/surface_readings_map.h"

namespace vokta {

template <class Error>
class ReadingIndexStorage {
 public:
  ReadingIndexStorage(SurfaceReadingsMap map) : storage_(std::move(map)) {}
  ReadingIndexStorage(IndexedPayload<Error> indexed) : storage_(std::move(indexed)) {}

  // Whether `surface` is a key; when it is, its readings in stored order go to `out`. An
  // error can only come from a corrupt indexed payload, which loading refuses.
  Result<bool, Error> find(std::string_view surface, std::vector<std::string_view>& out) const {
    if (const auto* map = std::get_if<SurfaceReadingsMap>(&storage_)) return map->find(surface, out);
    const auto& indexed = std::get<IndexedPayload<Error>>(storage_);
    const std::optional<std::uint64_t> offset = indexed.fst_map().get(surface);
    if (!offset) return false;
    if (auto decoded = indexed.readings_at(*offset, out); !decoded) return Err{std::move(decoded).error()};
    return true;
  }

  std::uint64_t entry_count() const {
    if (const auto* map = std::get_if<SurfaceReadingsMap>(&storage_)) return map->size();
    return std::get<IndexedPayload<Error>>(storage_).entry_count();
  }

  // Every entry as a record of its own, in ascending byte order of the surface.
  std::vector<ReadingIndexPayloadEntry> sorted_entries() const {
    std::vector<ReadingIndexPayloadEntry> entries;
    entries.reserve(entry_count());
    for_each_sorted([&](std::string_view surface, std::span<const std::string_view> readings) {
      entries.push_back({std::string(surface), std::vector<std::string>(readings.begin(), readings.end())});
    });
    return entries;
  }

  // Calls fn(surface, readings) for every entry in ascending byte order of the surface.
  // An indexed payload was validated whole at load, so a decoding failure here stops.
  template <class Fn>
  void for_each_sorted(Fn&& fn) const {
    std::vector<std::string_view> readings;
    if (const auto* map = std::get_if<SurfaceReadingsMap>(&storage_)) {
      for (std::uint32_t pos : map->sorted_positions()) {
        map->readings_at(pos, readings);
        fn(map->surface_at(pos), std::span<const std::string_view>(readings));
      }
      return;
    }
    const auto& indexed = std::get<IndexedPayload<Error>>(storage_);
    auto stream = indexed.fst_map().stream();
    for (;;) {
      auto next = stream.next();
      if (!next) expectation_failed(kDecodeExpectation, debug(IndexedPayload<Error>::fst_error()));
      if (!*next) return;
      const std::string_view surface = next->value().key;
      if (auto bad = validate_utf8(surface)) {
        expectation_failed(kDecodeExpectation, debug(Error::invalid_indexed_utf8("surface", *bad)));
      }
      if (auto done = indexed.readings_at(next->value().value, readings); !done) {
        expectation_failed(kDecodeExpectation, debug(done.error()));
      }
      fn(surface, std::span<const std::string_view>(readings));
    }
  }

 private:
  static constexpr char kDecodeExpectation[] = "validated indexed artifact should decode";

  std::variant<SurfaceReadingsMap, IndexedPayload<Error>> storage_;
};

}  // namespace vokta
