// The Japanese artifact description: its payload format names, each read by its own
// reader, and the verification of a payload against its metadata, checksum first.
#include "ja/unidic_artifact.h"

#include <gtest/gtest.h>

#include "ja/unidic_canonical.h"
#include "tests/support/payload_writer.h"
#include "tests/support/temp_dir.h"

namespace vokta {
namespace {

// Two surfaces with three readings between them. The entry count is the number of surfaces, so the
// tests below expect 2, not 3.
const std::vector<PayloadEntry> kEntries = {{"日本", {"にほん", "にっぽん"}}, {"田中", {"たなか"}}};

// Folds a result into one string so that success and refusal can be compared with the same
// EXPECT_EQ; the loaded value itself is dropped.
template <class T>
std::string text_of(const Result<T, Refusal>& r) {
  return r ? "ok" : r.error().message;
}

TEST(UnidicArtifact, EachFormatNameReadsItsOwnFormat) {
  TempDir dir("vokta_ja_artifact_");
  const auto binary = write_binary_payload(kEntries);
  // Format 3 of the transducer section, without sharing.
  const auto indexed = write_indexed_payload(kEntries, {IndexedLanguage::Japanese, 3, 0, false});
  const auto yaml = dir.write("p.yaml", write_yaml_payload(kEntries, std::nullopt));
  // The iterator range keeps the zero bytes of the binary header, which a conversion through a C
  // string would cut off.
  const auto bin = dir.write("p.bin", std::string(binary.begin(), binary.end()));
  const auto idx = dir.write("p.idx", std::string(indexed.begin(), indexed.end()));
  // Short names and full versioned names lead to the same reader; "fst" is one more name for the
  // indexed format.
  const struct {
    std::string_view name;
    std::filesystem::path path;
  } cases[] = {
      {"yaml", yaml}, {"yaml.surface-readings.v1", yaml}, {"binary", bin}, {"binary.surface-readings.v1", bin},
      {"indexed", idx}, {"fst", idx}, {"indexed-fst.surface-readings.v1", idx},
  };
  for (const auto& c : cases) {
    auto index = load_artifact_payload<UnidicArtifact>(c.path, c.name);
    // Stops here on failure because the next line dereferences the result.
    ASSERT_TRUE(index) << c.name << ": " << index.error().message;
    EXPECT_EQ(index->entry_count(), 2U) << c.name;
  }
  // A payload read by another format's reader fails in that reader's words.
  EXPECT_EQ(text_of(load_artifact_payload<UnidicArtifact>(idx, "binary")),
            "invalid UniDic binary artifact magic [86, 79, 75, 84, 65, 73, 48, 49]");
  // The file does not exist, yet the refusal is about the name: the format is settled before the
  // path is opened. Names are matched with case, so "Binary" is not "binary".
  EXPECT_EQ(text_of(load_artifact_payload<UnidicArtifact>(dir.path() / "missing", "Binary")),
            "unsupported payload_format \"Binary\"; expected 'yaml', 'binary', or 'indexed'");
}

TEST(UnidicArtifact, VerifiesTheChecksumBeforeTheEntryCount) {
  TempDir dir("vokta_ja_artifact_");
  // The real checksums are taken from the loaded index, so the cases below can be right or wrong
  // in one value at a time.
  auto index = UnidicReadingIndex::from_artifact_payload_path(
      dir.write("p.yaml", write_yaml_payload(kEntries, std::nullopt)));
  ASSERT_TRUE(index);
  const std::string sha = *index->artifact_payload_checksum_for_algorithm(kUnidicSha256Checksum);
  const std::string fnv = *index->artifact_payload_checksum_for_algorithm(kUnidicFnv1a64Checksum);
  // Fills in just the three metadata values that the cases vary and leaves the others at their
  // defaults.
  auto verify = [&](std::string algorithm, std::string checksum, std::uint64_t entries) {
    UnidicArtifactMetadata m;
    m.payload.checksum_algorithm = std::move(algorithm);
    m.payload.checksum = std::move(checksum);
    m.build.entries = entries;
    return text_of(verify_unidic_metadata_payload(m, *index));
  };
  EXPECT_EQ(verify(std::string(kUnidicSha256Checksum), sha, 2), "ok");
  EXPECT_EQ(verify(std::string(kUnidicFnv1a64Checksum), fnv, 2), "ok");
  EXPECT_EQ(fnv.size(), 16U);
  // Both the checksum and the count 5 are wrong, and the checksum is the one reported.
  EXPECT_EQ(verify(std::string(kUnidicSha256Checksum), "0", 5),
            "payload checksum mismatch: metadata has 0, recomputed " + sha);
  // The digest is right but its algorithm name is unknown, which is refused before the wrong count
  // is looked at. In the next case only the count is wrong, so that check is finally reached.
  EXPECT_EQ(verify("sha256-file-v1", sha, 5), "unsupported checksum algorithm \"sha256-file-v1\"");
  EXPECT_EQ(verify(std::string(kUnidicFnv1a64Checksum), fnv, 5), "entry count mismatch: metadata has 5, payload has 2");
}

}  // namespace
}  // namespace vokta
