// The index from a payload record: check order, lookups, export and checksum.
#include "zh/cedict_reading_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "core/utf8.h"
#include "zh/canonical.h"

namespace vokta {
namespace {

using Entries = std::vector<ZhReadingIndexPayloadEntry>;

// Fills in a supported schema version and payload type, so that a case has to spell out only the
// part it is about.
ZhReadingIndexPayload payload_of(Entries entries, std::string view = "tone3") {
  return ZhReadingIndexPayload{1, "vokta.zh.reading-index.surface-readings", std::move(view), std::move(entries)};
}

std::string load_error(ZhReadingIndexPayload p) {
  auto index = CedictReadingIndex::from_artifact_payload(std::move(p));
  return index ? "loaded" : display(index.error());
}

// The running number keeps the strings distinct, so a long list does not trip the duplicate check:
// many(3) gives a0, a1, a2.
std::vector<std::string> many(std::size_t n, const std::string& prefix = "a") {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

// Many records break several rules at once, and the expected text shows which check comes first.
// An over-long surface is reported before too many readings, and too many readings before an empty
// surface. Readings are judged one after another: hao4, hao3, hao3, hao4 reports hao3, whose
// repeat at index 2 comes before that of hao4 at index 3. An entry's readings are judged before
// its surface is compared with earlier ones.
TEST(CedictReadingIndex, RecordChecksInOrder) {
  // One byte over the surface limit of 16384.
  const std::string big_surface(16385, 'x');
  struct Case {
    ZhReadingIndexPayload payload;
    const char* text;
  };
  // Schema version, type and view are all wrong here; the version is the one reported.
  auto wrong_schema = payload_of({}, "Tone3");
  wrong_schema.schema_version = 2;
  wrong_schema.payload_type = "other";
  auto wrong_type = payload_of({}, "Tone3");
  // The trailing space is enough to make the type unsupported, so the name is matched exactly.
  wrong_type.payload_type = "vokta.zh.reading-index.surface-readings ";
  const Case cases[] = {
      {std::move(wrong_schema), "unsupported zh artifact payload schema version 2"},
      {std::move(wrong_type), "unsupported zh artifact payload type \"vokta.zh.reading-index.surface-readings \""},
      {payload_of({}, "Tone3"), "unsupported zh artifact pinyin view \"Tone3\""},
      {payload_of({{"", many(300)}}), "zh artifact reading_count length/count 300 exceeds limit 256"},
      {payload_of({{big_surface, many(300)}}), "zh artifact surface_bytes length/count 16385 exceeds limit 16384"},
      {payload_of({{"a", {"a"}}, {"", {}}}), "zh artifact payload entry 1 has an empty surface"},
      {payload_of({{"好", {}}}), "zh artifact payload surface \"好\" has no readings"},
      {payload_of({{"好", {"hao3", std::string(16385, 'a'), ""}}}),
       "zh artifact reading_bytes length/count 16385 exceeds limit 16384"},
      {payload_of({{"好", {"hao3", "", "Hao3"}}}),
       "zh artifact payload surface \"好\" has an empty reading at index 1"},
      {payload_of({{"好", {"hao3", "Hao3", "hao3"}}}),
       "zh artifact payload surface \"好\" has non-normalized reading \"Hao3\"; expected \"hao3\""},
      {payload_of({{"好", {"hao3", "hao4", "hao3", "Hao3"}}}),
       "zh artifact payload surface \"好\" has duplicate reading \"hao3\""},
      {payload_of({{"好", {"hao4", "hao3", "hao3", "hao4"}}}),
       "zh artifact payload surface \"好\" has duplicate reading \"hao3\""},
      {payload_of({{"你", {"ni3"}}}, "no-tone"),
       "zh artifact payload surface \"你\" has non-normalized reading \"ni3\"; expected \"ni\""},
      {payload_of({{"你", {"ni3"}}, {"你", {"ni2", "ni2"}}}),
       "zh artifact payload surface \"你\" has duplicate reading \"ni2\""},
      {payload_of({{"你", {"ni3"}}, {"好", {"hao3"}}, {"你", {"ni2"}}}),
       "zh artifact payload has duplicate surface \"你\""},
      {payload_of({{"你", {"ni3"}}, {"好", {"ni3"}}}), "loaded"},
      {payload_of({{std::string(16384, 'x'), many(256)}}), "loaded"},
      {payload_of({{"x", {std::string(16384, 'a')}}}), "loaded"},
  };
  // The cases are const, so each payload is copied into load_error, which then moves its own copy
  // into the loader.
  for (const Case& c : cases) EXPECT_EQ(load_error(c.payload), c.text);
}

TEST(CedictReadingIndex, EntryCountLimit) {
  // These entries have neither surface nor readings, so the count must be checked before any entry
  // is looked at; otherwise entry 0 would be reported for its empty surface.
  auto p = payload_of(Entries(2'000'001));
  EXPECT_EQ(load_error(std::move(p)), "zh artifact entry_count length/count 2000001 exceeds limit 2000000");
}

TEST(CedictReadingIndex, ViewNames) {
  // Each pair holds the accepted spelling and the name the index reports: notone and normal both
  // come back as no-tone.
  const std::pair<const char*, const char*> cases[] = {
      {"tone3", "tone3"}, {"no-tone", "no-tone"}, {"notone", "no-tone"}, {"normal", "no-tone"}};
  for (const auto& [given, name] : cases) {
    // The reading carries no tone digit, so the same entry loads under every one of these views.
    auto index = CedictReadingIndex::from_artifact_payload(payload_of({{"你", {"ni"}}}, given));
    ASSERT_TRUE(index) << given;
    EXPECT_EQ(index->view_name(), name);
    EXPECT_EQ(index->tone_digits(), std::string_view(given) == "tone3");
    EXPECT_EQ(index->artifact_payload().pinyin_view, name);
  }
}

std::vector<std::string> owned(const std::optional<std::vector<std::string_view>>& views) {
  return views ? std::vector<std::string>(views->begin(), views->end()) : std::vector<std::string>{"<none>"};
}

TEST(CedictReadingIndex, LookupMatchesWholeSurfaceBytes) {
  // The second surface is a full-width A. The lookups for ASCII A and full-width small a must both
  // miss, so neither width nor case is folded, and 你 misses although it begins a stored surface.
  auto index =
      CedictReadingIndex::from_artifact_payload(payload_of({{"你好", {"ni3hao3", "ni2hao3"}}, {"Ａ", {"a1"}}}));
  ASSERT_TRUE(index);
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"你好", {"ni3hao3", "ni2hao3"}},
      {"Ａ", {"a1"}},
      {"A", {"<none>"}},
      {"ａ", {"<none>"}},
      {"你", {"<none>"}},
      {"", {"<none>"}},
  };
  // The star unwraps the outer result; the optional inside tells whether the surface was found.
  for (const auto& [surface, readings] : cases) EXPECT_EQ(owned(*index->try_readings(surface)), readings) << surface;
  EXPECT_EQ(index->entry_count(), 2U);

