/*
 * Checks the text records of the canonical stream, the functions that predict their sizes, and the
 * digest taken over them. The digest tests use a recorder in place of a hash, so the streamed text
 * can be compared with the same records built in one string. The recorder reports chunk sizes
 * through a static pointer, which must be set before each digest call.
 */
#include "reading_index/canonical_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vokta {
namespace {

TEST(CanonicalStream, Records) {
  std::string buf;
  push_len_prefixed(buf, 'r', "");
  // Lengths are in bytes: two characters of three bytes each give S6.
  push_len_prefixed(buf, 'S', "你好");
  EXPECT_EQ(buf, "r0\n\nS6\n你好\n");
  std::string entry;
  const std::string_view readings[] = {"ni3hao3", ""};
  push_canonical_entry(entry, "你好", readings);
  EXPECT_EQ(entry, "S6\n你好\nR2\nr7\nni3hao3\nr0\n\n");
}

// The sizes the indexed loader reckons with are those of the records written.
TEST(CanonicalStream, SizesOfRecords) {
  // The lengths lie on both sides of each added digit: 9 bytes make a record of 13, 10 bytes one
  // of 15.
  for (const std::size_t len : {0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 16384, 99999, 100000}) {
    const std::string value(len, 'x');
    std::string buf;
    push_len_prefixed(buf, 'r', value);
    EXPECT_EQ(len_prefixed_bytes(len), buf.size()) << len;
    std::vector<std::string_view> readings(len % 300, "ab");
    std::string entry;
    push_canonical_entry(entry, value, readings);
    EXPECT_EQ(len_prefixed_bytes(len) + canonical_count_line_bytes(readings.size()) + readings.size() * len_prefixed_bytes(2),
              entry.size())
        << len;
  }
}

// A digest that keeps what it is given and how, so that the chunks can be checked.
struct RecordingDigest {
  // Static because the digest object is created inside canonical_stream_digest, out of the test's
  // reach.
  static inline std::vector<std::size_t>* chunks = nullptr;
  std::string seen;
  void update(std::string_view bytes) {
    seen += bytes;
    chunks->push_back(bytes.size());
  }
  std::string finish_hex() { return seen; }
};

struct Entries {
  std::vector<std::pair<std::string, std::vector<std::string_view>>> entries;
  // Nothing is sorted here: entries go out as stored, surface10 after surface9.
  void for_each_sorted(const std::function<void(std::string_view, std::span<const std::string_view>)>& fn) const {
    for (const auto& [surface, readings] : entries) fn(surface, readings);
  }
};

TEST(CanonicalStream, DigestSeesTheWholeStreamInBoundedChunks) {
  Entries storage;
  std::string whole = "header\n";
  for (int i = 0; i < 20000; ++i) {
    storage.entries.push_back({"surface" + std::to_string(i), {"reading", "other"}});
    push_canonical_entry(whole, storage.entries.back().first, storage.entries.back().second);
  }
  std::vector<std::size_t> chunks;
  RecordingDigest::chunks = &chunks;
  EXPECT_EQ(canonical_stream_digest<RecordingDigest>("header\n", storage), whole);
  ASSERT_GT(chunks.size(), 2u);
  // A chunk may pass 65536 by the entry that fills it, here at most 40 bytes.
  for (std::size_t n : chunks) EXPECT_LT(n, 65536u + 1024u);
}

TEST(CanonicalStream, EmptyStorageGivesTheStartAlone) {
  std::vector<std::size_t> chunks;
  RecordingDigest::chunks = &chunks;
  EXPECT_EQ(canonical_stream_digest<RecordingDigest>("header\n", Entries{}), "header\n");
}

}  // namespace
}  // namespace vokta
