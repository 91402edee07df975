// The binary payload: the header and field checks in order with their labels, the checks
// of the record after the whole file is read, and every truncated and corrupted copy
// against a plain field-by-field reader.
#include "ja/unidic_binary_payload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <random>

#include "ja/unidic_reading_index.h"
#include "tests/cpp/ja/largest_allocation.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/payload_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unidic_binary_reference.h"

namespace vokta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low width bytes of v, lowest first: le(257, 4) gives 01 01 00 00. A width smaller
// than the field makes a cut field, as le(1, 2) does for a four-byte count. Width must not exceed
// 8, or the shift would pass the 64 bits of v.
std::string le(std::uint64_t v, unsigned width) {
  std::string out;
  for (unsigned i = 0; i < width; ++i) out += static_cast<char>(v >> (8 * i));
  return out;
}
// The length prefix counts bytes, not characters: one kanji such as 日 gets the prefix 3.
std::string str(const std::string& s) { return le(s.size(), 4) + s; }
// A valid header of 24 bytes: 8 of magic, 4 of version, 4 reserved and 8 of entry count. The count
// is whatever the caller says and need not match the entries appended after it, which is how the
// tests declare too many or too few.
std::string header(std::uint64_t count) { return "VOKTAU01" + le(1, 4) + le(0, 4) + le(count, 8); }
// The reading count is derived from the list, so entries built here agree with themselves. Cases
// that need a wrong count or a cut field put the pieces together by hand.
std::string entry(const std::string& surface, const std::vector<std::string>& readings) {
  std::string out = str(surface) + le(readings.size(), 4);
  for (const auto& r : readings) out += str(r);
  return out;
}

// On success the entry count is part of the text, so a file that loads with too few entries is
// told apart from one that loads in full.
std::string text_of(const Result<UnidicReadingIndex, UnidicArtifactPayloadError>& r) {
  return r ? "loaded " + std::to_string(r->entry_count()) : display(r.error());
}

// Gives each test its own temporary directory and a way to load raw bytes as a file, since the
// reader under test takes a path.
class BinaryFiles : public ::testing::Test {
 protected:
  // Every call writes to the same file name, so the path of an earlier load must not be relied on
  // after the next one.
  std::string load(const std::string& bytes) {
    return text_of(UnidicReadingIndex::from_binary_artifact_payload_path(dir_.write("payload.bin", bytes)));
  }
  TempDir dir_{"vokta_ja_binary_"};
};

