#include "zh/cedict_reading_index.h"

#include <memory>
#include <span>

#include "core/expect.h"
#include "core/utf8.h"
#include "zh/canonical.h"
#include "zh/payload_file.h"
#include "reading_index/payload_limits.h"
#include "zh/zh_reading_index_payload.h"
#include "reading_index/read_only_file.h"
#include "zh/readings_check.h"
#include "zh/staged_yaml_payload.h"

namespace vokta {
namespace {

using Error = ZhArtifactPayloadError;

constexpr std::string_view kPayloadType = "vokta.zh.reading-index.surface-readings";
constexpr char kDecodeExpectation[] = "validated indexed artifact should decode";

std::optional<bool> tone_digits_of_view(std::string_view view) {
  if (view == "tone3") return true;
  if (view == "no-tone" || view == "notone" || view == "normal") return false;
  return std::nullopt;
}

// The record's own fields, before any entry; gives the view's tone_digits.
template <class Payload>
Result<bool, Error> check_record_fields(const Payload& payload, std::size_t entry_count) {
  if (payload.schema_version != 1) return Err{Error::unsupported_schema_version(payload.schema_version)};
  if (payload.payload_type != kPayloadType) return Err{Error::unsupported_payload_type(payload.payload_type)};
  const std::optional<bool> tone_digits = tone_digits_of_view(payload.pinyin_view);
  if (!tone_digits) return Err{Error::unsupported_pinyin_view(payload.pinyin_view)};
  if (entry_count > kZhMaxEntries) return Err{Error::limit_exceeded("entry_count", entry_count, kZhMaxEntries)};
  return *tone_digits;
}

// The bounds and emptiness of an entry, before its readings are looked at.
Result<Unit, Error> check_entry_shape(std::uint64_t index, std::string_view surface,
                                      std::span<const std::string_view> readings) {
  if (surface.size() > kMaxSurfaceBytes) {
    return Err{Error::limit_exceeded("surface_bytes", surface.size(), kMaxSurfaceBytes)};
  }
  if (readings.size() > kMaxReadingsPerSurface) {
    return Err{Error::limit_exceeded("reading_count", readings.size(), kMaxReadingsPerSurface)};
  }
  if (surface.empty()) return Err{Error::empty_surface(index)};
  if (readings.empty()) return Err{Error::empty_readings(surface)};
  return Unit{};
}

// Every entry in order into the map. entry_at(i, readings) gives entry i's surface and
// puts its readings into `readings`.
template <class EntryAt>
Result<SurfaceReadingsMap, Error> build_map(std::size_t count, bool tone_digits, EntryAt&& entry_at) {
  std::vector<std::string_view> readings;
  std::size_t text_bytes = 0;
  std::size_t reading_count = 0;
  for (std::size_t i = 0; i < count; ++i) {
    text_bytes += entry_at(i, readings).size();
    reading_count += readings.size();
    for (std::string_view r : readings) text_bytes += r.size();
  }
  SurfaceReadingsMap map;
  map.reserve(count, text_bytes, reading_count);
  ReadingsCheck check(tone_digits);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view surface = entry_at(i, readings);
    if (auto shape = check_entry_shape(i, surface, readings); !shape) return Err{std::move(shape).error()};
    if (auto checked = check.check(surface, readings); !checked) return Err{std::move(checked).error()};
    if (!map.insert(surface, readings)) return Err{Error::duplicate_surface(surface)};
  }
  return map;
}

// The file's text lives only while it is parsed, so that it is gone before the index grows.
Result<StagedZhPayload, Error> read_yaml_payload(const std::filesystem::path& path) {
  auto file = ReadOnlyFile::open(path);
  if (!file) return Err{Error::io(display(file.error()))};
  std::string text;
  if (auto read = file->read_to_end(text, kMaxPayloadBytes); !read) return Err{Error::yaml(display(read.error()))};
  // The size was checked before the open; a file that has grown since, or has no size of
  // its own, is held to the same bound.
  if (text.size() > kMaxPayloadBytes) {
    return Err{Error::limit_exceeded("payload_bytes", text.size(), kMaxPayloadBytes)};
  }
  auto payload = parse_staged_zh_payload(text);
  if (!payload) return Err{Error::yaml(display(payload.error()))};
  return std::move(*payload);
}

}  // namespace

Result<CedictReadingIndex, Error> CedictReadingIndex::from_artifact_payload(ZhReadingIndexPayload payload) {
  const auto& entries = payload.entries;
  auto tone_digits = check_record_fields(payload, entries.size());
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
  if (auto size = check_payload_file_size(path); !size) return Err{std::move(size).error()};
  auto payload = read_yaml_payload(path);
  if (!payload) return Err{std::move(payload).error()};
  const StagedZhEntries& entries = payload->entries;
  auto tone_digits = check_record_fields(*payload, entries.size());
  if (!tone_digits) return Err{std::move(tone_digits).error()};
  auto map = build_map(entries.size(), *tone_digits, [&](std::size_t i, std::vector<std::string_view>& readings) {
    return entries.entry(i, readings);
  });
  if (!map) return Err{std::move(map).error()};
  return CedictReadingIndex(std::move(*map), *tone_digits);
}

Result<CedictReadingIndex, Error> CedictReadingIndex::from_indexed_owned_bytes(std::vector<std::uint8_t> bytes) {
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  auto header = read_indexed_zh_header(*shared);
  if (!header) return Err{std::move(header).error()};
  auto payload = IndexedZhPayload::open(std::move(shared), *header);
  if (!payload) return Err{std::move(payload).error()};
  if (auto valid = payload->validate_entries(header->tone_digits); !valid) return Err{std::move(valid).error()};
  return CedictReadingIndex(std::move(*payload), header->tone_digits);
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
    if (!next) expectation_failed(kDecodeExpectation, debug(Error::invalid_indexed_fst("FST error")));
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
  payload.payload_type = std::string(kPayloadType);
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
    push_zh_canonical_entry(stream, surface, readings);
  });
  return canonical_checksum_for_algorithm(stream, algorithm);
}

}  // namespace vokta
