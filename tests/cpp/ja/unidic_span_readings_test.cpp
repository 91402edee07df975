// The span readings of the Japanese partial alignments against
// unidic_or_direct_romaji_paths of each span's text, and the alignments through them
// against their plain forms.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "ja/ja_lattice_error.h"
#include "ja/unidic_romaji_readings.h"
#include "tests/cpp/core/random_text.h"
#include "tests/cpp/core/span_reader_check.h"
#include "tests/cpp/ja/unidic_test_index.h"

namespace vokta {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

const UnidicReadingIndex& names_index() {
  static const UnidicReadingIndex index = unidic_index({
      {"日", {"ひ", "に"}},
      {"本", {"ほ", "もと"}},
      {"日本", {"にほん"}},
      {"OK", {"おけ", "おっけ"}},
      {"か", {"か"}},
      {"K", {"けー"}},
      {"ab", {"あぶ"}},
      {"山田", {"やまだ"}},
      {"田", {"た", "だ"}},
      {"山", {"やま", "さん"}},
  });
  return index;
}

// Kanji that are surfaces or part of one, kana (one without spellings, small ones that
// join the kana before them), ASCII and full-width letters, a digit, a blank and a
// character that nothing reads.
const std::vector<Symbol> kAlphabet = {0x65E5, 0x672C, 0x5C71, 0x7530, 0x304B, 0x3083, 0x3063, 0x3093,
                                       0x3090, 'O',    'K',    'a',    'b',    0xFF2F, '1',    ' ',
                                       0x6F22};

const DictionaryOptions kOptionSets[] = {
    {8, 1024, false, std::nullopt}, {8, 3, false, std::nullopt}, {2, 1024, true, std::nullopt},
    {8, 16, false, 1},              {0, 16, false, std::nullopt}, {8, 0, false, std::nullopt},
    {300, 16, false, std::nullopt}, {1, 2, true, 2},
};

// The language as the Japanese class reads it, spans skipped as the class skips them.
const span_reader_check::Language kJapanese{
    [](std::string_view text, const DictionaryOptions& options) {
      return unidic_or_direct_romaji_paths(text, names_index(), options);
    },
    [](std::string_view text, const DictionaryOptions& options, std::uint64_t width) {
      return partial_span_readings(names_index(), text, options, width);
    },
    [](const JaLatticeError& e) { return e.kind == JaLatticeErrorKind::UnsupportedCharacter; }, true};

TEST(UnidicSpanReadings, EverySpanReadsAsItsOwnText) {
  std::mt19937 rng(61);
  span_reader_check::expect_every_span_reads_like(rng, kAlphabet, kOptionSets, kJapanese, 10);
}

// The empty span reads as the empty text: the one empty reading.
TEST(UnidicSpanReadings, TheEmptySpan) {
  const DictionaryOptions options{8, 16, false, std::nullopt};
  UnidicSpanReadings reader(names_index(), "\u65e5", options, 0);
  const auto read = reader.read(Span{});
  ASSERT_TRUE(read);
  EXPECT_EQ(span_reader_check::spelled(**read), std::vector<std::string>{""});
}

// The alignments through the reader.
TEST(UnidicSpanReadings, AlignmentsAgreeWithThePlainForms) {
  std::mt19937 rng(67);
  span_reader_check::expect_alignments_like_plain(rng, kAlphabet, std::span(kOptionSets).first(4), kJapanese);
}

}  // namespace
}  // namespace vokta
