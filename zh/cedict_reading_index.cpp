/*
 * Builds the index by one of two routes, then answers lookups, exports and checksums from its
 * storage. Entries of a payload record or a YAML file go through checked_map, which checks the
 * record's fields and gathers the checked entries in a map; indexed bytes stay in a shared buffer
 * and are checked there. Both routes settle tone_digits before they check a reading, because the
 * normal form depends on it, and pass the same flag to the constructor. A failed step returns its
 * error and no index.
 */
#include "zh/cedict_reading_index.h"

#include <memory>

#include "reading_index/indexed_payload_impl.h"
#include "reading_index/payload_entries_check.h"
#include "reading_index/sha256.h"
#include "reading_index/yaml_payload_file.h"
#include "zh/canonical.h"
#include "zh/pinyin_normal_form_rule.h"

namespace vokta {
namespace {

using Error = ZhArtifactPayloadError;

// Matching is exact, so "Tone3" gives none. The three spellings without tones collapse into false,
// and which of them the payload used is not kept.
std::optional<bool> tone_digits_of_view(std::string_view view) {
  if (view == "tone3") return true;
  if (view == "no-tone" || view == "notone" || view == "normal") return false;
  return std::nullopt;
}

// The record's own fields, before any entry; gives the view's tone_digits.
Result<bool, Error> check_record_fields(std::uint32_t schema_version, const std::string& payload_type,
                                        const std::string& pinyin_view, std::size_t entry_count) {
  if (schema_version != 1) return Err{Error::unsupported_schema_version(schema_version)};
  if (payload_type != kZhPayloadType) return Err{Error::unsupported_payload_type(payload_type)};
  const std::optional<bool> tone_digits = tone_digits_of_view(pinyin_view);
  if (!tone_digits) return Err{Error::unsupported_pinyin_view(pinyin_view)};
  // Tested before the entries are walked, so an oversized payload costs no work on them; exactly
  // kZhMaxEntries passes.
  if (entry_count > kZhMaxEntries) return Err{Error::limit_exceeded("entry_count", entry_count, kZhMaxEntries)};
  return *tone_digits;
}

// Keeps the map together with the flag its readings were checked under; an index built with the
// other flag would report the wrong view.
struct CheckedMap {
  SurfaceReadingsMap map;
  bool tone_digits;
};

// The record's own fields, then every entry in order into the map; entry_at(i, readings)
// as for map_of_checked_entries.
template <class EntryAt>
Result<CheckedMap, Error> checked_map(std::uint32_t schema_version, const std::string& payload_type,
                                      const std::string& pinyin_view, std::size_t count, EntryAt&& entry_at) {
  auto tone_digits = check_record_fields(schema_version, payload_type, pinyin_view, count);
  // Tests for an error, not for the view: a result holding false is a success, and its value is
  // read with *tone_digits.
  if (!tone_digits) return Err{std::move(tone_digits).error()};
  // The rule follows the payload's own view: under "no-tone" a reading "ni3" is refused, as its
  // normal form is "ni".
  ZhReadingsCheck check{PinyinNormalFormRule(*tone_digits)};
  auto map = map_of_checked_entries(count, check, entry_at);
  if (!map) return Err{std::move(map).error()};
  return CheckedMap{std::move(*map), *tone_digits};
}

}  // namespace

Result<CedictReadingIndex, Error> CedictReadingIndex::from_artifact_payload(ZhReadingIndexPayload payload) {
  const auto& entries = payload.entries;
  auto checked = checked_map(payload.schema_version, payload.payload_type, payload.pinyin_view, entries.size(),
                             [&](std::size_t i, std::vector<std::string_view>& readings) {
                               // Overwrites whatever the buffer held, so no reading of an earlier
                               // entry remains. The views point into payload, which ends with this
                               // call, so the index must not keep them.
                               readings.assign(entries[i].readings.begin(), entries[i].readings.end());
                               return std::string_view(entries[i].surface);
                             });
  if (!checked) return Err{std::move(checked).error()};
  return CedictReadingIndex(std::move(checked->map), checked->tone_digits);
}

// Reads the payload into one text buffer rather than a ZhReadingIndexPayload: same rules
// and checks, a fraction of the memory.
Result<CedictReadingIndex, Error> CedictReadingIndex::from_artifact_payload_path(const std::filesystem::path& path) {
  auto payload = read_yaml_payload_file<Error>(path, kZhYamlPayloadFormat);
  if (!payload) return Err{std::move(payload).error()};
  const StagedPayloadEntries& entries = payload->entries;
  auto checked = checked_map(payload->schema_version, payload->payload_type, payload->view, entries.size(),
                             [&](std::size_t i, std::vector<std::string_view>& readings) {
                               // Keeps the contract of the other loader's callback: fills readings
                               // and returns the surface.
                               return entries.entry(i, readings);
                             });
  if (!checked) return Err{std::move(checked).error()};
  return CedictReadingIndex(std::move(checked->map), checked->tone_digits);
}

Result<CedictReadingIndex, Error> CedictReadingIndex::from_indexed_owned_bytes(std::vector<std::uint8_t> bytes) {
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  auto header = read_indexed_header(*shared, kZhIndexedPayloadFormat);
  if (!header) return Err{std::move(header).error()};
  // Leaves shared empty, so the header has to be read before this.
  auto payload = IndexedZhPayload::open(std::move(shared), *header);
  if (!payload) return Err{std::move(payload).error()};
  const bool tone_digits = indexed_tone_digits(*header);
  ZhReadingsCheck check{PinyinNormalFormRule(tone_digits)};
  // Length of the opening text that the checksum hashes before the entries; both take it from
  // zh_canonical_stream_start with the view name, so they agree.
  const std::uint64_t start_bytes = zh_canonical_stream_start(view_name_of(tone_digits)).size();
  if (auto valid = payload->validate_entries(check, start_bytes); !valid) return Err{std::move(valid).error()};
  return CedictReadingIndex(std::move(*payload), tone_digits);
}

Result<bool, Error> CedictReadingIndex::try_readings_into(std::string_view surface,
                                                          std::vector<std::string_view>& out) const {
  return storage_.find(surface, out);
}

Result<std::optional<std::vector<std::string_view>>, Error> CedictReadingIndex::try_readings(
    std::string_view surface) const {
  std::vector<std::string_view> readings;
  auto found = try_readings_into(surface, readings);
  if (!found) return Err{std::move(found).error()};
  // Absence is a success holding an empty optional, kept apart from a lookup error.
  if (!*found) return std::optional<std::vector<std::string_view>>();
  return std::optional<std::vector<std::string_view>>(std::move(readings));
}

ZhReadingIndexPayload CedictReadingIndex::artifact_payload() const {
  // Writes the version and type that check_record_fields accepts. A payload loaded as "notone" or
  // "normal" comes out as "no-tone".
  return ZhReadingIndexPayload{1, std::string(kZhPayloadType), std::string(view_name()), storage_.sorted_entries()};
}

std::optional<std::string> CedictReadingIndex::artifact_payload_checksum_for_algorithm(
    std::string_view algorithm) const {
  if (algorithm != kZhCanonicalChecksum) return std::nullopt;
  // Uses the index's own view name, so payloads that differ only in spelling that view "notone" or
  // "normal" have the same digest.
  return canonical_stream_digest<Sha256>(zh_canonical_stream_start(view_name()), storage_);
}

}  // namespace vokta
