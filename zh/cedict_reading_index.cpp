#include "zh/cedict_reading_index.h"

#include <memory>
#include <span>

#include "core/expect.h"
#include "core/utf8.h"
#include "reading_index/payload_entries_check.h"
#include "reading_index/staged_yaml_payload.h"
#include "zh/canonical.h"
#include "zh/pinyin_normal_form_rule.h"

namespace vokta {
namespace {

using Error = ZhArtifactPayloadError;

constexpr char kDecodeExpectation[] = "validated indexed artifact should decode";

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
  if (entry_count > kZhMaxEntries) return Err{Error::limit_exceeded("entry_count", entry_count, kZhMaxEntries)};
  return *tone_digits;
}

// Every entry in order into the map; entry_at(i, readings) as for map_of_checked_entries.
template <class EntryAt>
Result<SurfaceReadingsMap, Error> build_map(std::size_t count, bool tone_digits, EntryAt&& entry_at) {
  ZhReadingsCheck check{PinyinNormalFormRule(tone_digits)};
  return map_of_checked_entries(count, check, entry_at);
}

}  // namespace

Result<CedictReadingIndex, Error> CedictReadingIndex::from_artifact_payload(ZhReadingIndexPayload payload) {
  const auto& entries = payload.entries;
  auto tone_digits =
      check_record_fields(payload.schema_version, payload.payload_type, payload.pinyin_view, entries.size());
  if (!tone_digits) return Err{std::move(tone_digits).error()};
  auto map = build_map(entries.size(), *tone_digits, [&](std::size_t i, std::vector<std::string_view>& readings) {
    readings.assign(entries[i].readings.begin(), entries[i].readings.end());
    return std::string_view(entries[i].surface);
  });
  if (!map) return Err{std::move(map).error()};
  return CedictReadingIndex(std::move(*map), *tone_digits);
}

// Reads the payload into one text buffer rather than a ZhReadingIndexPayload: same rules
// and checks, a fraction of the memory.
Result<CedictReadingIndex, Error> CedictReadingIndex::from_artifact_payload_path(const std::filesystem::path& path) {
  auto payload = read_yaml_payload_file<Error>(path, kZhYamlPayloadFormat);
  if (!payload) return Err{std::move(payload).error()};
  const StagedPayloadEntries& entries = payload->entries;
  auto tone_digits =
      check_record_fields(payload->schema_version, payload->payload_type, payload->view, entries.size());
  if (!tone_digits) return Err{std::move(tone_digits).error()};
  auto map = build_map(entries.size(), *tone_digits, [&](std::size_t i, std::vector<std::string_view>& readings) {
    return entries.entry(i, readings);
  });
  if (!map) return Err{std::move(map).error()};
  return CedictReadingIndex(std::move(*map), *tone_digits);
}

Result<CedictReadingIndex, Error> CedictReadingIndex::from_indexed_owned_bytes(std::vector<std::uint8_t> bytes) {
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  auto header = read_indexed_header(*shared, kZhIndexedPayloadFormat);
  if (!header) return Err{std::move(header).error()};
  auto payload = IndexedZhPayload::open(std::move(shared), *header);
  if (!payload) return Err{std::move(payload).error()};
  const bool tone_digits = indexed_tone_digits(*header);
  ZhReadingsCheck check{PinyinNormalFormRule(tone_digits)};
  if (auto valid = payload->validate_entries(check); !valid) return Err{std::move(valid).error()};
  return CedictReadingIndex(std::move(*payload), tone_digits);
}

Result<bool, Error> CedictReadingIndex::try_readings_into(std::string_view surface,
                                                          std::vector<std::string_view>& out) const {
  if (const auto* map = std::get_if<SurfaceReadingsMap>(&storage_)) return map->find(surface, out);
  const auto& indexed = std::get<IndexedZhPayload>(storage_);
  const std::optional<std::uint64_t> offset = indexed.fst_map().get(surface);
  if (!offset) return false;
  if (auto decoded = indexed.readings_at(*offset, out); !decoded) return Err{std::move(decoded).error()};
  return true;
}

Result<std::optional<std::vector<std::string_view>>, Error> CedictReadingIndex::try_readings(
    std::string_view surface) const {
  std::vector<std::string_view> readings;
  auto found = try_readings_into(surface, readings);
  if (!found) return Err{std::move(found).error()};
  if (!*found) return std::optional<std::vector<std::string_view>>();
  return std::optional<std::vector<std::string_view>>(std::move(readings));
}

std::uint64_t CedictReadingIndex::entry_count() const {
  if (const auto* map = std::get_if<SurfaceReadingsMap>(&storage_)) return map->size();
  return std::get<IndexedZhPayload>(storage_).entry_count();
}

template <class Fn>
void CedictReadingIndex::for_each_sorted(Fn&& fn) const {
  std::vector<std::string_view> readings;
  if (const auto* map = std::get_if<SurfaceReadingsMap>(&storage_)) {
    for (std::uint32_t pos : map->sorted_positions()) {
      map->readings_at(pos, readings);
      fn(map->surface_at(pos), std::span<const std::string_view>(readings));
    }
    return;
  }
  const auto& indexed = std::get<IndexedZhPayload>(storage_);
  auto stream = indexed.fst_map().stream();
  for (;;) {
    auto next = stream.next();
    if (!next) expectation_failed(kDecodeExpectation, debug(IndexedZhPayload::fst_error()));
    if (!*next) return;
    const std::string_view surface = next->value().key;
    if (auto bad = validate_utf8(surface)) {
      expectation_failed(kDecodeExpectation, debug(Error::invalid_indexed_utf8("surface", *bad)));
    }
    if (auto done = indexed.readings_at(next->value().value, readings); !done) {
      expectation_failed(kDecodeExpectation, debug(done.error()));
    }
    fn(surface, std::span<const std::string_view>(readings));
  }
}

ZhReadingIndexPayload CedictReadingIndex::artifact_payload() const {
  ZhReadingIndexPayload payload;
  payload.schema_version = 1;
  payload.payload_type = std::string(kZhPayloadType);
  payload.pinyin_view = std::string(view_name());
  payload.entries.reserve(entry_count());
  for_each_sorted([&](std::string_view surface, std::span<const std::string_view> readings) {
    payload.entries.push_back(
        ZhReadingIndexPayloadEntry{std::string(surface), std::vector<std::string>(readings.begin(), readings.end())});
  });
  return payload;
}

std::optional<std::string> CedictReadingIndex::artifact_payload_checksum_for_algorithm(
    std::string_view algorithm) const {
  std::string stream = zh_canonical_stream_start(view_name());
  for_each_sorted([&](std::string_view surface, std::span<const std::string_view> readings) {
    push_canonical_entry(stream, surface, readings);
  });
  return zh_canonical_checksum(stream, algorithm);
}

}  // namespace vokta
