/*
 * Bounds-checked little-endian reads, and the size of a readings record.
 */
#include "reading_index/indexed_payload.h"

namespace vokta {

std::optional<std::uint64_t> read_le_bytes(std::span<const std::uint8_t> bytes, std::uint64_t pos, unsigned width) {
  // Testing `pos` first keeps the subtraction from wrapping; `pos + width` could overflow.
  if (pos > bytes.size() || bytes.size() - pos < width) return std::nullopt;
  std::uint64_t v = 0;
  for (unsigned i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(bytes[pos + i]) << (8 * i);
  return v;
}

std::uint64_t indexed_record_bytes(std::span<const std::string_view> readings) {
  std::uint64_t n = 4;
  // Readings of 3 and 5 bytes give 4 + 7 + 9 = 20; none give 4.
  for (std::string_view r : readings) n += 4 + r.size();
  return n;
}

}  // namespace vokta
