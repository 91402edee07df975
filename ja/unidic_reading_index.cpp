#include "ja/unidic_reading_index.h"

#include "reading_index/indexed_payload_impl.h"
#include "reading_index/payload_entries_check.h"

namespace vokta {
namespace {

using Error = UnidicArtifactPayloadError;

// The record's own fields, before any entry.
Result<Unit, Error> check_record_fields(std::uint32_t schema_version, std::string_view payload_type,
                                        std::size_t entry_count) {
  if (schema_version != 1) return Err{Error::unsupported_schema_version(schema_version)};
  if (payload_type != kUnidicPayloadType) return Err{Error::unsupported_payload_type(std::string(payload_type))};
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
  if (auto fields = check_record_fields(schema_version, payload_type, count); !fields) {
    return Err{std::move(fields).error()};
  }
  ReadingsCheck<Error> check;
  return map_of_checked_entries(count, check, entry_at);
}

}  // namespace

Result<UnidicReadingIndex, Error> UnidicReadingIndex::from_artifact_payload(UnidicReadingIndexPayload payload) {
  const auto& entries = payload.entries;
  auto map = checked_map(payload.schema_version, payload.payload_type, entries.size(),
                         [&](std::size_t i, std::vector<std::string_view>& readings) {
                           readings.assign(entries[i].readings.begin(), entries[i].readings.end());
                           return std::string_view(entries[i].surface);
                         });
  if (!map) return Err{std::move(map).error()};
  return UnidicReadingIndex(std::move(*map));
}

Result<bool, Error> UnidicReadingIndex::try_readings_exact_into(std::string_view surface,
                                                                std::vector<std::string_view>& out) const {
  return storage_.find(surface, out);
}

Result<bool, Error> UnidicReadingIndex::try_readings_into(std::string_view surface,
                                                          std::vector<std::string_view>& out,
                                                          std::string& folded) const {
  auto found = storage_.find(surface, out);
  if (!found || *found) return found;
  // Folding that changes something always gives another text, so the retry never repeats
  // the first lookup.
  if (!normalize_ascii_width_into(surface, folded)) return false;
  return storage_.find(folded, out);
}

namespace {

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

Result<UnidicReadingIndex::Readings, Error> UnidicReadingIndex::try_readings(std::string_view surface) const {
  std::vector<std::string_view> readings;
  std::string folded;
  auto found = try_readings_into(surface, readings, folded);
  return as_readings(std::move(found), std::move(readings));
}

}  // namespace vokta
