/*
 * Tests UTF-8 validation, decoding, encoding and character counting. Error texts are fixed by hand
 * first; then random texts are run through the validator and a slow table-driven reference, which
 * must agree on where the first fault lies and how long it is. The same reference judges
 * validation in pieces, where state has to survive from one feed to the next until finish.
 * Decoding in turn serves as the measure for the fast character count.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace vokta {
namespace {

TEST(Utf8, ValidationTexts) {
  struct Case {
    std::string bytes;
    std::string error;  // empty: valid
  };
  // "Incomplete" means the input ended inside a sequence that was good so far; "invalid" means a
  // byte broke it, and the length counts the good bytes before that one, or 1 for a bad lead. In
  // E6 97 followed by x, two bytes fit, hence 2. ED A0 would begin a surrogate and F4 90 a value
  // above U+10FFFF, so each fails at its second byte with length 1.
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

// The well-formed byte sequences as a table of ranges per byte, each row the ranges of
// one sequence.
std::optional<Utf8Error> reference_validate(std::string_view bytes) {
  struct Row {
    int len;
    unsigned char lo[4], hi[4];
  };
  // The narrowed second bytes carry the special rules: after E0 and F0 they shut out overlong
  // forms, after ED surrogates, after F4 values above U+10FFFF. Entries past len stay zero and are
  // not read.
  static constexpr Row kRows[] = {
      {1, {0x00}, {0x7F}},
      {2, {0xC2, 0x80}, {0xDF, 0xBF}},
      {3, {0xE0, 0xA0, 0x80}, {0xE0, 0xBF, 0xBF}},
      {3, {0xE1, 0x80, 0x80}, {0xEC, 0xBF, 0xBF}},
      {3, {0xED, 0x80, 0x80}, {0xED, 0x9F, 0xBF}},
      {3, {0xEE, 0x80, 0x80}, {0xEF, 0xBF, 0xBF}},
      {4, {0xF0, 0x90, 0x80, 0x80}, {0xF0, 0xBF, 0xBF, 0xBF}},
      {4, {0xF1, 0x80, 0x80, 0x80}, {0xF3, 0xBF, 0xBF, 0xBF}},
      {4, {0xF4, 0x80, 0x80, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}},
  };
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  // At the top of each pass i stands at the start of a sequence and all before it is valid, so i
  // is the valid_up_to of any error found.
  for (std::size_t i = 0; i < bytes.size();) {
    const Row* row = nullptr;
    // The lead ranges do not overlap, so at most one row can match.
    for (const Row& r : kRows) {
      if (s[i] >= r.lo[0] && s[i] <= r.hi[0]) row = &r;
    }
    if (!row) return Utf8Error{i, 1};
    for (int k = 1; k < row->len; ++k) {
      // The end is tested before the byte is read. For "ab" E6 97 the third byte would be at index
      // 4, the size, which gives index 2 and no length.
      if (i + k >= bytes.size()) return Utf8Error{i, std::nullopt};
      if (s[i + k] < row->lo[k] || s[i + k] > row->hi[k]) return Utf8Error{i, static_cast<std::uint8_t>(k)};
    }
    i += row->len;
  }
  return std::nullopt;
}

TEST(Utf8, ValidationAgainstTableOfSequences) {
  std::mt19937 rng(9);
  // Several pieces lie on a boundary: U+D7FF just below the surrogates, U+0800 the first of three
  // bytes, U+10FFFF the last code point.
  const std::string pieces[] = {"a", "\xc3\xa9", "\xe3\x81\xb2", "\xe6\x97\xa5", "\xef\xbd\x9e", "\xed\x9f\xbf",
                                "\xe0\xa0\x80", "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf"};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = static_cast<int>(rng() % 6); n > 0; --n) {
      if (rng() % 3 == 0) {
        // Two of three stray bytes have the high bit set, so they often land as a wrong lead or
        // continuation.
        text += static_cast<char>(rng() % 3 ? 0x80 + rng() % 0x80 : rng() % 256);
      } else {
        text += pieces[rng() % std::size(pieces)];
      }
    }
    const auto got = validate_utf8(text);
    const auto expected = reference_validate(text);
    ASSERT_EQ(got.has_value(), expected.has_value()) << testing::PrintToString(text);
    if (got) {
      EXPECT_EQ(got->valid_up_to, expected->valid_up_to) << testing::PrintToString(text);
      EXPECT_EQ(got->error_len, expected->error_len) << testing::PrintToString(text);
    }
  }
}

// Texts with long ASCII stretches and faults anywhere, whole and cut into pieces at
// random points: each piece that is all ASCII is given by its count alone, as a caller
// that counts rather than spells out such bytes does.
TEST(Utf8, PiecesGiveTheResultOfTheWhole) {
  std::mt19937 rng(90);
  const std::string pieces[] = {"\xc3\xa9", "\xe3\x81\xb2", "\xed\x9f\xbf", "\xe0\xa0\x80", "\xf0\x9f\x98\x80",
                                "\xf4\x8f\xbf\xbf"};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = static_cast<int>(rng() % 8); n > 0; --n) {
      switch (rng() % 4) {
        case 0: text += std::string(rng() % 20, static_cast<char>('a' + rng() % 26)); break;
        case 1: text += static_cast<char>(rng() % 256); break;
        default: {
          const std::string& p = pieces[rng() % std::size(pieces)];
          // Dropping the last byte leaves a sequence open, so whatever is appended next, or the
          // end of the text, decides the kind of error.
          text += rng() % 4 ? p : p.substr(0, p.size() - 1);  // sometimes cut short
        }
      }
    }
    const auto expected = reference_validate(text);
    const auto whole = validate_utf8(text);
    Utf8PieceValidator v;
    for (std::size_t at = 0; at < text.size();) {
      // A length of 0 is drawn too: it feeds an empty piece and leaves the position where it was,
      // so the loop draws again.
      const std::size_t len = std::min<std::size_t>(text.size() - at, rng() % 6);
      // A copy of its own, so that no read before or past a piece finds the text's bytes.
      const std::string piece = text.substr(at, len);
      const bool ascii = std::all_of(piece.begin(), piece.end(), [](char c) { return (c & 0x80) == 0; });
      // Counted ASCII may arrive while a sequence is open. After E6 97, a count of three must
      // yield the same two-byte error as three letters would.
      if (ascii && rng() % 2) {
        v.feed_ascii(len);
      } else {
        v.feed(piece);
      }
      // Feeding goes on after a fault, so the validator has to keep the first one it met.
      at += len;
    }
    // A sequence cut off by the end of the text can only be told once no more pieces follow.
    const auto pieced = v.finish();
    for (const auto& got : {whole, pieced}) {
      ASSERT_EQ(got.has_value(), expected.has_value()) << testing::PrintToString(text);
      if (got) {
        EXPECT_EQ(got->valid_up_to, expected->valid_up_to) << testing::PrintToString(text);
        EXPECT_EQ(got->error_len, expected->error_len) << testing::PrintToString(text);
      }
    }
  }
}

TEST(Utf8, DecodeRoundTrip) {
  // One character of each encoded length, 1 to 4 bytes, so 10 bytes make 4 symbols.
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
  // Includes the largest code point of each encoded length: 0x7F, 0x7FF, 0xFFFF and 0x10FFFF.
  const Symbol kinds[] = {'a', 0x7F, 0xE9, 0x7FF, 0x65E5, 0xFFFF, 0x1F600, 0x10FFFF};
  // 2040 is 255 words of 8 bytes. The last character may overshoot a length by up to 3 bytes.
  for (const std::size_t length : {0, 1, 7, 8, 9, 100, 2039, 2040, 2041, 5000}) {
    std::string text;
    while (text.size() < length) append_utf8(kinds[rng() % 8], text);
    // The second condition keeps remove_prefix within the text: an empty text is tried at offset 0
    // only.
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
