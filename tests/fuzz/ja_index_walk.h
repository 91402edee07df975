// Harness tooling: a loaded Japanese index walked whole (see index_walk.h), its lookup
// with the width-folded retry against the exact one, and the same content loaded from
// the other payload formats with the same checksums.
#pragma once

#include <string>

#include "ja/normalize_ascii_width.h"
#include "ja/unidic_canonical.h"
#include "ja/unidic_reading_index.h"
#include "tests/fuzz/index_walk.h"

namespace vokta::fuzz {

// The retry's reference: the exact lookup, then, after a miss, the exact lookup of the
// folded text when folding changes it.
inline void check_folded_lookup(const UnidicReadingIndex& index, std::string_view surface) {
  auto got = index.try_readings(surface);
  check(got.ok(), "a lookup of a loaded index never fails");
  auto expected = index.try_readings_exact(surface);
  if (!expected->has_value()) {
    if (const auto folded = normalize_ascii_width(surface); folded && *folded != surface) {
      expected = index.try_readings_exact(*folded);
    }
  }
  check(got->has_value() == expected->has_value(), "the folded retry finds what the exact lookups find");
  if (got->has_value()) check(**got == **expected, "the folded retry gives those readings");
}

inline void check_unidic_checksums(const UnidicReadingIndex& index, const std::string& stream) {
  check_checksum(index, kUnidicSha256Checksum, sha256_hex(stream));
  check_checksum(index, kUnidicFnv1a64Checksum, plain_fnv1a64(stream));
}

inline void walk_unidic_index(const UnidicReadingIndex& index) {
  if (index.entry_count() > kWalkedEntries) return;
  UnidicReadingIndexPayload payload = index.artifact_payload();
  check(payload.schema_version == 1 && payload.payload_type == kUnidicPayloadType, "the export's record header");
  walk_entries(index, payload.entries, [&](std::string_view s) { return index.try_readings_exact(s); });
  const std::size_t probed = std::min(payload.entries.size(), kProbedEntries);
  for (std::size_t k = 0; k < probed; ++k) {
    const std::string& s = payload.entries[k].surface;
    check_folded_lookup(index, s);
    // The full-width form of an ASCII surface folds back to it.
    std::string wide;
    for (const Symbol c : to_symbols(s)) append_utf8(c == ' ' ? 0x3000 : c > ' ' && c < 0x7F ? c + 0xFEE0 : c, wide);
    check_folded_lookup(index, wide);
  }
  const std::string stream = plain_canonical_stream(kUnidicCanonicalStreamStart, std::nullopt, payload.entries);
  check_unidic_checksums(index, stream);
  check(!index.artifact_payload_checksum_for_algorithm("sha256-file-v1"), "a file digest is no checksum");
  check(!index.artifact_payload_checksum_for_algorithm("FNV1A64-canonical-v1"), "algorithm names are exact");
  if (payload.entries.size() > kProbedEntries) return;

  const std::vector<PayloadEntry> entries = writer_entries(payload.entries);
  const IndexedOptions indexed{.language = IndexedLanguage::Japanese, .header_word = 0};
  auto from_indexed = UnidicReadingIndex::from_indexed_owned_bytes(write_indexed_payload(entries, indexed));
  check(from_indexed.ok(), "the export loads as an indexed payload");
  check_unidic_checksums(*from_indexed, stream);
  const std::vector<std::uint8_t> binary = write_binary_payload(entries);
  auto from_binary = UnidicReadingIndex::from_binary_artifact_payload_path(
      scratch_file("export.bin", std::string_view(reinterpret_cast<const char*>(binary.data()), binary.size())));
  check(from_binary.ok(), "the export loads as a binary payload");
  check_unidic_checksums(*from_binary, stream);
  auto from_record = UnidicReadingIndex::from_artifact_payload(std::move(payload));
  check(from_record.ok(), "the export loads as a payload record");
  check_unidic_checksums(*from_record, stream);
}

}  // namespace vokta::fuzz
