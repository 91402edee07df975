/*
 * Takes apart what the payload writers produce and compares it with the entries that went in. For
 * the indexed form, the header fields are decoded by hand, the FST gives each surface an offset
 * into the readings section, and the record at that offset is decoded back to strings. The YAML
 * form is compared as whole text, after its quoting has been checked alone. Input that cannot be
 * written, such as a repeated surface or broken UTF-8, must throw.
 */
#include "tests/support/payload_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "reading_index/fst_map.h"

namespace vokta {
namespace {

// Reads a little-endian number by starting at its highest byte: 07 00 00 00 with width 4 gives 7.
// The width may be at most 8, and pos + width must stay within b.
std::uint64_t le(const std::vector<std::uint8_t>& b, std::size_t pos, unsigned width) {
  std::uint64_t v = 0;
  for (unsigned i = width; i-- > 0;) v = (v << 8) | b[pos + i];
  return v;
}

// A record is a 4-byte count, then for each reading a 4-byte length and its bytes. For x and y
// that is 4 + 2 * (4 + 1) = 14 bytes.
std::vector<std::string> record_at(const std::vector<std::uint8_t>& b, std::size_t pos) {
  std::vector<std::string> readings(le(b, pos, 4));
  pos += 4;
  for (auto& r : readings) {
    const std::size_t len = le(b, pos, 4);
    r.assign(b.begin() + static_cast<std::ptrdiff_t>(pos + 4), b.begin() + static_cast<std::ptrdiff_t>(pos + 4 + len));
    pos += 4 + len;
  }
  return readings;
}

TEST(PayloadWriter, IndexedPayloadsReadBack) {
  // "b" and "a" have equal readings, so sharing has something to merge, and "c" has none, which
  // still takes a record of 4 bytes for the count.
  const std::vector<PayloadEntry> entries = {
      {"\xe4\xbd\xa0\xe5\xa5\xbd", {"ni3hao3"}}, {"b", {"x", "y"}}, {"a", {"x", "y"}}, {"c", {}}};
  for (const auto language : {IndexedLanguage::Chinese, IndexedLanguage::Japanese}) {
    for (const bool share : {false, true}) {
      const auto bytes = write_indexed_payload(entries, {language, 2, 7, share});
      EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8),
                language == IndexedLanguage::Chinese ? "VOKTAZ01" : "VOKTAI01");
      EXPECT_EQ(le(bytes, 8, 4), 1u);
      EXPECT_EQ(le(bytes, 12, 4), 7u);
      EXPECT_EQ(le(bytes, 16, 8), 4u);
      // The header ends at byte 40. The FST follows it, and the readings section follows the FST.
      const std::size_t fst_len = le(bytes, 24, 8), readings_len = le(bytes, 32, 8);
      ASSERT_EQ(bytes.size(), 40 + fst_len + readings_len);
      // Records of 15, 14 (twice unless shared) and 4 bytes.
      EXPECT_EQ(readings_len, share ? 33u : 47u);
      auto fst = FstMap::open(std::vector<std::uint8_t>(bytes.begin() + 40, bytes.begin() + 40 + fst_len));
      ASSERT_TRUE(fst.ok());
      EXPECT_EQ(fst->version(), 2u);
      std::vector<PayloadEntry> back;
      FstStream s = fst->stream();
      // The loop ends at the end of the stream and on an error alike; the size check after it
      // tells the two apart.
      for (auto e = s.next(); e.ok() && *e; e = s.next()) {
        // Values count from the start of the readings section, hence 40 + fst_len is added.
        back.push_back({std::string((*e)->key), record_at(bytes, 40 + fst_len + (*e)->value)});
      }
      ASSERT_EQ(back.size(), 4u);
      for (std::size_t i = 0; i < back.size(); ++i) {
        const std::size_t from[] = {2, 1, 3, 0};  // the entries sorted by surface
        EXPECT_EQ(back[i].surface, entries[from[i]].surface);
        EXPECT_EQ(back[i].readings, entries[from[i]].readings);
      }
      // Shared records show as equal offsets; without sharing the two surfaces point to separate
      // copies.
      EXPECT_EQ(fst->get("a") == fst->get("b"), share);
    }
  }
  EXPECT_THROW(write_indexed_payload({{"a", {"x"}}, {"a", {"y"}}}, {}), std::invalid_argument);
}

TEST(PayloadWriter, YamlQuoting) {
  // The expected tab is a literal one, while the newline and other control characters become
  // two-digit hex escapes. U+2028 and U+FEFF take the four-digit form, and kanji and emoji stay as
  // they are.
  const std::pair<std::string, std::string> cases[] = {
      {"", R"("")"},
      {"ni3 hao3", R"("ni3 hao3")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"tab\tline\n\x01\x7f", R"("tab	line\x0A\x01\x7F")"},
      {"\xc2\x85\xe2\x80\xa8\xef\xbb\xbf", R"("\x85\u2028\uFEFF")"},
      {"\xe6\x97\xa5\xf0\x9f\x98\x80", "\"\xe6\x97\xa5\xf0\x9f\x98\x80\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(yaml_quote(text), quoted) << text;
  // The byte 0xFF cannot occur in UTF-8.
  EXPECT_THROW(yaml_quote("\xff"), std::invalid_argument);
}

TEST(PayloadWriter, YamlPayloads) {
  // Unlike the indexed form, YAML keeps the entries in the order given, so "b" stays first.
  const std::vector<PayloadEntry> entries = {{"b", {"ba3", "pa1"}}, {"a", {}}};
  EXPECT_EQ(write_yaml_payload(entries, "tone3"),
            "schema_version: 1\n"
            "payload_type: \"vokta.zh.reading-index.surface-readings\"\n"
            "pinyin_view: \"tone3\"\n"
            "entries:\n"
            "- surface: \"b\"\n  readings: [\"ba3\", \"pa1\"]\n"
            "- surface: \"a\"\n  readings: []\n");
  // Without a pinyin view the payload type changes and the pinyin_view line is left out. No
  // entries give an inline empty list.
  EXPECT_EQ(write_yaml_payload({}, std::nullopt),
            "schema_version: 1\n"
            "payload_type: \"vokta.unidic.reading-index.surface-readings\"\n"
            "entries: []\n");
}

}  // namespace
}  // namespace vokta
