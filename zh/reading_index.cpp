/*
 * Builds a reading index from a YAML payload or from indexed bytes, then answers lookups and
 * exports from either storage. The YAML route fills a SurfaceReadingsMap entry by entry as each
 * passes its checks; the indexed route keeps the bytes, finds surfaces through an FST and decodes
 * readings on demand. Both routes validate before an index object exists, and later code relies on
 * that. Lookups and counts branch on the storage variant, while the payload export and the
 * checksum share one sorted walk.
 */
#include "zh/reading_index.h"

#include <memory>
#include <span>

#include "core/expect.h"
#include "core/utf8.h"
#include "zh/canonical.h"
#include "zh/payload_file.h"
#include "zh/payload_limits.h"
#include "zh/read_only_file.h"
#include "zh/readings_check.h"

namespace vokta {
namespace {

using Error = ZhArtifactPayloadError;

// Loading compares against this text exactly and artifact_payload writes it, so changing it makes
// existing payloads unreadable.
constexpr std::string_view kPayloadType = "vokta.zh.reading-index.surface-readings";
constexpr char kDecodeExpectation[] = "validated indexed artifact should decode";

// Three spellings mean no tone digits and one means tone digits. The match is exact, and an
// unknown name gives nullopt, which the loader turns into an error.
std::optional<bool> tone_digits_of_view(std::string_view view) {
  if (view == "tone3") return true;
  if (view == "no-tone" || view == "notone" || view == "normal") return false;
  return std::nullopt;
}

// The bounds and emptiness of an entry, before its readings are looked at.
Result<Unit, Error> check_entry_shape(std::uint64_t index, const ZhReadingIndexPayloadEntry& entry) {
  // A size equal to the limit passes; only a larger one fails.
  if (entry.surface.size() > kZhMaxSurfaceBytes) {
    return Err{Error::limit_exceeded("surface_bytes", entry.surface.size(), kZhMaxSurfaceBytes)};
  }
  if (entry.readings.size() > kZhMaxReadingsPerSurface) {
    return Err{Error::limit_exceeded("reading_count", entry.readings.size(), kZhMaxReadingsPerSurface)};
  }
  // An empty surface has no text to quote, so its error carries the entry's position instead.
  if (entry.surface.empty()) return Err{Error::empty_surface(index)};
  if (entry.readings.empty()) return Err{Error::empty_readings(entry.surface)};
  return Unit{};
}

// Sums the sizes so that the map can reserve once. An entry "你好" with the reading "ni3hao3" adds 6
// + 7 = 13 text bytes and 1 reading.
void reserve_for(SurfaceReadingsMap& map, const std::vector<ZhReadingIndexPayloadEntry>& entries) {
  std::size_t text = 0;
  std::size_t readings = 0;
  for (const auto& e : entries) {
    text += e.surface.size();
    readings += e.readings.size();
    for (const auto& r : e.readings) text += r.size();
  }
  map.reserve(entries.size(), text, readings);
}

}  // namespace

Result<CedictReadingIndex, Error> CedictReadingIndex::from_artifact_payload(ZhReadingIndexPayload payload) {
  if (payload.schema_version != 1) return Err{Error::unsupported_schema_version(payload.schema_version)};
  if (payload.payload_type != kPayloadType) return Err{Error::unsupported_payload_type(payload.payload_type)};
  // The view must be known before any entry is read, because the normal form of a reading depends
  // on whether tone digits are kept.
  const std::optional<bool> tone_digits = tone_digits_of_view(payload.pinyin_view);
  if (!tone_digits) return Err{Error::unsupported_pinyin_view(payload.pinyin_view)};
  const auto& entries = payload.entries;
  // The count is bounded before reserve_for, so an oversized list is refused before memory is
  // reserved for it.
  if (entries.size() > kZhMaxEntries) return Err{Error::limit_exceeded("entry_count", entries.size(), kZhMaxEntries)};

  SurfaceReadingsMap map;
  reserve_for(map, entries);
  ReadingsCheck check(*tone_digits);
  // Reused for each entry. Its views point into the payload's strings, which stay in place
  // throughout the loop.
  std::vector<std::string_view> readings;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ZhReadingIndexPayloadEntry& entry = entries[i];
    // The shape check goes first, since it bounds the number of readings that ReadingsCheck then
    // sorts.
    if (auto shape = check_entry_shape(i, entry); !shape) return Err{std::move(shape).error()};
    readings.assign(entry.readings.begin(), entry.readings.end());
    if (auto checked = check.check(entry.surface, readings); !checked) return Err{std::move(checked).error()};
    // A false result means an earlier entry had the same surface; repeated entries are refused,
    // not merged.
    if (!map.insert(entry.surface, readings)) return Err{Error::duplicate_surface(entry.surface)};
  }
  return CedictReadingIndex(std::move(map), *tone_digits);
}

