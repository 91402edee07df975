// The definitions of the indexed payload reader (indexed_payload.h), included where a
// language instantiates it: its index, and the tests.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>

#include "core/saturating.h"
#include "core/utf8.h"
#include "reading_index/canonical_stream.h"
#include "reading_index/indexed_payload.h"
#include "reading_index/payload_limits.h"

namespace vokta {

template <class Error>
Result<IndexedHeader, Error> read_indexed_header(std::span<const std::uint8_t> bytes,
                                                 const IndexedPayloadFormat<Error>& format) {
  if (bytes.size() > kMaxPayloadBytes) {
    return Err{Error::limit_exceeded("payload_bytes", bytes.size(), kMaxPayloadBytes)};
  }
  if (bytes.size() < kIndexedHeaderBytes) return Err{Error::truncated_indexed("header")};
  if (std::memcmp(bytes.data(), format.magic.data(), 8) != 0) {
    std::array<std::uint8_t, 8> magic;
    std::copy_n(bytes.begin(), 8, magic.begin());
    return Err{Error::invalid_indexed_magic(magic)};
  }
  // The header is whole, so none of these reads can fail.
  const std::uint32_t version = *read_u32_le_bytes<Error>(bytes, 8, "version");
  if (version != 1) return Err{Error::unsupported_indexed_version(version)};
  const std::uint32_t word = *read_u32_le_bytes<Error>(bytes, 12, "header_word");
  if (auto refused = format.refuse_header_word(word)) return Err{std::move(*refused)};
  const IndexedHeader h{word, *read_u64_le_bytes<Error>(bytes, 16, "entry_count"),
                        *read_u64_le_bytes<Error>(bytes, 24, "fst_len"),
                        *read_u64_le_bytes<Error>(bytes, 32, "readings_len")};
  if (h.entry_count > format.max_entries) {
    return Err{Error::limit_exceeded("entry_count", h.entry_count, format.max_entries)};
  }
  std::uint64_t fst_end = 0;
  std::uint64_t readings_end = 0;
  if (__builtin_add_overflow(kIndexedHeaderBytes, h.fst_len, &fst_end)) {
    return Err{Error::truncated_indexed("fst_section")};
  }
  if (__builtin_add_overflow(fst_end, h.readings_len, &readings_end)) {
    return Err{Error::truncated_indexed("readings_section")};
  }
  if (readings_end > bytes.size()) return Err{Error::truncated_indexed("indexed_payload")};
  return h;
}

template <class Error>
Result<IndexedPayload<Error>, Error> IndexedPayload<Error>::open(PayloadBytes bytes, const IndexedHeader& header) {
  // Read in place: a copy would double what a large payload costs.
  auto fst = FstMap::open(bytes, kIndexedHeaderBytes, header.fst_len);
  if (!fst) return Err{fst_error()};
  if (fst->len() != header.entry_count) {
    return Err{Error::indexed_entry_count_mismatch(header.entry_count, fst->len())};
  }
  return IndexedPayload(std::move(*fst), std::move(bytes), kIndexedHeaderBytes + header.fst_len);
}

inline std::uint32_t u32_le_at(const std::uint8_t* b) {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

// The canonical bytes of a record's readings: its count line and a record per reading.
inline std::uint64_t canonical_readings_bytes(std::span<const std::string_view> readings) {
  std::uint64_t n = canonical_count_line_bytes(readings.size());
  for (std::string_view r : readings) n += len_prefixed_bytes(r.size());
  return n;
}

template <class Error>
Result<Unit, Error> IndexedPayload<Error>::readings_at(std::uint64_t offset, std::vector<std::string_view>& out) const {
  const std::span<const std::uint8_t> bytes(*bytes_);
  std::uint64_t p = 0;
  if (__builtin_add_overflow(readings_start_, offset, &p) || p >= bytes.size()) {
    return Err{Error::invalid_indexed_offset(offset)};
  }
  // Every record of a payload is read at load, so the reads are checked by hand rather
  // than through read_u32_le_bytes. The position never passes the end: each step checks
  // the bytes it moves over.
  const auto u32_at = [&](std::uint64_t pos) { return u32_le_at(bytes.data() + pos); };
  if (bytes.size() - p < 4) return Err{Error::truncated_indexed("reading_count")};
  const std::uint32_t count = u32_at(p);
  if (count > kMaxReadingsPerSurface) {
    return Err{Error::limit_exceeded("reading_count", count, kMaxReadingsPerSurface)};
  }
  out.clear();
  std::uint64_t q = p + 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (bytes.size() - q < 4) return Err{Error::truncated_indexed("reading_len")};
    const std::uint32_t len = u32_at(q);
    if (len > kMaxReadingBytes) return Err{Error::limit_exceeded("reading_bytes", len, kMaxReadingBytes)};
    q += 4;
    if (bytes.size() - q < len) return Err{Error::truncated_indexed("reading")};
    const std::string_view reading(reinterpret_cast<const char*>(bytes.data() + q), len);
    if (auto bad = validate_utf8(reading)) return Err{Error::invalid_indexed_utf8("reading", *bad)};
    out.push_back(reading);
    q += len;
  }
  return Unit{};
}

template <class Error>
std::uint64_t IndexedPayload<Error>::canonical_bytes_of_checked_record(std::uint64_t offset) const {
  const std::uint8_t* p = bytes_->data() + readings_start_ + offset;
  const std::uint32_t count = u32_le_at(p);
  std::uint64_t n = canonical_count_line_bytes(count);
  p += 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t len = u32_le_at(p);
    n += len_prefixed_bytes(len);
    p += 4 + std::uint64_t{len};
  }
  return n;
}

