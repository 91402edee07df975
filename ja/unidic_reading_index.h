// UnidicReadingIndex: the immutable dictionary from a Japanese surface to its kana
// readings, loaded from a YAML, a binary or an indexed payload with every entry
// validated, so that lookups meet only valid data. Safe to share between threads once
// built.
//
// Lookups lend views: into the index's arena (YAML and binary payloads) or into its
// shared payload buffer (indexed payloads). The views stay valid as long as the index
// lives, also across a move of the index.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "ja/indexed_unidic_payload.h"
#include "ja/normalize_ascii_width.h"
#include "ja/unidic_artifact_payload_error.h"
#include "ja/unidic_reading_index_payload.h"
#include "reading_index/reading_index_storage.h"

namespace vokta {

class UnidicReadingIndex {
 public:
  using Error = UnidicArtifactPayloadError;
  using Readings = std::optional<std::vector<std::string_view>>;

  // Validates the record whole: the index holds every entry, or there is no index.
  static Result<UnidicReadingIndex, Error> from_artifact_payload(UnidicReadingIndexPayload payload);
  // A YAML payload file: size check, then the YAML reader, then the checks of
  // from_artifact_payload.
  static Result<UnidicReadingIndex, Error> from_artifact_payload_path(const std::filesystem::path& path);
  // A binary payload file ("VOKTAU01"), read field by field, then the checks of
  // from_artifact_payload.
  static Result<UnidicReadingIndex, Error> from_binary_artifact_payload_path(const std::filesystem::path& path);
  // An indexed payload's bytes ("VOKTAI01"), as read_payload_file_bounded gives them.
  static Result<UnidicReadingIndex, Error> from_indexed_owned_bytes(std::vector<std::uint8_t> bytes);

  // The readings of exactly `surface` in stored order, or none. An error can only come
  // from a corrupt indexed payload, which loading refuses.
  Result<Readings, Error> try_readings_exact(std::string_view surface) const;
  // The same, but a miss is retried once with `surface` folded by normalize_ascii_width
  // when that changes it.
  Result<Readings, Error> try_readings(std::string_view surface) const;

  // The two lookups into `out`, so that a loop of lookups allocates nothing after its
  // first: true when found (`out` then holds the readings), false when absent. `folded`
  // is the room the retry folds into.
  Result<bool, Error> try_readings_exact_into(std::string_view surface, std::vector<std::string_view>& out) const;
  Result<bool, Error> try_readings_into(std::string_view surface, std::vector<std::string_view>& out,
                                        std::string& folded) const;

  std::uint64_t entry_count() const { return storage_.entry_count(); }

  // The index as a payload record, entries in ascending byte order of their surfaces.
  UnidicReadingIndexPayload artifact_payload() const;
  // "sha256-canonical-v1" gives 64 lowercase hex digits, "fnv1a64-canonical-v1" 16; any
  // other name none.
  std::optional<std::string> artifact_payload_checksum_for_algorithm(std::string_view algorithm) const;

 private:
  explicit UnidicReadingIndex(ReadingIndexStorage<Error> storage) : storage_(std::move(storage)) {}

  ReadingIndexStorage<Error> storage_;
};

}  // namespace vokta
