/*
 * Builds an index of surfaces and their readings from a payload record, a YAML file, a binary file
 * or indexed bytes, and answers lookups, export and checksum requests on it. The first three forms
 * go through the same field and entry checks and end as a map, while indexed bytes are validated
 * and kept in their own form. Either one becomes storage_, so the query methods need not know how
 * the index was loaded. A failed check ends the load with an error, and no index is made.
 */
#include "ja/unidic_reading_index.h"

#include <memory>

#include "ja/unidic_binary_payload.h"
#include "ja/unidic_canonical.h"
#include "reading_index/canonical_stream.h"
#include "reading_index/fnv1a64.h"
#include "reading_index/indexed_payload_impl.h"
#include "reading_index/payload_entries_check.h"
#include "reading_index/sha256.h"
#include "reading_index/yaml_payload_file.h"

namespace vokta {
namespace {

using Error = UnidicArtifactPayloadError;

// The record's own fields, before any entry.
Result<Unit, Error> check_record_fields(std::uint32_t schema_version, std::string_view payload_type,
                                        std::size_t entry_count) {
  // The version comes first, so a payload of another schema is reported as that, whatever its type
  // or count.
  if (schema_version != 1) return Err{Error::unsupported_schema_version(schema_version)};
  if (payload_type != kUnidicPayloadType) return Err{Error::unsupported_payload_type(std::string(payload_type))};
  // A count of exactly kUnidicMaxEntries passes. The binary reader has already applied this bound
  // before reserving room, whereas a record passed in directly meets it here.
  if (entry_count > kUnidicMaxEntries) {
    return Err{Error::limit_exceeded("entry_count", entry_count, kUnidicMaxEntries)};
  }
  return Unit{};
}

// The record's own fields, then every entry in order into the map; entry_at(i, readings)
// as for map_of_checked_entries.
template <class EntryAt>
Result<SurfaceReadingsMap, Error> checked_map(std::uint32_t schema_version, std::string_view payload_type,
                                              std::size_t count, EntryAt&& entry_at) {
  // Has to precede the entries: an oversized count is refused before entry_at is called at all.
  if (auto fields = check_record_fields(schema_version, payload_type, count); !fields) {
    return Err{std::move(fields).error()};
  }
  ReadingsCheck<Error> check;
  return map_of_checked_entries(count, check, entry_at);
}

// Staged entries, as the YAML and the binary readers give them, through the checks of a
// payload record with these fields.
Result<SurfaceReadingsMap, Error> checked_map_of_staged(std::uint32_t schema_version, std::string_view payload_type,
                                                        const StagedPayloadEntries& entries) {
  return checked_map(schema_version, payload_type, entries.size(),
                     [&](std::size_t i, std::vector<std::string_view>& readings) {
                       return entries.entry(i, readings);
                     });
}

}  // namespace

Result<UnidicReadingIndex, Error> UnidicReadingIndex::from_artifact_payload(UnidicReadingIndexPayload payload) {
  const auto& entries = payload.entries;
  auto map = checked_map(payload.schema_version, payload.payload_type, entries.size(),
                         [&](std::size_t i, std::vector<std::string_view>& readings) {
                           // Replaces whatever the vector held, so nothing of an earlier entry can
                           // leak into this one. The views point into payload, which lives until
                           // this function returns.
                           readings.assign(entries[i].readings.begin(), entries[i].readings.end());
                           return std::string_view(entries[i].surface);
                         });
  if (!map) return Err{std::move(map).error()};
  return UnidicReadingIndex(std::move(*map));
}

// Reads the payload into one text buffer rather than a UnidicReadingIndexPayload: same
// rules and checks, a fraction of the memory.
Result<UnidicReadingIndex, Error> UnidicReadingIndex::from_artifact_payload_path(const std::filesystem::path& path) {
  auto payload = read_yaml_payload_file<Error>(path, kUnidicYamlPayloadFormat);
  if (!payload) return Err{std::move(payload).error()};
  auto map = checked_map_of_staged(payload->schema_version, payload->payload_type, payload->entries);
  if (!map) return Err{std::move(map).error()};
  return UnidicReadingIndex(std::move(*map));
}

// A binary payload stands for schema version 1 and the one payload type.
Result<UnidicReadingIndex, Error> UnidicReadingIndex::from_binary_artifact_payload_path(
    const std::filesystem::path& path) {
  // The whole file is read before any entry is checked for emptiness or duplicates. A file that
  // repeats a surface and is also cut short therefore gives TruncatedBinary, not DuplicateSurface.
  auto entries = read_unidic_binary_payload(path);
  if (!entries) return Err{std::move(entries).error()};
  auto map = checked_map_of_staged(1, kUnidicPayloadType, *entries);
  if (!map) return Err{std::move(map).error()};
  return UnidicReadingIndex(std::move(*map));
}

Result<UnidicReadingIndex, Error> UnidicReadingIndex::from_indexed_owned_bytes(std::vector<std::uint8_t> bytes) {
  // Shared ownership lets the payload keep the bytes alive after this function has returned.
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  // Must run before shared is moved from in the call to open below.
  auto header = read_indexed_header(*shared, kUnidicIndexedPayloadFormat);
  if (!header) return Err{std::move(header).error()};
  auto payload = IndexedUnidicPayload::open(std::move(shared), *header);
  if (!payload) return Err{std::move(payload).error()};
  ReadingsCheck<Error> check;
  // Runs the same kind of readings check as the map forms, before the index is constructed, so an
  // entry it refuses fails the load.
  if (auto valid = payload->validate_entries(check, kUnidicCanonicalStreamStart.size()); !valid) {
    return Err{std::move(valid).error()};
  }
  return UnidicReadingIndex(std::move(*payload));
}

// A missing surface is the value false, not an error; callers have to test the result first and
// the bool second.
Result<bool, Error> UnidicReadingIndex::try_readings_exact_into(std::string_view surface,
                                                                std::vector<std::string_view>& out) const {
  return storage_.find(surface, out);
}

Result<bool, Error> UnidicReadingIndex::try_readings_into(std::string_view surface,
                                                          std::vector<std::string_view>& out,
                                                          std::string& folded) const {
  auto found = storage_.find(surface, out);
  // An error and a hit both return here, so the folded text is tried only after a plain miss, and
  // an exact entry wins over a folded one.
  if (!found || *found) return found;
  // Folding that changes something always gives another text, so the retry never repeats
  // the first lookup.
  if (!normalize_ascii_width_into(surface, folded)) return false;
  // The folded text lives in the caller's string, so its capacity can be reused over many lookups.
  return storage_.find(folded, out);
}

namespace {

// Keeps three outcomes apart: an error is passed on, a miss becomes a default-constructed Readings
// whatever the vector holds, and a hit takes over the vector.
Result<UnidicReadingIndex::Readings, Error> as_readings(Result<bool, Error> found,
                                                        std::vector<std::string_view>&& readings) {
  if (!found) return Err{std::move(found).error()};
  if (!*found) return UnidicReadingIndex::Readings();
  return UnidicReadingIndex::Readings(std::move(readings));
}

}  // namespace

Result<UnidicReadingIndex::Readings, Error> UnidicReadingIndex::try_readings_exact(std::string_view surface) const {
  std::vector<std::string_view> readings;
  auto found = try_readings_exact_into(surface, readings);
  return as_readings(std::move(found), std::move(readings));
}

// Convenience form with its own scratch string; a caller with many lookups can hold the buffers
// itself and use try_readings_into.
Result<UnidicReadingIndex::Readings, Error> UnidicReadingIndex::try_readings(std::string_view surface) const {
  std::vector<std::string_view> readings;
  std::string folded;
  auto found = try_readings_into(surface, readings, folded);
  return as_readings(std::move(found), std::move(readings));
}

UnidicReadingIndexPayload UnidicReadingIndex::artifact_payload() const {
  // The fixed version and type are those that check_record_fields demands. Entries come out
  // sorted, not in the order of the file they were loaded from.
  return UnidicReadingIndexPayload{1, std::string(kUnidicPayloadType), storage_.sorted_entries()};
}

// The digest covers the canonical stream, not the file's bytes, so a YAML and a binary file with
// the same entries give the same text. Algorithm names are compared whole: "sha256" alone yields
// nullopt, as does any other unknown name.
std::optional<std::string> UnidicReadingIndex::artifact_payload_checksum_for_algorithm(
    std::string_view algorithm) const {
  const std::string start(kUnidicCanonicalStreamStart);
  if (algorithm == kUnidicSha256Checksum) return canonical_stream_digest<Sha256>(start, storage_);
  if (algorithm == kUnidicFnv1a64Checksum) return canonical_stream_digest<Fnv1a64>(start, storage_);
  return std::nullopt;
}

}  // namespace vokta
