/*
 * Stores each surface and its readings back to back in one arena and finds them through a table of
 * slots probed linearly. Inserting makes room, probes for the surface, then appends the entry and
 * fills the slot; finding repeats the same hash and probe. Entries keep their insertion position
 * for good, so the slots can be rebuilt from them at any time, and sorting yields a list of
 * positions without moving an entry.
 */
#include "reading_index/surface_readings_map.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>

namespace vokta {
namespace {

// Multiplying carries bits only upward, so the shifts bring the high ones back down: slots come
// from the low bits and tags from the top. Each step is reversible, so different inputs give
// different results.
std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 32;
  x *= 0xd6e8feb86659fd93ULL;
  x ^= x >> 32;
  x *= 0xd6e8feb86659fd93ULL;
  return x ^ (x >> 32);
}

// `n` is at most 8; the bytes not loaded stay zero.
std::uint64_t load_le(const char* p, std::size_t n) {
  std::uint64_t w = 0;
  std::memcpy(&w, p, n);  // little-endian host; only the hash value depends on it
  return w;
}

// The first eight bytes of `s` as a big-endian integer, zero-padded.
std::uint64_t load_be_prefix(std::string_view s) {
  std::uint64_t w = 0;
  const std::size_t n = std::min<std::size_t>(s.size(), 8);
  // "ab" gives 0x6162000000000000. The unsigned cast keeps bytes above 0x7F from spreading their
  // sign over the others.
  for (std::size_t i = 0; i < n; ++i) w |= std::uint64_t{static_cast<unsigned char>(s[i])} << (56 - 8 * i);
  return w;
}

}  // namespace

// A per-map random seed keeps a crafted payload from forcing every surface into one
// probe chain.
SurfaceReadingsMap::SurfaceReadingsMap() {
  std::random_device rd;
  seed_ = (std::uint64_t{rd()} << 32) ^ rd();
}

// The result depends on this map's seed, so a hash from another map is of no use here.
std::uint64_t SurfaceReadingsMap::hash(std::string_view bytes) const {
  std::uint64_t h = seed_ ^ (bytes.size() * 0x9e3779b97f4a7c15ULL);
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  for (; n >= 8; p += 8, n -= 8) h = mix(h ^ load_le(p, 8));
  // The tail has at most 7 bytes, or 56 bits, so its length in bits 59 to 61 does not overlap
  // them.
  return mix(h ^ load_le(p, n) ^ (std::uint64_t{n} << 59));
}

// Ends only because some slot is empty, and the mask works only for a power of two; grow_slots
// keeps both true.
std::size_t SurfaceReadingsMap::probe(std::string_view surface, std::uint64_t h) const {
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint16_t>(h >> 48);
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const std::uint32_t s = slots_[i];
    if (s == 0) return i;
    const Entry& e = entries_[s - 1];
    // Tag and length rule out most other surfaces without touching the arena.
    if (e.hash_tag == tag && e.surface_len == surface.size() &&
        std::memcmp(arena_.data() + e.offset, surface.data(), surface.size()) == 0) {
      return i;
    }
  }
}

void SurfaceReadingsMap::grow_slots(std::size_t min_entries) {
  // At most half full, so that probe chains stay short.
  const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, 2 * min_entries));
  if (capacity <= slots_.size()) return;
  slots_.assign(capacity, 0);
  // Slots depend on the capacity, so every entry is placed anew. Its surface is hashed again, as
  // only 16 bits of the hash are stored.
  for (std::uint32_t pos = 0; pos < entries_.size(); ++pos) {
    slots_[probe(surface_at(pos), hash(surface_at(pos)))] = pos + 1;
  }
}

void SurfaceReadingsMap::reserve(std::size_t entries, std::size_t text_bytes, std::size_t readings) {
  // Two more bytes per reading hold its length.
  arena_.reserve(text_bytes + 2 * readings);
  entries_.reserve(entries);
  grow_slots(entries);
}

bool SurfaceReadingsMap::insert(std::string_view surface, std::span<const std::string_view> readings) {
  return insert(surface, hash(surface), readings);
}

// `h` must be this map's hash of `surface`; with another value the entry would land where find
// does not look.
bool SurfaceReadingsMap::insert(std::string_view surface, std::uint64_t h, std::span<const std::string_view> readings) {
  // Growing comes before probing, since it moves entries to other slots and would make a slot
  // found earlier stale.
  grow_slots(entries_.size() + 1);
  const std::size_t slot = probe(surface, h);
  if (slots_[slot] != 0) return false;
  // The arena's size is read before the texts are appended, so it is the surface's offset.
  entries_.push_back(Entry{arena_.size(), static_cast<std::uint32_t>(surface.size()),
                           static_cast<std::uint16_t>(readings.size()), static_cast<std::uint16_t>(h >> 48)});
  arena_.insert(arena_.end(), surface.begin(), surface.end());
  for (std::string_view r : readings) {
    // Low byte first: a length of 300 is stored as 0x2C, 0x01 and read back as 44 + 256.
    arena_.push_back(static_cast<char>(r.size() & 0xFF));
    arena_.push_back(static_cast<char>(r.size() >> 8));
    arena_.insert(arena_.end(), r.begin(), r.end());
  }
  // The size after the push is the position plus one, so a used slot is never 0.
  slots_[slot] = static_cast<std::uint32_t>(entries_.size());
  return true;
}

bool SurfaceReadingsMap::find(std::string_view surface, std::vector<std::string_view>& out) const {
  // An empty map may have no slots at all, and probe needs some.
  if (entries_.empty()) return false;
  const std::uint32_t s = slots_[probe(surface, hash(surface))];
  if (s == 0) return false;
  readings_at(s - 1, out);
  return true;
}

std::vector<std::uint32_t> SurfaceReadingsMap::sorted_positions() const {
  // Most surfaces differ within their first eight bytes: comparing those as one integer
  // spares the byte comparison, which only settles equal prefixes (zero padding makes a
  // shorter surface compare no greater, so the order stays that of the bytes).
  struct Key {
    std::uint64_t prefix;
    std::uint32_t position;
  };
  std::vector<Key> keys(entries_.size());
  for (std::uint32_t k = 0; k < keys.size(); ++k) {
    const std::string_view s = surface_at(k);
    keys[k] = {load_be_prefix(s), k};
  }
  std::sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    // Surfaces are unique, so no two keys tie and the order is fully determined.
    return surface_at(a.position) < surface_at(b.position);
  });
  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) order[k] = keys[k].position;
  return order;
}

std::string_view SurfaceReadingsMap::surface_at(std::uint32_t position) const {
  const Entry& e = entries_[position];
  return std::string_view(arena_.data() + e.offset, e.surface_len);
}

void SurfaceReadingsMap::readings_at(std::uint32_t position, std::vector<std::string_view>& out) const {
  const Entry& e = entries_[position];
  out.clear();
  out.reserve(e.reading_count);
  const char* p = arena_.data() + e.offset + e.surface_len;
  for (std::uint16_t k = 0; k < e.reading_count; ++k) {
    const std::size_t len =
        static_cast<unsigned char>(p[0]) | (static_cast<std::size_t>(static_cast<unsigned char>(p[1])) << 8);
    out.emplace_back(p + 2, len);
    // Readings have no index of their own: each is reached by stepping over the ones before it.
    p += 2 + len;
  }
}

}  // namespace vokta
