// The indexed Chinese payload ("VOKTAZ01"): a 40-byte header, a transducer section
// mapping each surface to the offset of its readings record, and the readings section.
// The payload's bytes stay in one shared immutable buffer; the transducer reader keeps a
// private copy of its section. Decoded readings are views into the shared buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "reading_index/fst_map.h"
#include "zh/zh_artifact_payload_error.h"

namespace vokta {

// The little-endian number at `pos`, or TruncatedIndexed with `label` when fewer than
// 8 (or 4) bytes remain there.
Result<std::uint64_t, ZhArtifactPayloadError> read_u64_le_bytes(std::span<const std::uint8_t> bytes, std::uint64_t pos,
                                                                std::string_view label);
Result<std::uint32_t, ZhArtifactPayloadError> read_u32_le_bytes(std::span<const std::uint8_t> bytes, std::uint64_t pos,
                                                                std::string_view label);

using ZhPayloadBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct IndexedZhHeader {
  bool tone_digits;
  std::uint64_t entry_count;
  std::uint64_t fst_len;
  std::uint64_t readings_len;
};

// The header's checks, in order: payload bound, header length, magic, version, view,
// entry bound, section bounds.
Result<IndexedZhHeader, ZhArtifactPayloadError> read_indexed_zh_header(std::span<const std::uint8_t> bytes);

class IndexedZhPayload {
 public:
  // Opens the transducer section of a payload whose header has passed; its key count
  // must match the header's. Entries are not checked here.
  static Result<IndexedZhPayload, ZhArtifactPayloadError> open(ZhPayloadBytes bytes, const IndexedZhHeader& header);

  // Every key and its record: UTF-8 surface, bounds, readings in normal form, no repeats.
  Result<Unit, ZhArtifactPayloadError> validate_entries(bool tone_digits) const;

  // The record at `offset` (relative to the readings section) into `out`, as views into
  // the payload.
  Result<Unit, ZhArtifactPayloadError> readings_at(std::uint64_t offset, std::vector<std::string_view>& out) const;

  const FstMap& fst_map() const { return fst_map_; }
  // The header's count, which `open` has found equal to the transducer's.
  std::uint64_t entry_count() const { return fst_map_.len(); }

 private:
  IndexedZhPayload(FstMap fst_map, ZhPayloadBytes bytes, std::uint64_t readings_start)
      : fst_map_(std::move(fst_map)), bytes_(std::move(bytes)), readings_start_(readings_start) {}

  FstMap fst_map_;
  ZhPayloadBytes bytes_;
  std::uint64_t readings_start_;
};

}  // namespace vokta
