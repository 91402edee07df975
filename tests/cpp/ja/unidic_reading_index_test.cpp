// The index from a payload record: check order, exact lookups and the width-folded retry.
#include "ja/unidic_reading_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "core/utf8.h"

namespace vokta {
namespace {

using Entries = std::vector<UnidicReadingIndexPayloadEntry>;

// Supplies schema version 1 and the exact payload type, so a record built here gets past the
// header checks and reaches the entries. Tests of the header overwrite one of these fields
// afterwards.
UnidicReadingIndexPayload payload_of(Entries entries) {
  return UnidicReadingIndexPayload{1, "vokta.unidic.reading-index.surface-readings", std::move(entries)};
}

// Turns success and failure alike into a string, so one table can hold both outcomes. The payload
// is taken by value and moved on, which leaves a const table row intact because it is copied at
// the call.
std::string load_error(UnidicReadingIndexPayload p) {
  auto index = UnidicReadingIndex::from_artifact_payload(std::move(p));
  return index ? "loaded" : display(index.error());
}

// The running number keeps the strings distinct: many(3) gives a0, a1, a2. A list of 257 therefore
// trips the count limit, and one of 256 loads without hitting the duplicate check.
std::vector<std::string> many(std::size_t n, const std::string& prefix = "a") {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

UnidicReadingIndex index_of(Entries entries) {
  auto index = UnidicReadingIndex::from_artifact_payload(payload_of(std::move(entries)));
  if (!index) ADD_FAILURE() << display(index.error());
  return std::move(*index);
}

std::vector<std::string> owned(const UnidicReadingIndex::Readings& views) {
  return views ? std::vector<std::string>(views->begin(), views->end()) : std::vector<std::string>{"<none>"};
}

TEST(UnidicReadingIndex, RecordChecksInOrder) {
  struct Case {
    UnidicReadingIndexPayload payload;
    const char* text;
  };
  // Three faults in one record: version, type and an empty surface. The expected text names the
  // version, which proves that it is checked first.
  auto wrong_schema = payload_of({{"", {}}});
  wrong_schema.schema_version = 2;
  wrong_schema.payload_type = "other";
  // Keeps the empty surface beside a type that differs only by a trailing space, so the type must
  // be compared exactly and before the entries.
  auto wrong_type = payload_of({{"", {}}});
  wrong_type.payload_type = "vokta.unidic.reading-index.surface-readings ";
  auto zh_type = payload_of({});
  zh_type.payload_type = "vokta.zh.reading-index.surface-readings";
  // One byte over the 16384 limit. Paired with 300 readings below, it shows that the surface's
  // length is checked before its reading count.
  const std::string big(16385, 'x');
  const Case cases[] = {
      {std::move(wrong_schema), "unsupported UniDic artifact payload schema version 2"},
      {std::move(wrong_type),
       "unsupported UniDic artifact payload type \"vokta.unidic.reading-index.surface-readings \""},
      {std::move(zh_type), "unsupported UniDic artifact payload type \"vokta.zh.reading-index.surface-readings\""},
      // Bounds before emptiness: an empty surface with too many readings reports the count.
      {payload_of({{"", many(257)}}), "UniDic artifact reading_count length/count 257 exceeds limit 256"},
      {payload_of({{big, many(300)}}), "UniDic artifact surface_bytes length/count 16385 exceeds limit 16384"},
      {payload_of({{"a", {"a"}}, {"b", {"b"}}, {"c", {"c"}}, {"", {}}}),
       "UniDic artifact payload entry 3 has an empty surface"},
      {payload_of({{"日", {}}}), "UniDic artifact payload surface \"日\" has no readings"},
      {payload_of({{"日", {"ひ", std::string(16385, 'a'), ""}}}),
       "UniDic artifact reading_bytes length/count 16385 exceeds limit 16384"},
      {payload_of({{"日", {"ひ", "", "ひ"}}}), "UniDic artifact payload surface \"日\" has an empty reading at index 1"},
      {payload_of({{"日", {"a", "b", "a"}}}), "UniDic artifact payload surface \"日\" has duplicate reading \"a\""},
      // The repeated entry's readings are checked before the repeat is found.
      {payload_of({{"日本", {"にほん"}}, {"日本", {"にっぽん", "にっぽん"}}}),
       "UniDic artifact payload surface \"日本\" has duplicate reading \"にっぽん\""},
      {payload_of({{"日本", {"にほん"}}, {"本", {"ほん"}}, {"日本", {"にっぽん"}}}),
       "UniDic artifact payload has duplicate surface \"日本\""},
      // Readings keep any form: case, width and spaces are not looked at.
      {payload_of({{"日", {"ひ", "ヒ", "HI", "hi", " hi", "ｈｉ"}}}), "loaded"},
      {payload_of({{std::string(16384, 'x'), many(256)}}), "loaded"},
      {payload_of({{"x", {std::string(16384, 'a')}}}), "loaded"},
      {payload_of({}), "loaded"},
  };
  for (const Case& c : cases) EXPECT_EQ(load_error(c.payload), c.text);
}

TEST(UnidicReadingIndex, EntryCountLimit) {
  // Before any entry is looked at: every entry here has an empty surface, which only a
  // count within the limit reaches.
  EXPECT_EQ(load_error(payload_of(Entries(3'000'001))),
            "UniDic artifact entry_count length/count 3000001 exceeds limit 3000000");
  // The limit itself is allowed: with one entry fewer the count passes, and the walk stops at
  // entry 0.
  EXPECT_EQ(load_error(payload_of(Entries(3'000'000))), "UniDic artifact payload entry 0 has an empty surface");
}

TEST(UnidicReadingIndex, ExactLookupMatchesWholeSurfaceBytes) {
  // The stored keys are chosen so that near misses are telling: 日 is a prefix of a key, 日本語
  // extends one, and ＡＢＣ would match ABC only by folding.
  const UnidicReadingIndex index = index_of({{"日本", {"にほん", "にっぽん"}}, {"ABC", {"えーびーしー"}}, {"Ａ", {"a"}}});
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"日本", {"にほん", "にっぽん"}},
      {"ABC", {"えーびーしー"}},
      {"Ａ", {"a"}},
      {"ＡＢＣ", {"<none>"}},
      {"abc", {"<none>"}},
      {"日", {"<none>"}},
      {"日本語", {"<none>"}},
      {"", {"<none>"}},
  };
  for (const auto& [surface, readings] : cases) {
    EXPECT_EQ(owned(*index.try_readings_exact(surface)), readings) << surface;
  }
  // Counts surfaces, not readings: the three entries hold four readings.
  EXPECT_EQ(index.entry_count(), 3U);
}

TEST(UnidicReadingIndex, WidthFoldedRetryAfterAMissOnly) {
  // XY is stored in both widths with different readings, so the result shows which key answered. Ａ
  // is stored only wide, so a lookup of A must miss.
  const UnidicReadingIndex index =
      index_of({{"ABC", {"abc"}}, {"ＸＹ", {"full"}}, {"XY", {"half"}}, {"a b", {"space"}}, {"Ａ", {"wide"}}});
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"ＡＢＣ", {"abc"}},         // folded retry
      {"ＡBＣ", {"abc"}},          // partly wide
      {"ＸＹ", {"full"}},          // a hit is never retried
      {"XY", {"half"}},
      {"a　b", {"space"}},         // ideographic space
      {"Ａ", {"wide"}},
      {"ABC", {"abc"}},
      {"ａｂｃ", {"<none>"}},      // folding keeps case
      {"A", {"<none>"}},           // nothing is folded the other way
      {"ＡＢＣ　", {"<none>"}},
      {"", {"<none>"}},
  };
  for (const auto& [surface, readings] : cases) EXPECT_EQ(owned(*index.try_readings(surface)), readings) << surface;

  // Both buffers are shared by the calls below. The exact form takes no folding buffer because it
  // never retries.
  std::vector<std::string_view> out;
  std::string folded;
  ASSERT_TRUE(*index.try_readings_into("ＡＢＣ", out, folded));
  EXPECT_EQ(out, std::vector<std::string_view>{"abc"});
  // Folds to lower-case xy, which is not stored, so the retry misses as well.
  EXPECT_FALSE(*index.try_readings_into("ｘｙ", out, folded));
  // The single expected reading also shows that nothing from the earlier lookup stays in the
  // output.
  ASSERT_TRUE(*index.try_readings_exact_into("XY", out));
  EXPECT_EQ(out, std::vector<std::string_view>{"half"});
  EXPECT_FALSE(*index.try_readings_exact_into("ＡＢＣ", out));
}