// Many cases carry two faults at once, and the expected text shows which is found first. Version 2
// with reserved value 7 fails on the version; reserved value 7 with a count over the limit fails
// on the reserved field. A reader that changed the order of its checks would still refuse these
// files but with another message.
TEST_F(BinaryFiles, HeaderAndFieldChecksInOrder) {
  const std::string one = entry("日", {"ひ", "にち"});
  // One byte over the limit of 16384 for a string.
  const std::string big(16385, 'x');
  // The cases with count 0 or 1 and bytes left over load without complaint: reading ends after the
  // declared entries. Near the end of the table an empty surface in entry 0 is passed over in
  // favour of the oversized surface in entry 1, because the check for empty surfaces waits until
  // all entries are read.
  const std::pair<std::string, const char*> cases[] = {
      {"", "truncated UniDic binary artifact while reading magic"},
      {"VOKTAU0", "truncated UniDic binary artifact while reading magic"},
      {"VOKTAU01\x01\x00", "truncated UniDic binary artifact while reading version"},
      {"VOKTAU02" + le(1, 4) + le(0, 4) + le(0, 8), "invalid UniDic binary artifact magic [86, 79, 75, 84, 65, 85, 48, 50]"},
      {"VOKTAI01" + le(1, 4), "invalid UniDic binary artifact magic [86, 79, 75, 84, 65, 73, 48, 49]"},
      {"VOKTAU01" + le(2, 4) + le(7, 4), "unsupported UniDic binary artifact version 2"},
      {"VOKTAU01" + le(0x80000000, 4), "unsupported UniDic binary artifact version 2147483648"},
      {"VOKTAU01" + le(1, 4), "truncated UniDic binary artifact while reading reserved"},
      {"VOKTAU01" + le(1, 4) + le(7, 4) + le(3'000'001, 8), "UniDic binary artifact reserved header field is 7"},
      {"VOKTAU01" + le(1, 4) + le(0, 4) + le(0, 7), "truncated UniDic binary artifact while reading entry_count"},
      {header(3'000'001), "UniDic artifact entry_count length/count 3000001 exceeds limit 3000000"},
      {header(~std::uint64_t{0}), "UniDic artifact entry_count length/count 18446744073709551615 exceeds limit 3000000"},
      {header(0), "loaded 0"},
      {header(0) + "\xff\xff trailing", "loaded 0"},
      {header(1) + one + one + "\xff", "loaded 1"},
      {header(1), "truncated UniDic binary artifact while reading surface"},
      {header(1) + le(3, 3), "truncated UniDic binary artifact while reading surface"},
      {header(1) + le(3, 4) + "\xe6\x97", "truncated UniDic binary artifact while reading surface"},
      // The length is refused before any of its bytes are read, under the field's label.
      {header(1) + le(16385, 4), "UniDic artifact surface length/count 16385 exceeds limit 16384"},
      {header(1) + le(0xFFFFFFFF, 4), "UniDic artifact surface length/count 4294967295 exceeds limit 16384"},
      {header(1) + str("\xff"), "invalid UTF-8 in UniDic binary artifact surface: invalid utf-8 sequence of 1 bytes from index 0"},
      {header(1) + str("日") + le(1, 2), "truncated UniDic binary artifact while reading reading_count"},
      {header(1) + str("日") + le(257, 4), "UniDic artifact reading_count length/count 257 exceeds limit 256"},
      {header(1) + str("日") + le(2, 4), "truncated UniDic binary artifact while reading reading"},
      {header(1) + str("日") + le(1, 4) + le(16385, 4), "UniDic artifact reading length/count 16385 exceeds limit 16384"},
      {header(1) + str("日") + le(1, 4) + str("a\xe3\x81"),
       "invalid UTF-8 in UniDic binary artifact reading: incomplete utf-8 byte sequence from index 1"},
      // Ends inside the third reading of an entry.
      {header(1) + str("日") + le(3, 4) + str("ひ") + str("にち") + le(6, 4) + "じ", "truncated UniDic binary artifact while reading reading"},
      // The record's checks come once the whole file is read.
      {header(1) + entry("日", {}), "UniDic artifact payload surface \"日\" has no readings"},
      {header(2) + entry("a", {"a"}) + entry("", {"b"}), "UniDic artifact payload entry 1 has an empty surface"},
      {header(1) + entry("日", {"ひ", ""}), "UniDic artifact payload surface \"日\" has an empty reading at index 1"},
      {header(1) + entry("日", {"a", "b", "a"}), "UniDic artifact payload surface \"日\" has duplicate reading \"a\""},
      {header(3) + entry("日本", {"にほん"}) + entry("本", {"ほん"}) + entry("日本", {"にっぽん"}),
       "UniDic artifact payload has duplicate surface \"日本\""},
      {header(3) + entry("日本", {"にほん"}) + entry("日本", {"にっぽん"}) + le(1, 4),
       "truncated UniDic binary artifact while reading surface"},
      {header(2) + entry("", {}) + str(big), "UniDic artifact surface length/count 16385 exceeds limit 16384"},
  };
  // The case number is printed on failure because many inputs are binary and several expected
  // texts are equal.
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(load(cases[i].first), cases[i].second) << i;
}

// Exactly 256 readings, one of them and the surface exactly 16384 bytes long, must load. The table
// above holds the values one higher, 257 and 16385, so the two tests together pin each bound from
// both sides.
TEST_F(BinaryFiles, LimitsAreInclusive) {
  std::vector<std::string> readings;
  for (int i = 0; i < 256; ++i) readings.push_back(std::to_string(i));
  // Replaces the first reading instead of adding one, which keeps the count at 256. The numbers 1
  // to 255 keep the others distinct, as a duplicate would be refused.
  readings[0] = std::string(16384, 'r');
  EXPECT_EQ(load(header(2) + entry(std::string(16384, 'x'), readings) + entry("y", {"y"})), "loaded 2");
}

TEST_F(BinaryFiles, InvalidUtf8KeepsTheBytes) {
  // The first three bytes form a whole character and the fourth can start none, so the valid part
  // ends at 3 and the fault is one byte long. The error carries all four bytes, the good ones
  // included.
  auto index = UnidicReadingIndex::from_binary_artifact_payload_path(
      dir_.write("payload.bin", header(1) + str("日") + le(1, 4) + str("\xe3\x81\xb2\xff")));
  ASSERT_FALSE(index);
  EXPECT_EQ(debug(index.error()),
            "InvalidBinaryUtf8 { field: \"reading\", source: FromUtf8Error { bytes: [227, 129, 178, 255], error: "
            "Utf8Error { valid_up_to: 3, error_len: Some(1) } } }");
}

