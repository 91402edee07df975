/*
 * Decodes the binary payload in steps that must run in order. read_indexed_zh_header proves the
 * section bounds, open relies on them to copy out the transducer section and to fix where the
 * readings begin, and validate_entries walks the keys and decodes their records through
 * readings_at. The header says nothing about single offsets, so readings_at checks its own bounds
 * at each step.
 */
#include "zh/indexed_payload.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "core/utf8.h"
#include "reading_index/payload_limits.h"
#include "zh/zh_reading_index_payload.h"
#include "zh/readings_check.h"

namespace vokta {
namespace {

using Error = ZhArtifactPayloadError;

// Eight bytes of magic, two 4-byte words and three 8-byte numbers: 8 + 2 * 4 + 3 * 8 = 40.
constexpr std::uint64_t kHeaderBytes = 40;
// The array also holds a terminating zero, so comparisons name 8 bytes instead of using its size.
constexpr char kMagic[] = "VOKTAZ01";

// Assembles the value byte by byte, so neither the machine's byte order nor the alignment of pos
// matters: 01 02 00 00 gives 1 + 2 * 256 = 513.
template <class T>
Result<T, Error> read_le(std::span<const std::uint8_t> bytes, std::uint64_t pos, std::string_view label) {
  // Testing pos first keeps the subtraction from wrapping; comparing pos + sizeof(T) with the size
  // could overflow for a huge pos.
  if (pos > bytes.size() || bytes.size() - pos < sizeof(T)) return Err{Error::truncated_indexed(label)};
  T v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(bytes[pos + i]) << (8 * i);
  return v;
}

std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Error fst_error() { return Error::invalid_indexed_fst("FST error"); }

// A record's checks do not depend on the surface, so a record that several surfaces share
// needs checking once; remembering the large ones keeps a crafted payload, whose many
// surfaces all name one big record, from costing their product.
constexpr std::uint64_t kRememberedRecordBytes = 1024;

// The record's stored size: 4 bytes of count, then a 4-byte length and the text of each reading.
// "ni3" and "hao3" give 4 + 7 + 8 = 19.
std::uint64_t record_bytes(const std::vector<std::string_view>& readings) {
  std::uint64_t n = 4;
  for (std::string_view r : readings) n += 4 + r.size();
  return n;
}

}  // namespace

Result<std::uint64_t, Error> read_u64_le_bytes(std::span<const std::uint8_t> bytes, std::uint64_t pos,
                                               std::string_view label) {
  return read_le<std::uint64_t>(bytes, pos, label);
}

Result<std::uint32_t, Error> read_u32_le_bytes(std::span<const std::uint8_t> bytes, std::uint64_t pos,
                                               std::string_view label) {
  return read_le<std::uint32_t>(bytes, pos, label);
}

Result<IndexedZhHeader, Error> read_indexed_zh_header(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxPayloadBytes)
    return Err{Error::limit_exceeded("payload_bytes", bytes.size(), kMaxPayloadBytes)};
  if (bytes.size() < kHeaderBytes) return Err{Error::truncated_indexed("header")};
  if (std::memcmp(bytes.data(), kMagic, 8) != 0) {
    std::array<std::uint8_t, 8> magic;
    std::copy_n(bytes.begin(), 8, magic.begin());
    return Err{Error::invalid_indexed_magic(magic)};
  }
  // The header is whole, so none of these reads can fail.
  const std::uint32_t version = *read_u32_le_bytes(bytes, 8, "version");
  if (version != 1) return Err{Error::unsupported_indexed_version(version)};
  const std::uint32_t view = *read_u32_le_bytes(bytes, 12, "pinyin_view");
  if (view > 1) return Err{Error::unsupported_indexed_pinyin_view(view)};
  IndexedZhHeader h{view == 1, *read_u64_le_bytes(bytes, 16, "entry_count"), *read_u64_le_bytes(bytes, 24, "fst_len"),
                    *read_u64_le_bytes(bytes, 32, "readings_len")};
  if (h.entry_count > kZhMaxEntries) return Err{Error::limit_exceeded("entry_count", h.entry_count, kZhMaxEntries)};
  std::uint64_t fst_end = 0;
  std::uint64_t readings_end = 0;
  // The lengths are arbitrary 64-bit numbers, and a wrapped sum would look small and pass the
  // bound below. With fst_len 100 and readings_len 60 the ends are 140 and 200, so the payload
  // needs at least 200 bytes.
  if (__builtin_add_overflow(kHeaderBytes, h.fst_len, &fst_end)) return Err{Error::truncated_indexed("fst_section")};
  if (__builtin_add_overflow(fst_end, h.readings_len, &readings_end)) {
    return Err{Error::truncated_indexed("readings_section")};
  }
  if (readings_end > bytes.size()) return Err{Error::truncated_indexed("indexed_payload")};
  return h;
}

