/*
 * Checks the text rules of pinyin keys with tables of inputs and expected results. Dictionary
 * readings and typed text have separate normalizers, which differ in whether blanks go before or
 * after u and a colon are joined to v. The last test drives the step for a single character, which
 * works on an output string shared with earlier text.
 */
#include "zh/pinyin.h"

#include <gtest/gtest.h>

namespace vokta {
namespace {

TEST(Pinyin, NormalizeArtifactReading) {
  struct Case {
    std::string reading;
    bool tone_digits;
    std::string normal;
  };
  // Without tone digits, a run of 1 to 5 after a letter goes and other digits stay: a12 gives a,
  // a19 gives a9. Blanks go first, so in "x 3" the digit comes to follow the letter and is dropped
  // too.
  const Case cases[] = {
      {"Ni3 Hao3", true, "ni3hao3"},
      {"Ni3 Hao3", false, "nihao"},
      {"lu:4", true, "lv4"},
      {"lu:4", false, "lv"},
      {"L\u00dc4", true, "lv4"},
      {"LU:4", true, "lv4"},
      {"l\u00fc4", false, "lv"},
      {"u :", true, "u:"},  // the blank goes only after the joining
      {"uu::", true, "uv:"},
      {"a12", false, "a"},
      {"a19", false, "a9"},
      {"a0", false, "a0"},
      {"3a", false, "3a"},
      {"x 3", false, "x"},
      {"x\u30003", false, "x"},
      {"e1r2", false, "er"},
      {"ni3", true, "ni3"},
      {"\u0130", true, "i\u0307"},             // one character lowers to two
      {"\u039f\u03a3", true, "\u03bf\u03c2"},  // final sigma
      {"\u03a3\u039f", true, "\u03c3\u03bf"},
      {"a\u00a0b\u2028c\u0085d", true, "abcd"},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalize_artifact_reading(c.reading, c.tone_digits), c.normal) << c.reading << " " << c.tone_digits;
  }
}

TEST(Pinyin, StripNoToneDigits) {
  // Blanks stay here, so the 3 in "x 3" follows no letter and is kept. In a61 the 6 shields the 1,
  // and é doesn't count as a letter.
  const std::pair<std::string, std::string> cases[] = {
      {"x 3", "x 3"}, {"ni3hao3", "nihao"},   {"a12b3", "ab"}, {"a16", "a6"}, {"a61", "a61"},
      {"1a", "1a"},   {"\u00e91", "\u00e91"}, {"Z5", "Z"},     {"", ""},
  };
  for (const auto& [text, stripped] : cases) EXPECT_EQ(strip_no_tone_digits(text), stripped) << text;
}

TEST(Pinyin, DirectInput) {
  struct Case {
    std::string text;
    bool typed;
    std::string normal;  // only when typed
  };
  const Case cases[] = {
      {"", false, ""},
      {" \t\u3000", true, ""},
      {"Ni3 Hao3", true, "ni3hao3"},
      {"Ni3\uff0chao3", true, "ni3\uff0chao3"},
      {"LU:4", true, "lv4"},
      {"lu :4", true, "lv4"},  // typed text drops blanks before joining
      {"ni3\u3000hao3", true, "ni3hao3"},
      {"\x01~!{}", true, "\x01~!{}"},
      {"\u00b7\u2026\u30fb\uff65", true, "\u00b7\u2026\u30fb\uff65"},
      {"\u00c9", false, ""},
      {"ni\u4f60", false, ""},
      {"l\u00fc", false, ""},
      {"\u00e9", false, ""},
      {"\U0001F600", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(can_build_direct_pinyin_input(c.text), c.typed) << c.text;
    if (c.typed) {
      EXPECT_EQ(normalize_direct_pinyin_input(c.text), c.normal) << c.text;
    }
  }
  // Non-ASCII letters keep their case: only ASCII is lowered.
  EXPECT_EQ(normalize_direct_pinyin_input("\u00c9A"), "\u00c9a");
}

// The last argument is where the current run begins in the output. With begin 1, the u of "u" at
// index 0 belongs to earlier text and stays, while the u of "xu" at index 1 joins into v.
TEST(Pinyin, DirectStepNeverJoinsAcrossBegin) {
  std::string out = "u";
  EXPECT_EQ(append_direct_pinyin_char(':', out, 1), DirectPinyinStep::Appended);
  EXPECT_EQ(out, "u:");
  out = "xu";
  EXPECT_EQ(append_direct_pinyin_char(':', out, 1), DirectPinyinStep::JoinedWithU);
  EXPECT_EQ(out, "xv");
  EXPECT_EQ(append_direct_pinyin_char(0x3000, out, 1), DirectPinyinStep::Removed);
}

}  // namespace
}  // namespace vokta