TEST(NormalizeAsciiWidth, FoldsFullWidthAsciiAndIdeographicSpace) {
  // An empty optional means that nothing needed folding, and it is distinct from an unchanged
  // copy. One foldable character is enough to get a string back, with the other characters kept.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"Ｈｅｌｌｏ　ｗｏｒｌｄ！", "Hello world!"},
      {"！", "!"},                 // U+FF01, the first
      {"～", "~"},                 // U+FF5E, the last
      {"＿｀", "_`"},              // U+FF3F and U+FF40, where the second byte changes
      {"日本ＡＢＣ語", "日本ABC語"},
      {"　", " "},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"｟", std::nullopt},         // U+FF5F
      {"ｦ", std::nullopt},         // U+FF66
      {"\xef\xbc\x80", std::nullopt},  // U+FF00, just before the range
      {"、。", std::nullopt},      // U+3001, U+3002
      {"𠀀", std::nullopt},
      {"ａ｟", "a｟"},
  };
  for (const auto& [text, folded] : cases) EXPECT_EQ(normalize_ascii_width(text), folded) << text;
}

// Against the definition, character by character, on random texts around the range.
TEST(NormalizeAsciiWidth, AgainstCharacterMap) {
  std::mt19937 rng(3);
  // Each edge of the folded ranges stands beside a neighbour that must stay: U+FF00 and U+FF01,
  // U+FF5E and U+FF5F, U+2FFF and U+3000.
  const Symbol pool[] = {'a', ' ', 0x3000, 0x3001, 0x2FFF, 0xFF00, 0xFF01, 0xFF3F, 0xFF40, 0xFF5E, 0xFF5F, 0xFFE0, 0x65E5, 0x1F600};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    std::string expected;
    bool changed = false;
    // Lengths run from 0 to 7, so empty texts occur too and must give no value.
    for (int n = static_cast<int>(rng() % 8); n > 0; --n) {
      const Symbol c = pool[rng() % std::size(pool)];
      append_utf8(c, text);
      Symbol mapped = c;
      // The full-width block lies at a fixed distance from ASCII: 0xFF01 - 0xFEE0 = 0x21, which is
      // '!'. The ideographic space is outside that block and needs its own case.
      if (c >= 0xFF01 && c <= 0xFF5E) mapped = c - 0xFEE0;
      if (c == 0x3000) mapped = ' ';
      changed |= mapped != c;
      append_utf8(mapped, expected);
    }
    EXPECT_EQ(normalize_ascii_width(text), changed ? std::optional<std::string>(expected) : std::nullopt) << text;
  }
}