Result<IndexedZhPayload, Error> IndexedZhPayload::open(ZhPayloadBytes bytes, const IndexedZhHeader& header) {
  // Stays inside the buffer only if the header was read from these same bytes, which showed that
  // 40 + fst_len does not exceed their size.
  const auto section = bytes->begin() + kHeaderBytes;
  auto fst = FstMap::open(std::vector<std::uint8_t>(section, section + static_cast<std::ptrdiff_t>(header.fst_len)));
  if (!fst) return Err{fst_error()};
  if (fst->len() != header.entry_count) {
    return Err{Error::indexed_entry_count_mismatch(header.entry_count, fst->len())};
  }
  return IndexedZhPayload(std::move(*fst), std::move(bytes), kHeaderBytes + header.fst_len);
}

Result<Unit, Error> IndexedZhPayload::readings_at(std::uint64_t offset, std::vector<std::string_view>& out) const {
  const std::span<const std::uint8_t> bytes(*bytes_);
  std::uint64_t p = 0;
  // Refuses a wrapped sum and a start at or past the end, so the subtraction in the next bound
  // check cannot wrap.
  if (__builtin_add_overflow(readings_start_, offset, &p) || p >= bytes.size()) {
    return Err{Error::invalid_indexed_offset(offset)};
  }
  // Every record of a payload is read at load, so the reads are checked by hand rather
  // than through read_u32_le_bytes. The position never passes the end: each step checks
  // the bytes it moves over.
  const auto u32_at = [&](std::uint64_t pos) {
    const std::uint8_t* b = bytes.data() + pos;
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
  };
  if (bytes.size() - p < 4) return Err{Error::truncated_indexed("reading_count")};
  const std::uint32_t count = u32_at(p);
  if (count > kMaxReadingsPerSurface) {
    return Err{Error::limit_exceeded("reading_count", count, kMaxReadingsPerSurface)};
  }
  // Cleared only once the count is accepted and filled as the loop runs, so after an error out may
  // hold old or partial readings.
  out.clear();
  std::uint64_t q = p + 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (bytes.size() - q < 4) return Err{Error::truncated_indexed("reading_len")};
    const std::uint32_t len = u32_at(q);
    if (len > kMaxReadingBytes) return Err{Error::limit_exceeded("reading_bytes", len, kMaxReadingBytes)};
    q += 4;
    // A len of 0 passes even with q at the very end and gives an empty view.
    if (bytes.size() - q < len) return Err{Error::truncated_indexed("reading")};
    const std::string_view reading = as_text(bytes.subspan(q, len));
    if (auto bad = validate_utf8(reading)) return Err{Error::invalid_indexed_utf8("reading", *bad)};
    out.push_back(reading);
    q += len;
  }
  return Unit{};
}

Result<Unit, Error> IndexedZhPayload::validate_entries(bool tone_digits) const {
  ReadingsCheck check(tone_digits);
  std::vector<std::string_view> readings;
  std::unordered_set<std::uint64_t> checked_offsets;
  auto stream = fst_map_.stream();
  for (;;) {
    auto next = stream.next();
    if (!next) return Err{fst_error()};
    if (!*next) return Unit{};
    const std::string_view surface = next->value().key;
    if (auto bad = validate_utf8(surface)) return Err{Error::invalid_indexed_utf8("surface", *bad)};
    // Keys stream in ascending order, so an empty key can only be the first.
    if (surface.empty()) return Err{Error::empty_surface(0)};
    if (surface.size() > kMaxSurfaceBytes) {
      return Err{Error::limit_exceeded("surface_bytes", surface.size(), kMaxSurfaceBytes)};
    }
    const std::uint64_t offset = next->value().value;
    // Comes after the surface checks, which every key needs for itself; only the work on the
    // shared record is skipped.
    if (checked_offsets.contains(offset)) continue;
    auto decoded = readings_at(offset, readings);
    if (!decoded) return Err{std::move(decoded).error()};
    // A count of 0 decodes without error, so it has to be refused here.
    if (readings.empty()) return Err{Error::empty_readings(surface)};
    auto checked = check.check(surface, readings);
    if (!checked) return Err{std::move(checked).error()};
    // Remembered only after its checks have passed. A record under 1024 bytes is decoded and
    // checked again for each key that names it.
    if (record_bytes(readings) >= kRememberedRecordBytes) checked_offsets.insert(offset);
  }
}

}  // namespace vokta
