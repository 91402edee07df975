// The indexed payload of every language: a 40-byte header, a transducer section mapping
// each surface to the offset of its readings record, and the readings section, read and
// validated by one reader; a language gives its IndexedPayloadFormat and its error. The
// definitions are in indexed_payload_impl.h, for the language's index to include.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "reading_index/fst_map.h"
#include "reading_index/readings_check.h"

namespace vokta {

// The payload's bytes stay in one shared immutable buffer, which the transducer reader
// reads its section from. Decoded readings are views into the shared buffer.
using PayloadBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// What a language's indexed payload has of its own; `Error` (its payload error) names
// each failure.
template <class Error>
struct IndexedPayloadFormat {
  std::string_view magic;     // the 8 bytes at position 0
  std::uint64_t max_entries;  // the bound of the entry count at position 16
  // The 32-bit word at position 12, checked right after the version: none when the
  // language takes it, else the language's error for it.
  std::optional<Error> (*refuse_header_word)(std::uint32_t word);
};

struct IndexedHeader {
  std::uint32_t header_word;  // position 12, as the format took it
  std::uint64_t entry_count;
  std::uint64_t fst_len;
  std::uint64_t readings_len;
};

inline constexpr std::uint64_t kIndexedHeaderBytes = 40;

// The little-endian number of `width` bytes at `pos`, or none when fewer remain there.
inline std::optional<std::uint64_t> read_le_bytes(std::span<const std::uint8_t> bytes, std::uint64_t pos,
                                                  unsigned width) {
  if (pos > bytes.size() || bytes.size() - pos < width) return std::nullopt;
  std::uint64_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(bytes[pos + i]) << (8 * i);
  return v;
}

// The little-endian number at `pos`, or TruncatedIndexed with `label` when fewer than
// 8 (or 4) bytes remain there.
template <class Error>
Result<std::uint64_t, Error> read_u64_le_bytes(std::span<const std::uint8_t> bytes, std::uint64_t pos,
                                               std::string_view label) {
  const auto v = read_le_bytes(bytes, pos, 8);
  if (!v) return Err{Error::truncated_indexed(label)};
  return *v;
}
template <class Error>
Result<std::uint32_t, Error> read_u32_le_bytes(std::span<const std::uint8_t> bytes, std::uint64_t pos,
                                               std::string_view label) {
  const auto v = read_le_bytes(bytes, pos, 4);
  if (!v) return Err{Error::truncated_indexed(label)};
  return static_cast<std::uint32_t>(*v);
}

// The header's checks, in order: payload bound, header length, magic, version, the word
// at 12, entry bound, section bounds.
template <class Error>
Result<IndexedHeader, Error> read_indexed_header(std::span<const std::uint8_t> bytes,
                                                 const IndexedPayloadFormat<Error>& format);

template <class Error>
class IndexedPayload {
 public:
  // Opens the transducer section of a payload whose header has passed; its key count
  // must match the header's. Entries are not checked here.
  static Result<IndexedPayload, Error> open(PayloadBytes bytes, const IndexedHeader& header);

  // Every key in stream order and its record: UTF-8 surface, bounds, then the readings
  // through `check`; a record that several keys share is checked once. The stream must
  // hold exactly the footer's keys (else the FST error). The content is bounded as a
  // payload file is, since shared records and shared transducer paths let a few bytes
  // stand for far more: once its canonical stream (`canonical_start_bytes` for the
  // language's start, then each entry's records) passes 536,870,912 bytes, the load stops
  // with "payload_bytes" and the size so far, as the bounded read of a file does.
  template <class Rule>
  Result<Unit, Error> validate_entries(ReadingsCheck<Error, Rule>& check, std::uint64_t canonical_start_bytes) const;

  // The record at `offset` (relative to the readings section) into `out`, as views into
  // the payload.
  Result<Unit, Error> readings_at(std::uint64_t offset, std::vector<std::string_view>& out) const;

  const FstMap& fst_map() const { return fst_map_; }
  // The header's count, which `open` has found equal to the transducer's footer and
  // `validate_entries` to its keys.
  std::uint64_t entry_count() const { return fst_map_.len(); }

  static Error fst_error() { return Error::invalid_indexed_fst("FST error"); }

 private:
  IndexedPayload(FstMap fst_map, PayloadBytes bytes, std::uint64_t readings_start)
      : fst_map_(std::move(fst_map)), bytes_(std::move(bytes)), readings_start_(readings_start) {}

  // The canonical bytes of the readings of a record that readings_at has decoded before.
  std::uint64_t canonical_bytes_of_checked_record(std::uint64_t offset) const;

  FstMap fst_map_;
  PayloadBytes bytes_;
  std::uint64_t readings_start_;
};

}  // namespace vokta