// Random surfaces (BMP and beyond) checked against std::map, also after a move.
TEST(UnidicReadingIndex, LookupAgainstOrderedMap) {
  std::mt19937 rng(7);
  const Symbol alphabet[] = {'a', 'B', 0x65E5, 0x3072, 0x20000, 0xFF21};
  std::map<std::string, std::vector<std::string>> reference;
  Entries entries;
  // Counts accepted entries, so a repeated draw is simply drawn again. Repeats must be kept out
  // because the loader refuses duplicate surfaces.
  while (entries.size() < 3000) {
    std::string surface;
    // At least one symbol, since an empty surface would fail the load.
    for (int n = 1 + static_cast<int>(rng() % 10); n > 0; --n) append_utf8(alphabet[rng() % 6], surface);
    // One to four readings, distinct within a surface, such as r7x0 and r7x1. Different surfaces
    // may share them.
    std::vector<std::string> readings = many(1 + rng() % 4, "r" + std::to_string(rng() % 50) + "x");
    if (reference.emplace(surface, readings).second) entries.push_back({surface, readings});
  }
  UnidicReadingIndex loaded = index_of(entries);
  // The lookups below run on the moved-to index, so the loaded data must stay reachable after the
  // move.
  const UnidicReadingIndex index = std::move(loaded);
  // Reused across surfaces whose reading counts differ, so leftovers from a longer list would show
  // as a mismatch.
  std::vector<std::string_view> reused;
  for (const auto& [surface, readings] : reference) {
    EXPECT_EQ(owned(*index.try_readings_exact(surface)), readings);
    ASSERT_TRUE(*index.try_readings_exact_into(surface, reused));
    EXPECT_EQ(std::vector<std::string>(reused.begin(), reused.end()), readings);
    // The alphabet contains 'a', so the extended text may itself be a stored surface. Only when it
    // is not must the lookup miss.
    if (!reference.count(surface + "a")) {
      EXPECT_EQ(owned(*index.try_readings_exact(surface + "a")), owned(std::nullopt));
    }
  }
}

}  // namespace
}  // namespace vokta
