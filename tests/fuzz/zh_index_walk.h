// Harness tooling: a loaded Chinese index walked whole (see index_walk.h), its readings
// in their normal form, and the same content loaded from the other payload format with
// the same checksum.
#pragma once

#include <string>

#include "tests/fuzz/index_walk.h"
#include "zh/canonical.h"
#include "zh/cedict_reading_index.h"
#include "zh/pinyin.h"

namespace vokta::fuzz {

// Checks a loaded index against its own export, then against copies reloaded from that export. The
// entries are compared with lookups and hashed independently into a canonical checksum, which the
// index and both copies must reproduce. The hash is taken before the export is given away to the
// last reload.
inline void walk_cedict_index(const CedictReadingIndex& index) {
  // Bounds the time spent on one input; a larger index is not checked at all.
  if (index.entry_count() > kWalkedEntries) return;
  ZhReadingIndexPayload payload = index.artifact_payload();
  check(payload.schema_version == 1 && payload.payload_type == kZhPayloadType, "the export's record header");
  check(payload.pinyin_view == index.view_name(), "the export names the index's view");
  walk_entries(index, payload.entries, [&](std::string_view s) { return index.try_readings(s); });
  for (const auto& e : payload.entries) {
    for (const auto& r : e.readings) {
      // Normalizing again must change nothing, under the index's own tone setting.
      check(normalize_artifact_reading(r, index.tone_digits()) == r, "a loaded reading is in its normal form");
    }
  }
  const std::string sha256 = sha256_hex(plain_canonical_stream("vokta.zh.reading-index.surface-readings/v1\n",
                                                               index.view_name(), payload.entries));
  check_checksum(index, kZhCanonicalChecksum, sha256);
  check(!index.artifact_payload_checksum_for_algorithm("fnv1a64-canonical-v1"), "Chinese has one checksum");
  check(!index.artifact_payload_checksum_for_algorithm("SHA256-canonical-v1"), "algorithm names are exact");
  // Reloading builds two more indexes, so it has its own size bound.
  if (payload.entries.size() > kProbedEntries) return;

  const IndexedOptions indexed{.language = IndexedLanguage::Chinese, .header_word = index.tone_digits() ? 1u : 0u};
  auto from_indexed = CedictReadingIndex::from_indexed_owned_bytes(write_indexed_payload(writer_entries(payload.entries), indexed));
  check(from_indexed.ok(), "the export loads as an indexed payload");
  check_checksum(*from_indexed, kZhCanonicalChecksum, sha256);
  // Moves payload, so the indexed copy above must be written first and later checks compare with
  // index instead.
  auto from_record = CedictReadingIndex::from_artifact_payload(std::move(payload));
  check(from_record.ok(), "the export loads as a payload record");
  check_checksum(*from_record, kZhCanonicalChecksum, sha256);
  check(from_record->entry_count() == index.entry_count(), "the record holds as many entries");
}

}  // namespace vokta::fuzz