  auto empty = CedictReadingIndex::from_artifact_payload(payload_of({}));
  ASSERT_TRUE(empty);
  EXPECT_EQ(owned(*empty->try_readings("")), std::vector<std::string>{"<none>"});
  EXPECT_EQ(empty->entry_count(), 0U);
}

// Random surfaces (BMP and beyond) checked against std::map, also after growth and a move.
TEST(CedictReadingIndex, LookupAgainstOrderedMap) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(7);
  const Symbol alphabet[] = {'a', 'b', 0x4F60, 0x597D, 0x20000, 0x1F600};
  std::map<std::string, std::vector<std::string>> reference;
  Entries entries;
  // Counts accepted entries, not attempts, so repeated random surfaces just cause further rounds.
  while (entries.size() < 3000) {
    std::string surface;
    for (int n = 1 + static_cast<int>(rng() % 12); n > 0; --n) append_utf8(alphabet[rng() % 6], surface);
    std::vector<std::string> readings = many(1 + rng() % 4, "r" + std::to_string(rng() % 50) + "x");
    // Only a surface new to the reference goes into the payload, since a repeated one would make
    // the load fail.
    if (reference.emplace(surface, readings).second) entries.push_back({surface, readings});
  }
  auto loaded = CedictReadingIndex::from_artifact_payload(payload_of(entries));
  ASSERT_TRUE(loaded);
  // The lookups below run on the moved-to index, so nothing inside it may still depend on the
  // object it came from.
  const CedictReadingIndex index = std::move(*loaded);
  // Shared by all lookups on purpose: if try_readings_into added to the vector instead of
  // replacing its contents, the comparison would fail from the second surface on.
  std::vector<std::string_view> reused;
  for (const auto& [surface, readings] : reference) {
    EXPECT_EQ(owned(*index.try_readings(surface)), readings);
    ASSERT_TRUE(*index.try_readings_into(surface, reused));
    EXPECT_EQ(std::vector<std::string>(reused.begin(), reused.end()), readings);
    // The alphabet contains a, so the longer string may itself be a stored surface; only absent
    // ones are expected to miss.
    if (!reference.count(surface + "a")) {
      EXPECT_EQ(owned(*index.try_readings(surface + "a")), owned(std::nullopt));
    }
  }
  const ZhReadingIndexPayload exported = index.artifact_payload();
  ASSERT_EQ(exported.entries.size(), reference.size());
  // std::map walks its strings in byte order, which is the order the export has to follow.
  auto it = reference.begin();
  for (const auto& e : exported.entries) {
    EXPECT_EQ(e.surface, it->first);
    EXPECT_EQ(e.readings, it->second);
    ++it;
  }
}

