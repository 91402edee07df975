// CedictReadingIndex: the immutable dictionary from a Chinese surface to its pinyin
// readings, loaded from a YAML or an indexed payload with every entry validated, so that
// lookups meet only valid data. Safe to share between threads once built.
//
// Lookups lend views: into the index's arena (YAML payloads) or into its shared payload
// buffer (indexed payloads). The views stay valid as long as the index lives, also
// across a move of the index.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "reading_index/reading_index_storage.h"
#include "zh/indexed_zh_payload.h"
#include "zh/zh_artifact_payload_error.h"
#include "zh/zh_reading_index_payload.h"

namespace vokta {

class CedictReadingIndex {
 public:
  using Error = ZhArtifactPayloadError;

  static Result<CedictReadingIndex, Error> from_artifact_payload(ZhReadingIndexPayload payload);
  // A YAML payload file: size check, then the YAML reader, then the checks of
  // from_artifact_payload.
  static Result<CedictReadingIndex, Error> from_artifact_payload_path(const std::filesystem::path& path);
  // An indexed payload's bytes (as read_payload_file_bounded gives them).
  static Result<CedictReadingIndex, Error> from_indexed_owned_bytes(std::vector<std::uint8_t> bytes);

  // The readings of exactly `surface` in stored order, or none. An error can only come
  // from a corrupt indexed payload, which loading refuses.
  Result<std::optional<std::vector<std::string_view>>, Error> try_readings(std::string_view surface) const;
  // The same into `out`, so that a loop of lookups allocates nothing after its first:
  // true when found (`out` then holds the readings), false when absent.
  Result<bool, Error> try_readings_into(std::string_view surface, std::vector<std::string_view>& out) const;

  std::uint64_t entry_count() const { return storage_.entry_count(); }
  bool tone_digits() const { return tone_digits_; }
  // "tone3" or "no-tone".
  std::string_view view_name() const { return view_name_of(tone_digits_); }
  static std::string_view view_name_of(bool tone_digits) { return tone_digits ? "tone3" : "no-tone"; }

  // The index as a payload record, entries in ascending byte order of their surfaces.
  ZhReadingIndexPayload artifact_payload() const;
  // "sha256-canonical-v1" gives 64 lowercase hex digits; any other name none.
  std::optional<std::string> artifact_payload_checksum_for_algorithm(std::string_view algorithm) const;

 private:
  CedictReadingIndex(ReadingIndexStorage<Error> storage, bool tone_digits)
      : storage_(std::move(storage)), tone_digits_(tone_digits) {}

  ReadingIndexStorage<Error> storage_;
  bool tone_digits_;
};

}  // namespace vokta