// Checks the writer against bytes laid out by hand, because other tests use its output as their
// valid input. The empty reading of the second entry is written as a bare zero length: the writer
// does not apply the reader's checks, which lets tests produce files that must be refused.
TEST_F(BinaryFiles, WriterKnownAnswer) {
  const PayloadEntry entries[] = {{"日", {"ひ"}}, {"a", {"b", ""}}};
  const Bytes written = write_binary_payload(entries);
  static constexpr char kExpected[] =
      "VOKTAU01\x01\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0"
      "\x03\0\0\0\xe6\x97\xa5\x01\0\0\0\x03\0\0\0\xe3\x81\xb2"
      "\x01\0\0\0a\x02\0\0\0\x01\0\0\0b\0\0\0\0";
  // The array is full of zero bytes, so its size is passed in. The subtraction drops the
  // terminator that the compiler adds to the literal.
  const std::string expected(kExpected, sizeof kExpected - 1);
  EXPECT_EQ(std::string(written.begin(), written.end()), expected);
}

// A short file that declares the most entries reserves what its bytes could hold, not
// what the count asks for, and fails with its truncation.
TEST_F(BinaryFiles, DeclaredCountThenEnd) {
  // The cases end right after the header, after one whole entry, inside a surface that claims 5
  // bytes and has 2, and after a reading count of 256 with no reading behind it. The label names
  // the field that ran out.
  const std::pair<std::string, const char*> cases[] = {
      {std::string(), "surface"},
      {entry("a", {"b"}), "surface"},
      {entry("a", {"b"}) + le(5, 4) + "ab", "surface"},
      {entry("a", {"b"}) + str("c") + le(256, 4), "reading"},
  };
  for (const auto& [rest, label] : cases) {
    const auto path = dir_.write("payload.bin", header(3'000'000) + rest);
    // Created after the file is written, so that building the test input is not counted against
    // the reader.
    const LargestAllocation largest;
    EXPECT_EQ(text_of(UnidicReadingIndex::from_binary_artifact_payload_path(path)),
              std::string("truncated UniDic binary artifact while reading ") + label);
    // Even one byte reserved for each of the 3,000,000 declared entries would exceed this bound of
    // 65,536 bytes many times over.
    EXPECT_LE(largest.bytes(), std::size_t{64 * 1024}) << "the reader's own buffer is the largest";
  }
}

TEST_F(BinaryFiles, FileErrors) {
  const auto& dir = dir_.path();
  EXPECT_EQ(text_of(UnidicReadingIndex::from_binary_artifact_payload_path(dir / "missing")),
            "failed to read UniDic artifact payload: No such file or directory (os error 2)");
  // Opening a directory for reading works on Linux and the read then fails, which here is still
  // reported as a failed read of the payload.
  EXPECT_EQ(text_of(UnidicReadingIndex::from_binary_artifact_payload_path(dir)),
            "failed to read UniDic artifact payload: Is a directory (os error 21)");
  // One byte over 512 MiB. The file is sparse, so it has that size without its content being
  // stored on disk.
  EXPECT_EQ(text_of(UnidicReadingIndex::from_binary_artifact_payload_path(dir_.sparse("big", 536'870'913))),
            "UniDic artifact payload_bytes length/count 536870913 exceeds limit 536870912");
  // At the bound the size passes; the zeros are then a wrong magic.
  EXPECT_EQ(text_of(UnidicReadingIndex::from_binary_artifact_payload_path(dir_.sparse("limit", 536'870'912))),
            "invalid UniDic binary artifact magic [0, 0, 0, 0, 0, 0, 0, 0]");
  // A plain blocking open of a FIFO waits until some process opens it for writing. Nobody does
  // here, so this case also requires that the load returns at all.
  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(text_of(UnidicReadingIndex::from_binary_artifact_payload_path(fifo)),
            "truncated UniDic binary artifact while reading magic")
      << "a FIFO without a writer reads as empty";
}

// The expected result in two stages: the plain reader decodes the bytes or gives the error text,
// then the record goes through the index's own checks. Byte-level decoding is therefore compared
// with separate code, while the checks on empty and duplicate values are shared by both sides.
std::string reference_load(const std::string& bytes) {
  auto payload = plain_unidic_binary_payload(bytes);
  if (!payload) return payload.error();
  return text_of(UnidicReadingIndex::from_artifact_payload(std::move(*payload)));
}

