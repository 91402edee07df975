#include "core/utf8.h"

#include <gtest/gtest.h>

#include <random>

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

// The word-at-a-time count against decoding, on texts whose lengths cross the word and
// the 255-word lane limit, at every offset into the buffer.
TEST(Utf8, CharCountMatchesDecoding) {
  std::mt19937 rng(5);
  const Symbol kinds[] = {'a', 0x7F, 0xE9, 0x7FF, 0x65E5, 0xFFFF, 0x1F600, 0x10FFFF};
  for (const std::size_t length : {0, 1, 7, 8, 9, 100, 2039, 2040, 2041, 5000}) {
    std::string text;
    while (text.size() < length) append_utf8(kinds[rng() % 8], text);
    for (std::size_t from = 0; from < 4 && from <= text.size(); ++from) {
      std::string_view view(text);
      view.remove_prefix(from);
      while (!view.empty() && (static_cast<unsigned char>(view.front()) & 0xC0) == 0x80) view.remove_prefix(1);
      EXPECT_EQ(char_count(view), to_symbols(view).size()) << length << " from " << from;
    }
  }
}

}  // namespace
}  // namespace vokta
