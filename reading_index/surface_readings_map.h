// Surface -> readings, with every text in one arena and an open-addressing hash index
// over it: no allocation per entry or per reading. Lookups lend views into the arena,
// valid for the life of the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vokta {

class SurfaceReadingsMap {
 public:
  SurfaceReadingsMap();

  // Room for `entries` entries whose surfaces and readings hold `text_bytes` bytes and
  // `readings` readings in all; inserting beyond it still works.
  void reserve(std::size_t entries, std::size_t text_bytes, std::size_t readings);
  // False, adding nothing, when `surface` is already a key. A reading is at most
  // 65,535 bytes and an entry has at most 65,535 readings.
  bool insert(std::string_view surface, std::span<const std::string_view> readings);
  // The same with `h` = hash_of(surface), computed ahead so that prefetch(h) could bring
  // the surface's slot into the cache while other work went on.
  bool insert(std::string_view surface, std::uint64_t h, std::span<const std::string_view> readings);
  std::uint64_t hash_of(std::string_view surface) const { return hash(surface); }
  void prefetch(std::uint64_t h) const { __builtin_prefetch(slots_.data() + (h & (slots_.size() - 1))); }

  std::size_t size() const { return entries_.size(); }
  // Whether `surface` is a key; when it is, its readings in stored order go to `out`.
  bool find(std::string_view surface, std::vector<std::string_view>& out) const;

  // Entry positions in ascending byte order of their surfaces.
  std::vector<std::uint32_t> sorted_positions() const;
  std::string_view surface_at(std::uint32_t position) const;
  void readings_at(std::uint32_t position, std::vector<std::string_view>& out) const;

 private:
  // The arena holds an entry's surface followed by its readings, each reading after its
  // 2-byte little-endian length.
  struct Entry {
    std::uint64_t offset;
    std::uint32_t surface_len;
    std::uint16_t reading_count;
    std::uint16_t hash_tag;  // high bits of the hash, checked before the bytes
  };

  std::uint64_t hash(std::string_view bytes) const;
  // The slot holding `surface`, or the empty slot where it would go.
  std::size_t probe(std::string_view surface, std::uint64_t h) const;
  void grow_slots(std::size_t min_capacity);

  std::vector<char> arena_;  // a vector, so that moving the map keeps views valid
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // entry position + 1; 0 is empty
  std::uint64_t seed_;
};

}  // namespace vokta
