#include "core/debug_str.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vokta {
namespace {

TEST(DebugStr, Strings) {
  struct Case {
    std::string text, debug;
  };
  // Only the double quote is escaped inside a string, so "it's" keeps its apostrophe. The text
  // with a NUL is built with an explicit length of 3, as a plain literal would end at the NUL and
  // leave just "a".
  const Case cases[] = {
      {"", R"("")"},
      {"abc", R"("abc")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"it's", R"("it's")"},
      {"\t\r\n", R"("\t\r\n")"},
      {std::string("a\0b", 3), R"("a\0b")"},
      {"\x01\x7f", R"("\u{1}\u{7f}")"},
      {"\xc2\x85\xc2\xa0", R"("\u{85}\u{a0}")"},                 // C1 control, no-break space (Zs)
      {"a b\xe3\x80\x80", R"("a b\u{3000}")"},                    // ideographic space (Zs)
      {"\xe2\x80\x8b\xe2\x80\xa8", R"("\u{200b}\u{2028}")"},      // Cf, Zl
      {"\xef\xbb\xbf", R"("\u{feff}")"},                          // byte-order mark (Cf)
      {"\xee\x80\x80", R"("\u{e000}")"},                          // private use (Co)
      {"e\xcc\x81", R"("e\u{301}")"},                             // combining accent after a letter
      {"\xcc\x81x", R"("\u{301}x")"},                             // and at the start
      {"\xe3\x81\x8b\xe3\x82\x99", R"("か\u{3099}")"},            // combining voiced mark
      {"Tone3", R"("Tone3")"},
      {"中文 にほんご カタカナ", R"("中文 にほんご カタカナ")"},
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},               // outside the BMP, printable
      {"\xf3\xa0\x80\x81", R"("\u{e0001}")"},                     // language tag (Cf)
  };
  for (const auto& c : cases) EXPECT_EQ(debug_str(c.text), c.debug) << c.debug;
}

TEST(DebugStr, SingleCharacters) {
  struct Case {
    Symbol c;
    std::string debug;
  };
  // The quote rule is reversed here: the apostrophe is escaped and the double quote is not.
  // Neighbouring code points can differ too: 0x3099 is a combining mark and is escaped, while
  // 0x30fb is printable and kept.
  const Case cases[] = {
      {'a', "'a'"},        {'\'', R"('\'')"},   {'"', R"('"')"},      {'\\', R"('\\')"},
      {'\n', R"('\n')"},   {0, R"('\0')"},      {0x301, R"('\u{301}')"}, {0x6f22, "'漢'"},
      {0x30f0, "'ヰ'"},    {0x200b, R"('\u{200b}')"},
      {'\t', R"('\t')"},   {'\r', R"('\r')"},   {0x7f, R"('\u{7f}')"},  {0x3000, R"('\u{3000}')"},
      {0x3099, R"('\u{3099}')"}, {0x30fb, "'・'"}, {0x3001, "'、'"}, {0x1f600, "'\xf0\x9f\x98\x80'"},
      {0xe0001, R"('\u{e0001}')"},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_char(c.c), c.debug) << c.debug;
}

TEST(DebugStr, ByteFields) {
  EXPECT_EQ(debug_bytes(std::vector<std::uint8_t>{}), "[]");
  EXPECT_EQ(debug_bytes(std::vector<std::uint8_t>{86, 79, 75}), "[86, 79, 75]");
  // Bytes print as unsigned decimal numbers, even those that are letters: 'V' gives 86 and 0xff
  // gives 255, not -1.
  const std::uint8_t magic[8] = {'V', 'O', 'K', 'T', 'A', 'Z', '0', 0xff};
  EXPECT_EQ(debug_bytes(magic), "[86, 79, 75, 84, 65, 90, 48, 255]");
}

}  // namespace
}  // namespace vokta