// Characters of one, three and four bytes, so that cuts and changed bytes land inside characters
// of different lengths. The last entry breaks the record's rules, with no surface and no readings,
// and has to be removed where a loadable file is needed.
std::vector<PayloadEntry> small_entries() {
  return {{"日本", {"にほん", "にっぽん"}}, {"a", {"あ"}}, {"本", {"ほん", "もと", "ぽん"}}, {"𠀀", {"x"}}, {"", {}}};
}

TEST_F(BinaryFiles, EveryTruncationAndByteFlipAgainstPlainReader) {
  std::vector<PayloadEntry> entries = small_entries();
  // Drops the invalid last entry, leaving the four that the assertion below expects to load.
  entries.pop_back();
  const Bytes valid = write_binary_payload(entries);
  const std::string bytes(valid.begin(), valid.end());
  ASSERT_EQ(load(bytes), "loaded 4");
  for_each_truncation(bytes, [&](const std::string& cut, std::size_t n) {
    const std::string got = load(cut);
    EXPECT_EQ(got, reference_load(cut)) << n;
    // Finding the prefix at position 0 means the message starts with it. A shorter copy has to
    // fail this way because the header still declares four entries and the file ends with the last
    // of them, so any cut removes a byte that some field needs.
    EXPECT_EQ(got.rfind("truncated UniDic binary artifact while reading ", 0), 0u) << n << ": " << got;
  });
  // No fixed outcome can be demanded here: a changed byte may damage a length or a character, or
  // may just turn one letter into another and still load. Agreement with the plain reader is the
  // whole test.
  for_each_byte_flip(bytes, [&](const std::string& damaged, std::size_t pos) {
    EXPECT_EQ(load(damaged), reference_load(damaged)) << pos;
  });
}

// Fields that straddle the reader's own buffer, long strings among them.
TEST_F(BinaryFiles, LargeFileAgainstPlainReader) {
  // A fixed seed makes the generator give the same numbers on each run, so a failing cut position
  // can be reproduced.
  std::mt19937 rng(5);
  std::vector<PayloadEntry> entries;
  for (int i = 0; i < 4000; ++i) {
    PayloadEntry e{"s" + std::to_string(i), {}};
    for (int r = 1 + static_cast<int>(rng() % 3); r > 0; --r) e.readings.push_back("よみ" + std::to_string(rng()));
    // Holds for i = 7, 507 and so on up to 3507, eight entries in all. Lengths run from 10000 to
    // 16384, since the remainder is at most 6384, and so stay within the string limit.
    if (i % 500 == 7) e.readings.push_back(std::string(10000 + rng() % 6385, 'x'));
    entries.push_back(std::move(e));
  }
  const Bytes valid = write_binary_payload(entries);
  const std::string bytes(valid.begin(), valid.end());
  // Guarantees at least three multiples of 65536 inside the file for the cuts chosen below; a
  // smaller file would test the boundaries less without failing.
  ASSERT_GT(bytes.size(), 3u * 65536);
  ASSERT_EQ(load(bytes), "loaded 4000");
  auto loaded = UnidicReadingIndex::from_binary_artifact_payload_path(dir_.write("payload.bin", bytes));
  ASSERT_TRUE(loaded);
  for (const auto& e : entries) {
    // The outer star unwraps the result of the lookup and leaves an optional, which is empty when
    // the surface is not in the index.
    const auto found = *loaded->try_readings_exact(e.surface);
    ASSERT_TRUE(found) << e.surface;
    EXPECT_EQ(std::vector<std::string>(found->begin(), found->end()), e.readings);
  }
  std::vector<std::size_t> cuts;
  // Steps of 4093 do not divide 65536, so the cuts drift against the block boundaries: the
  // sixteenth step lands on 65488, 48 bytes short of one.
  for (std::size_t n = 0; n < bytes.size(); n += 4093) cuts.push_back(n);
  for (std::size_t k = 65536; k < bytes.size(); k += 65536) {
    // Twelve cuts around each multiple of 65536, from 6 bytes before it to 5 after, enough to
    // split a length field or a character at different places. A cut past the end of the file does
    // no harm, because substr then returns the whole content and both readers load it.
    for (std::size_t d = 0; d < 12; ++d) cuts.push_back(k - 6 + d);
  }
  for (const std::size_t n : cuts) EXPECT_EQ(load(bytes.substr(0, n)), reference_load(bytes.substr(0, n))) << n;
}

}  // namespace
}  // namespace vokta