TEST(CedictReadingIndex, ExportSortsByBytesKeepingReadingOrder) {
  // The surfaces are given out of order, and the readings of ab are deliberately not alphabetical.
  auto index = CedictReadingIndex::from_artifact_payload(
      payload_of({{"好", {"hao"}}, {"ab", {"b", "a"}}, {"a", {"a"}}, {"\x7f", {"x"}}}, "notone"));
  ASSERT_TRUE(index);
  const ZhReadingIndexPayload p = index->artifact_payload();
  EXPECT_EQ(p.schema_version, 1U);
  EXPECT_EQ(p.payload_type, "vokta.zh.reading-index.surface-readings");
  EXPECT_EQ(p.pinyin_view, "no-tone");
  std::vector<std::string> surfaces;
  for (const auto& e : p.entries) surfaces.push_back(e.surface);
  // \x7f is the last ASCII byte and 好 starts with a byte above it, so 好 comes last.
  EXPECT_EQ(surfaces, (std::vector<std::string>{"a", "ab", "\x7f", "好"}));
  // Entry 1 is ab after sorting; its readings keep the order they were given in.
  EXPECT_EQ(p.entries[1].readings, (std::vector<std::string>{"b", "a"}));
}

// The stream computed by hand, its SHA-256 by an independent tool.
TEST(CedictReadingIndex, ChecksumKnownAnswer) {
  auto index = CedictReadingIndex::from_artifact_payload(payload_of({{"你好", {"ni3hao3"}}, {"a", {"a1", "a2"}}}));
  ASSERT_TRUE(index);
  EXPECT_EQ(index->artifact_payload_checksum_for_algorithm("sha256-canonical-v1"),
            "aae9f868fb1584403a29ed68d395c639aa4a754014bd3d6af8ca87ec79d9aa37");
  // An algorithm name that differs only in case is unknown too, and an unknown name gives no
  // checksum instead of an error.
  for (const char* other : {"SHA256-canonical-v1", "fnv1a64-canonical-v1", "sha256-file-v1", ""}) {
    EXPECT_EQ(index->artifact_payload_checksum_for_algorithm(other), std::nullopt) << other;
  }
  auto no_tone = CedictReadingIndex::from_artifact_payload(payload_of({{"a", {"a"}}}, "normal"));
  ASSERT_TRUE(no_tone);
  EXPECT_EQ(no_tone->artifact_payload_checksum_for_algorithm("sha256-canonical-v1"),
            "1cb9d64795dc3e8971149b06f40b94304d7e6f6ffc2ccd5d7517d18bf83f4d83");
}

TEST(ZhCanonicalStream, Header) {
  std::string stream = zh_canonical_stream_start("tone3");
  const std::string_view readings[] = {"ni3hao3"};
  push_canonical_entry(stream, "你好", readings);
  // The lengths count bytes, not characters: 你好 is two characters but S6, and ni3hao3 is r7. R1 is
  // the number of readings. The start alone takes 43 + 3 + 6 = 52 bytes, for the type line, V5 and
  // tone3 with their line ends.
  EXPECT_EQ(stream, "vokta.zh.reading-index.surface-readings/v1\nV5\ntone3\nS6\n你好\nR1\nr7\nni3hao3\n");
}

}  // namespace
}  // namespace vokta