Result<CedictReadingIndex, Error> CedictReadingIndex::from_artifact_payload_path(const std::filesystem::path& path) {
  // The size is checked by path before the file is opened and read into memory.
  if (auto size = check_payload_file_size(path); !size) return Err{std::move(size).error()};
  auto file = ReadOnlyFile::open(path);
  if (!file) return Err{Error::io(display(file.error()))};
  std::string text;
  // A failure while reading is reported as a YAML error, while a failure to open is an I/O error.
  if (auto read = file->read_to_end(text); !read) return Err{Error::yaml(display(read.error()))};
  auto payload = parse_zh_reading_index_payload(text);
  if (!payload) return Err{Error::yaml(display(payload.error()))};
  text = std::string();  // the record holds its own copies; free the text before the index grows
  return from_artifact_payload(std::move(*payload));
}

Result<CedictReadingIndex, Error> CedictReadingIndex::from_indexed_owned_bytes(std::vector<std::uint8_t> bytes) {
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  auto header = read_indexed_zh_header(*shared);
  if (!header) return Err{std::move(header).error()};
  // The header is read first because opening needs it. The shared buffer is handed over here, so
  // `shared` must not be used afterwards.
  auto payload = IndexedZhPayload::open(std::move(shared), *header);
  if (!payload) return Err{std::move(payload).error()};
  // for_each_sorted depends on this step: it treats an entry that fails to decode as a broken
  // expectation, not as an error to return.
  if (auto valid = payload->validate_entries(header->tone_digits); !valid) return Err{std::move(valid).error()};
  return CedictReadingIndex(std::move(*payload), header->tone_digits);
}

Result<std::optional<std::vector<std::string_view>>, Error> CedictReadingIndex::try_readings(
    std::string_view surface) const {
  if (const auto* map = std::get_if<SurfaceReadingsMap>(&storage_)) return map->find(surface);
  const auto& indexed = std::get<IndexedZhPayload>(storage_);
  const std::optional<std::uint64_t> offset = indexed.fst_map().get(surface);
  // An unknown surface is a normal answer, an empty optional; Err is kept for readings that fail
  // to decode.
  if (!offset) return std::optional<std::vector<std::string_view>>();
  auto readings = indexed.readings_at(*offset);
  if (!readings) return Err{std::move(readings).error()};
  return std::optional<std::vector<std::string_view>>(std::move(*readings));
}

std::uint64_t CedictReadingIndex::entry_count() const {
  if (const auto* map = std::get_if<SurfaceReadingsMap>(&storage_)) return map->size();
  return std::get<IndexedZhPayload>(storage_).entry_count();
}

// Calls fn with each surface and its readings in sorted order. The readings vector is refilled for
// each entry, so fn must copy whatever it wants to keep.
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
    // A successful step that holds no value marks the end of the stream.
    if (!*next) return;
    const std::string_view surface = next->value().key;
    // FST keys are raw bytes, so the surface is checked as UTF-8 before fn sees it.
    if (auto bad = validate_utf8(surface)) {
      expectation_failed(kDecodeExpectation, debug(Error::invalid_indexed_utf8("surface", *bad)));
    }
    if (auto done = indexed.readings_into(next->value().value, readings); !done) {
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
    // Copies both surface and readings, because the views last only for this call.
    payload.entries.push_back(
        ZhReadingIndexPayloadEntry{std::string(surface), std::vector<std::string>(readings.begin(), readings.end())});
  });
  return payload;
}

std::optional<std::string> CedictReadingIndex::artifact_payload_checksum_for_algorithm(
    std::string_view algorithm) const {
  // Collects the whole canonical text in memory before hashing. The order of the walk is part of
  // the result: the same entries in another order would give a different stream.
  std::string stream = zh_canonical_stream_start(view_name());
  for_each_sorted([&](std::string_view surface, std::span<const std::string_view> readings) {
    push_zh_canonical_entry(stream, surface, readings);
  });
  return canonical_checksum_for_algorithm(stream, algorithm);
}

}  // namespace vokta
