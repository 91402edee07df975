#include "core/utf8.h"

#include <gtest/gtest.h>

namespace vokta {
namespace {

TEST(Utf8, ValidationTexts) {
  struct Case {
    std::string bytes;
    std::string error;  // empty: valid
  };
  const Case cases[] = {
      {"", ""},
      {"abc\xe6\x97\xa5", ""},
      {"\xf0\x9f\x98\x80", ""},
      {"a\xff", "invalid utf-8 sequence of 1 bytes from index 1"},
      {"\xc0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"ab\xe6\x97", "incomplete utf-8 byte sequence from index 2"},
      {"\xe6\x97x", "invalid utf-8 sequence of 2 bytes from index 0"},
      {"\xed\xa0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xf0\x9f\x98x", "invalid utf-8 sequence of 3 bytes from index 0"},
      {"\xf4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"x\xf0", "incomplete utf-8 byte sequence from index 1"},
  };
  for (const auto& c : cases) {
    auto err = validate_utf8(c.bytes);
    EXPECT_EQ(err ? display(*err) : "", c.error) << c.bytes;
  }
}

TEST(Utf8, DecodeRoundTrip) {
  const std::string text = "a\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80";
  const auto symbols = to_symbols(text);
  ASSERT_EQ(symbols, (std::vector<Symbol>{'a', 0xE9, 0x65E5, 0x1F600}));
  EXPECT_EQ(char_count(text), 4u);
  std::string back;
  for (Symbol s : symbols) append_utf8(s, back);
  EXPECT_EQ(back, text);
}

}  // namespace
}  // namespace vokta
