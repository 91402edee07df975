// The three payload files of one index: the YAML reader, the bounded read of an indexed
// payload, the file digest, and the same entries giving the same content and checksums
// in every format.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ja/unidic_canonical.h"
#include "ja/unidic_reading_index.h"
#include "reading_index/payload_file.h"
#include "tests/support/payload_writer.h"
#include "tests/support/temp_dir.h"

namespace vokta {
namespace {

using E = UnidicArtifactPayloadError;
using IndexResult = Result<UnidicReadingIndex, E>;

// Success becomes "ok" whatever the value type, so the size check, the bounded read and the
// loaders can share the same expectations.
template <class T>
std::string text_of(const Result<T, E>& r) {
  return r ? "ok" : display(r.error());
}

// Turns one list of entries into an index through each file format. The helpers write a real file
// and hand back the result unchecked, so a test must test it before use.
class PayloadFiles : public ::testing::Test {
 protected:
  IndexResult from_yaml(const std::vector<PayloadEntry>& entries) {
    return UnidicReadingIndex::from_artifact_payload_path(dir_.write("p.yaml", write_yaml_payload(entries, std::nullopt)));
  }
  IndexResult from_binary(const std::vector<PayloadEntry>& entries) {
    const auto b = write_binary_payload(entries);
    return UnidicReadingIndex::from_binary_artifact_payload_path(dir_.write("p.bin", std::string(b.begin(), b.end())));
  }
  // Unlike the other two, this takes two steps: the file is read into memory under the size limit,
  // and the index is then built from those bytes. A failure of the first step is passed on as the
  // result, so callers see one kind of error.
  IndexResult from_indexed(const std::vector<PayloadEntry>& entries, std::uint64_t fst_version = 3,
                           bool share = false) {
    const auto b = write_indexed_payload(entries, {IndexedLanguage::Japanese, fst_version, 0, share});
    auto bytes = read_payload_file_bounded<E>(dir_.write("p.idx", std::string(b.begin(), b.end())));
    if (!bytes) return Err{std::move(bytes).error()};
    // The buffer is moved in, so the index does not depend on the local variable or on the file
    // afterwards.
    return UnidicReadingIndex::from_indexed_owned_bytes(std::move(*bytes));
  }
  // Gives eight results for a list with entries: YAML, binary, and three transducer versions each
  // with and without sharing. An empty list gives four, as versions 1 and 2 are left out. The
  // results are in a fixed order but carry no label.
  std::vector<IndexResult> all_formats(const std::vector<PayloadEntry>& entries) {
    std::vector<IndexResult> out;
    out.push_back(from_yaml(entries));
    out.push_back(from_binary(entries));
    for (const std::uint64_t v : {1, 2, 3}) {
      // A section of versions 1 and 2 without keys is too short for the transducer reader.
      if (entries.empty() && v < 3) continue;
      for (const bool share : {false, true}) out.push_back(from_indexed(entries, v, share));
    }
    return out;
  }
  TempDir dir_{"vokta_ja_payload_files_"};
};

// Puts the same paths through the size check, the bounded read and the YAML loader. A missing or
// oversized file gives the same text from all three; a directory is where they differ.
TEST_F(PayloadFiles, FileErrors) {
  const auto missing = dir_.path() / "missing";
  const auto too_big = dir_.sparse("big", 536'870'913);
  const auto at_limit = dir_.sparse("limit", 536'870'912);
  const char* const kMissing = "failed to read UniDic artifact payload: No such file or directory (os error 2)";
  const char* const kTooBig = "UniDic artifact payload_bytes length/count 536870913 exceeds limit 536870912";

  EXPECT_EQ(text_of(check_payload_file_size<E>(missing)), kMissing);
  EXPECT_EQ(text_of(check_payload_file_size<E>(too_big)), kTooBig);
  EXPECT_EQ(text_of(check_payload_file_size<E>(at_limit)), "ok");
  // This function looks only at the size, so it cannot stand in for the check that a path is a
  // regular file. The bounded read below makes that check itself and refuses the directory.
  EXPECT_EQ(text_of(check_payload_file_size<E>(dir_.path())), "ok") << "any kind of file passes";

  EXPECT_EQ(text_of(read_payload_file_bounded<E>(missing)), kMissing);
  EXPECT_EQ(text_of(read_payload_file_bounded<E>(too_big)), kTooBig);
  EXPECT_EQ(text_of(read_payload_file_bounded<E>(dir_.path())),
            "failed to read UniDic artifact payload: artifact payload path is not a regular file");

  EXPECT_EQ(text_of(UnidicReadingIndex::from_artifact_payload_path(missing)), kMissing);
  EXPECT_EQ(text_of(UnidicReadingIndex::from_artifact_payload_path(too_big)), kTooBig);
  EXPECT_EQ(text_of(UnidicReadingIndex::from_artifact_payload_path(dir_.path())),
            "invalid UniDic artifact payload YAML: Is a directory (os error 21)")
      << "a read failure after the open is the YAML reader's";
}

TEST_F(PayloadFiles, YamlErrors) {
  // The second case has a wrong version and a wrong type, and the version is reported. The type
  // must match exactly, so one trailing space is enough to refuse it. Entry numbers in messages
  // start at 0, which makes the empty surface of the second entry number 1.
  const std::pair<std::string, const char*> cases[] = {
      {"", "invalid UniDic artifact payload YAML: missing field `schema_version`"},
      {"schema_version: 2\npayload_type: x\nentries: []\n", "unsupported UniDic artifact payload schema version 2"},
      {"schema_version: 1\npayload_type: \"vokta.unidic.reading-index.surface-readings \"\nentries: []\n",
       "unsupported UniDic artifact payload type \"vokta.unidic.reading-index.surface-readings \""},
      {write_yaml_payload(std::vector<PayloadEntry>{{"a", {"x"}}, {"", {"y"}}}, std::nullopt),
       "UniDic artifact payload entry 1 has an empty surface"},
      {write_yaml_payload(std::vector<PayloadEntry>{{"日本", {"a"}}, {"日本", {"b"}}}, std::nullopt),
       "UniDic artifact payload has duplicate surface \"日本\""},
      // A view key is no key of a Japanese payload: it is skipped.
      {"schema_version: 1\npayload_type: vokta.unidic.reading-index.surface-readings\npinyin_view: tone3\n"
       "entries: [{surface: 日, readings: [ひ]}]\n",
       "ok"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(text_of(UnidicReadingIndex::from_artifact_payload_path(dir_.write("p.yaml", text))), expected) << text;
  }
}

// Surfaces come out in byte order: a is 0x61, b is 0x62, and あ starts with 0xE3. Readings are not
// sorted: b keeps y before x as it was given, because their order is part of the content.
TEST_F(PayloadFiles, ExportSortsByBytesWhateverTheStorage) {
  const std::vector<PayloadEntry> entries = {{"b", {"y", "x"}}, {"a", {"z"}}, {"あ", {"ア"}}};
  for (auto& index : all_formats(entries)) {
    ASSERT_TRUE(index) << display(index.error());
    const UnidicReadingIndexPayload p = index->artifact_payload();
    EXPECT_EQ(p.schema_version, 1U);
    EXPECT_EQ(p.payload_type, "vokta.unidic.reading-index.surface-readings");
    const std::vector<UnidicReadingIndexPayloadEntry> sorted = {{"a", {"z"}}, {"b", {"y", "x"}}, {"あ", {"ア"}}};
    EXPECT_EQ(p.entries, sorted);
    EXPECT_EQ(index->entry_count(), 3U);
  }
}

// A second, minimal implementation to compare the index's checksum with. Each byte is mixed in by
// xor and then the multiplication, which wraps modulo 2 to the 64th; the reverse order would be
// another hash. No bytes at all give the start value.
std::string fnv1a64_hex(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325;
  // The loop variable is unsigned because a plain char above 0x7F may be negative and would set
  // the high bits of h in the xor.
  for (const unsigned char c : bytes) h = (h ^ c) * 0x100000001b3;
  // Sixteen hex digits and the terminator. Leading zeros are kept, so the text has the same length
  // for any value.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// The streams written out by hand; their SHA-256 from an independent tool, their FNV-1a by
// the plain definition.
TEST_F(PayloadFiles, ChecksumsKnownAnswer) {
  // The fixed first line of the stream, its newline included in the 47 bytes. Checksums cover it
  // as well, so an index without entries still has a defined checksum.
  const std::string header = "vokta.unidic.reading-index.surface-readings/v1\n";
  ASSERT_EQ(header.size(), 47u);
  ASSERT_EQ(header, kUnidicCanonicalStreamStart);
  struct Case {
    std::vector<PayloadEntry> entries;
    std::string stream;
    const char* sha256;
  };
  // The stream lists S with the surface's length, the surface, R with the number of readings, then
  // r with a length and the text for each reading. Lengths are in bytes, hence S3 for 日. The last
  // case is given with あ first but its stream starts with a, while the readings b and a stay as
  // listed.
  const Case cases[] = {
      {{}, header, "dcf15384b3c4ecda0a2f8cd5da38aef57cc04a45f42bb960d1197ed0ba57b569"},
      {{{"日", {"ひ"}}}, header + "S3\n日\nR1\nr3\nひ\n",
       "d4935705631ce45f891c6f6c00e56b16c79d3e7ced6f55ef2aab4953a2808ac3"},
      {{{"あ", {"ア"}}, {"a", {"b", "a"}}}, header + "S1\na\nR2\nr1\nb\nr1\na\nS3\nあ\nR1\nr3\nア\n",
       "1da46d55522011860f0ca6cdffe74b8bd7ef9ac3cdd57a7d391589c92cc4e271"},
  };
  // Ties the helper above to fixed values before it is used to produce expected checksums. Without
  // this, a mistake made in both implementations would go unnoticed.
  EXPECT_EQ(fnv1a64_hex(cases[0].stream), "577b99377a46b9da");
  EXPECT_EQ(fnv1a64_hex(cases[1].stream), "3dbede9a537e0db2");
  for (const Case& c : cases) {
    for (auto& index : all_formats(c.entries)) {
      ASSERT_TRUE(index) << display(index.error());
      EXPECT_EQ(index->artifact_payload_checksum_for_algorithm("sha256-canonical-v1"), c.sha256);
      EXPECT_EQ(index->artifact_payload_checksum_for_algorithm("fnv1a64-canonical-v1"), fnv1a64_hex(c.stream));
      // Names are compared exactly: another case, a trailing space, an unknown name and an empty
      // one all yield no checksum instead of falling back to a default.
      for (const char* other : {"FNV1A64-canonical-v1", "sha256-canonical-v1 ", "sha256-file-v1", ""}) {
        EXPECT_EQ(index->artifact_payload_checksum_for_algorithm(other), std::nullopt) << other;
      }
    }
  }
}

// A stream far larger than one chunk of the digest's feed, with a checksum computed over
// the stream held whole.
TEST_F(PayloadFiles, LongStreamChecksum) {
  std::vector<PayloadEntry> entries;
  std::string stream = "vokta.unidic.reading-index.surface-readings/v1\n";
  // Adding 100000 gives all surfaces the same width, s100000 to s119999, so counting order is also
  // byte order and the stream can be built without sorting. With at least 25 bytes an entry it
  // passes 500,000 bytes.
  for (int i = 0; i < 20000; ++i) entries.push_back({"s" + std::to_string(100000 + i), {"よみ" + std::to_string(i)}});
  for (const auto& e : entries) {
    stream += "S" + std::to_string(e.surface.size()) + "\n" + e.surface + "\nR1\n";
    stream += "r" + std::to_string(e.readings[0].size()) + "\n" + e.readings[0] + "\n";
  }
  // Done after the expected stream is complete: the index receives the entries out of order and
  // has to sort them itself to reach the same checksum.
  std::shuffle(entries.begin(), entries.end(), std::mt19937(2));
  auto index = from_binary(entries);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->artifact_payload_checksum_for_algorithm("fnv1a64-canonical-v1"), fnv1a64_hex(stream));
}

// The same entries, listed in any order, in every format: the same content, lookups and
// checksums.
TEST_F(PayloadFiles, SameEntriesInEveryFormat) {
  // The surfaces include prefixes of one another (a, ab, abc), one with a space, a full-width one
  // and a character of four bytes, and some readings occur under several surfaces.
  std::vector<PayloadEntry> entries = {{"日本", {"にほん", "にっぽん"}}, {"日", {"ひ", "にち"}}, {"本", {"ほん"}},
                                       {"𠀀", {"x"}}, {"ABC", {"えーびーしー"}}, {"ＸＹ", {"えっくすわい"}},
                                       {"a", {"a"}}, {"ab", {"あ"}}, {"abc", {"a"}}, {"a b", {"あ"}}};
  // Adds forty surfaces that differ only in the byte after z, from '0' to 'W'. The reading uses
  // the numeric value of c, so the first one ends in 48.
  for (char c = '0'; c < '0' + 40; ++c) entries.push_back({std::string("z") + c, {"ぜっと" + std::to_string(c)}});
  // Loaded once, before any shuffle, and kept as the yardstick for content, checksums and lookups
  // of all the indexes built below.
  auto reference = from_yaml(entries);
  ASSERT_TRUE(reference);
  const auto payload = reference->artifact_payload();
  const auto sha = reference->artifact_payload_checksum_for_algorithm("sha256-canonical-v1");
  const auto fnv = reference->artifact_payload_checksum_for_algorithm("fnv1a64-canonical-v1");
  std::mt19937 rng(11);
  for (int order = 0; order < 3; ++order) {
    std::shuffle(entries.begin(), entries.end(), rng);
    for (auto& index : all_formats(entries)) {
      ASSERT_TRUE(index) << display(index.error());
      EXPECT_EQ(index->artifact_payload(), payload);
      EXPECT_EQ(index->artifact_payload_checksum_for_algorithm("sha256-canonical-v1"), sha);
      EXPECT_EQ(index->artifact_payload_checksum_for_algorithm("fnv1a64-canonical-v1"), fnv);
      EXPECT_EQ(index->entry_count(), entries.size());
      // Both buffers are kept across probes on purpose: leftovers from an earlier lookup would
      // show up in the comparison after the next match.
      std::vector<std::string_view> out;
      std::string folded;
      for (const auto& e : entries) {
        // Besides the surface itself, the probes are one byte longer or lack the first byte.
        // Cutting a byte from a Japanese surface leaves invalid UTF-8, and cutting it from a
        // surface of one letter leaves an empty string. The full-width probes differ from stored
        // surfaces in width, kind of space or case. Whether a probe matches is decided by the
        // reference index, not stated here.
        for (const std::string& probe : {e.surface, e.surface + "\x01", e.surface.substr(1), std::string("ＡＢＣ"),
                                         std::string("a　b"), std::string("ｘｙ")}) {
          const auto expected = *reference->try_readings(probe);
          EXPECT_EQ(*index->try_readings(probe), expected) << probe;
          EXPECT_EQ(*index->try_readings_exact(probe), *reference->try_readings_exact(probe)) << probe;
          EXPECT_EQ(*index->try_readings_into(probe, out, folded), expected.has_value());
          // The contents of out are compared only after a match; after a miss the return value
          // alone is checked.
          if (expected) {
            EXPECT_EQ(out, *expected);
          }
        }
      }
    }
  }
}

// This digest is SHA-256 over the file's bytes as they are, with no canonical stream, so two
// formats holding the same entries differ here although their content checksums agree. The first
// two values are the well-known digests of empty input and of "abc". The error is the bare system
// text, without the payload prefix that the loaders add.
TEST_F(PayloadFiles, FileDigest) {
  EXPECT_EQ(*artifact_file_digest_path(dir_.write("empty", "")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(*artifact_file_digest_path(dir_.write("abc", "abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(display(artifact_file_digest_path(dir_.path() / "missing").error()),
            "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace vokta