// The text of a surface too long to keep, validated as the walk hands it over.
struct LongSurfaceCheck final : FstLongKeySink {
  void bytes(std::string_view piece) override { utf8.feed(piece); }
  void ascii(std::uint64_t count) override { utf8.feed_ascii(count); }
  Utf8PieceValidator utf8;
};

template <class Error>
template <class Rule>
Result<Unit, Error> IndexedPayload<Error>::validate_entries(ReadingsCheck<Error, Rule>& check,
                                                            std::uint64_t canonical_start_bytes) const {
  std::vector<std::string_view> readings;
  // A record's checks do not depend on the surface, so a record that many surfaces share
  // is checked once: one bit per position a record can start at, an eighth of the bytes
  // after the transducer section however many records there are.
  std::vector<bool> checked(bytes_->size() - readings_start_);
  std::uint64_t canonical_bytes = canonical_start_bytes;
  // No surface may be longer, so the walk keeps no more of a key; a longer one, which
  // ends the load, has its text checked as the walk hands it over, however long it is.
  LongSurfaceCheck long_surface;
  auto stream = fst_map_.stream(kMaxSurfaceBytes, long_surface);
  for (;;) {
    auto next = stream.next();
    if (!next) return Err{fst_error()};
    if (!*next) return Unit{};
    if (next->value().key_length > kMaxSurfaceBytes) {
      // Not empty, so its text or its length.
      if (auto bad = long_surface.utf8.finish()) return Err{Error::invalid_indexed_utf8("surface", *bad)};
      return Err{Error::limit_exceeded("surface_bytes", next->value().key_length, kMaxSurfaceBytes)};
    }
    const std::string_view surface = next->value().key;
    if (auto bad = validate_utf8(surface)) return Err{Error::invalid_indexed_utf8("surface", *bad)};
    // Keys stream in ascending order, so an empty key can only be the first.
    if (surface.empty()) return Err{Error::empty_surface(0)};
    const std::uint64_t offset = next->value().value;
    std::uint64_t entry_bytes = len_prefixed_bytes(surface.size());
    if (offset < checked.size() && checked[offset]) {
      // Summing its lengths again costs less than the stream bytes it stands for, which
      // the bound below caps.
      entry_bytes += canonical_bytes_of_checked_record(offset);
    } else {
      if (auto decoded = readings_at(offset, readings); !decoded) return Err{std::move(decoded).error()};
      if (readings.empty()) return Err{Error::empty_readings(surface)};
      if (auto checked_readings = check.check(surface, readings); !checked_readings) {
        return Err{std::move(checked_readings).error()};
      }
      checked[offset] = true;  // inside: readings_at found a record there
      entry_bytes += canonical_readings_bytes(readings);
    }
    canonical_bytes = saturating_add(canonical_bytes, entry_bytes);
    if (canonical_bytes > kMaxPayloadBytes) {
      return Err{Error::limit_exceeded("payload_bytes", canonical_bytes, kMaxPayloadBytes)};
    }
  }
}

}  // namespace vokta
