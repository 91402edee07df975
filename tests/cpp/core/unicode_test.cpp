/*
 * Pins character classes and lowercasing to fixed answers. White space is swept over the whole
 * code point range, while printability and case mapping are probed at chosen characters where a
 * simple rule would go wrong. Texts are compared as UTF-8 bytes.
 */
#include "core/unicode.h"

#include <gtest/gtest.h>

namespace vokta {
namespace {

TEST(Unicode, WhiteSpaceIsExactlyThe25Characters) {
  const Symbol expected[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
                             0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F,
                             0x3000};
  // Collected in ascending order, so comparing with the sorted list catches both a missing
  // character and an extra one, such as U+200B.
  std::vector<Symbol> found;
  for (Symbol c = 0; c < 0x110000; ++c) {
    if (is_white_space(c)) found.push_back(c);
  }
  EXPECT_EQ(found, std::vector<Symbol>(std::begin(expected), std::end(expected)));
}

TEST(Unicode, Printable) {
  struct Case {
    Symbol c;
    bool printable;
  };
  // Of the spaces only U+0020 counts as printable here; U+00A0 and U+3000 do not. Surrogates,
  // private use and unassigned code points are refused, yet the combining mark U+0301 is
  // printable.
  const Case cases[] = {{'a', true},     {' ', true},     {0x7F, false},   {0x0A, false}, {0xA0, false},
                        {0x3000, false}, {0x200B, false}, {0x2028, false}, {0xE000, false}, {0xD800, false},
                        {0x65E5, true},  {0x3042, true},  {0x0378, false}, {0x1F600, true}, {0x0301, true}};
  for (const auto& c : cases) EXPECT_EQ(is_printable(c.c), c.printable) << std::hex << c.c;
  // U+0301 is printable and extends a grapheme, so neither answer can be derived from the other.
  EXPECT_TRUE(is_grapheme_extend(0x0301));
  EXPECT_TRUE(is_grapheme_extend(0x200C));
  EXPECT_FALSE(is_grapheme_extend('a'));
}

TEST(Unicode, Lowercase) {
  struct Case {
    std::string in, out;
  };
  // Σ depends on its neighbours: it takes the final form only with a letter before it and none
  // after it.
  const Case cases[] = {
      {"NI3 Hao3", "ni3 hao3"},
      {"\xc3\x80\xc3\x89", "\xc3\xa0\xc3\xa9"},               // ÀÉ → àé
      {"\xc4\xb0", "i\xcc\x87"},                              // İ → i + combining dot: one becomes two
      {"\xce\x9f\xce\x94\xce\x9f\xce\xa3", "\xce\xbf\xce\xb4\xce\xbf\xcf\x82"},  // ΟΔΟΣ → οδος (final sigma)
      {"\xce\xa3", "\xcf\x83"},                               // lone Σ is not final
      {"\xce\xa3\xce\x91", "\xcf\x83\xce\xb1"},               // ΣΑ
      {"A\xce\xa3.", "a\xcf\x82."},                           // final before punctuation
      {"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},  // 日本 unchanged
      {"\xef\xbc\xa1", "\xef\xbd\x81"},                       // fullwidth Ａ → ａ
      {"\xf0\x90\x90\x80", "\xf0\x90\x90\xa8"},               // Deseret, outside the BMP
  };
  for (const auto& c : cases) EXPECT_EQ(to_lowercase(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vokta
