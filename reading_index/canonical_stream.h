// The records of a canonical payload stream, over which a payload's checksum is computed.
// A record is its tag, the decimal byte length, "\n", the bytes and "\n"; an entry is its
// surface as an "S" record, "R<count>\n", and each reading, in stored order, as an "r"
// record. Each language puts its own header (and views) before the entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace vokta {

inline void push_len_prefixed(std::string& buffer, char tag, std::string_view bytes) {
  buffer += tag;
  buffer += std::to_string(bytes.size());
  buffer += '\n';
  buffer += bytes;
  buffer += '\n';
}

inline std::uint64_t decimal_digits(std::uint64_t v) {
  std::uint64_t digits = 1;
  for (; v >= 10; v /= 10) ++digits;
  return digits;
}

// The bytes that push_len_prefixed adds for a value of `len` bytes.
inline std::uint64_t len_prefixed_bytes(std::uint64_t len) { return 3 + decimal_digits(len) + len; }

// The bytes of the count line that push_canonical_entry writes between the surface's
// record and the readings' records.
inline std::uint64_t canonical_count_line_bytes(std::uint64_t count) { return 2 + decimal_digits(count); }

inline void push_canonical_entry(std::string& stream, std::string_view surface,
                                 std::span<const std::string_view> readings) {
  push_len_prefixed(stream, 'S', surface);
  stream += 'R';
  stream += std::to_string(readings.size());
  stream += '\n';
  for (std::string_view r : readings) push_len_prefixed(stream, 'r', r);
}

// The digest (`update(std::string_view)`, `finish_hex()`) of the stream that begins with
// `start` and goes on with every entry of `storage` (its `for_each_sorted`). The stream
// reaches the digest a chunk at a time and is never held whole: an index's stream may be
// far larger than the index.
template <class Digest, class Storage>
std::string canonical_stream_digest(std::string start, const Storage& storage) {
  constexpr std::size_t kChunk = 64 * 1024;
  Digest digest;
  std::string buffer = std::move(start);
  storage.for_each_sorted([&](std::string_view surface, std::span<const std::string_view> readings) {
    push_canonical_entry(buffer, surface, readings);
    if (buffer.size() >= kChunk) {
      digest.update(buffer);
      buffer.clear();
    }
  });
  digest.update(buffer);
  return digest.finish_hex();
}

}  // namespace vokta
