// The span readings of the Japanese partial alignments against
// unidic_or_direct_romaji_paths of each span's text, and the alignments through them
// against their plain forms.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/reading_alignment.h"
#include "ja/ja_lattice_error.h"
#include "ja/unidic_romaji_readings.h"
#include "tests/cpp/core/plain_alignments.h"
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

TEST(UnidicSpanReadings, EverySpanReadsAsItsOwnText) {
  std::mt19937 rng(61);
  const std::uint64_t widths[] = {1, 2, 3, 5, kMax};
  for (int round = 0; round < 300; ++round) {
    const std::string text = text_samples::random_text(rng, 10, kAlphabet);
    const DictionaryOptions& options = kOptionSets[round % std::size(kOptionSets)];
    const std::uint64_t width = widths[(round / 3) % std::size(widths)];
    span_reader_check::expect_reads_like(
        text, width, rng, [&] { return partial_span_readings(names_index(), text, options, width); },
        [&](std::string_view span) { return unidic_or_direct_romaji_paths(span, names_index(), options); });
  }
}

// The empty span reads as the empty text: the one empty reading.
TEST(UnidicSpanReadings, TheEmptySpan) {
  const DictionaryOptions options{8, 16, false, std::nullopt};
  UnidicSpanReadings reader(names_index(), "\u65e5", options, 0);
  const auto read = reader.read(Span{});
  ASSERT_TRUE(read);
  EXPECT_EQ(span_reader_check::spelled(**read), std::vector<std::string>{""});
}

// The alignments with the reader skip the spans the Japanese class skips, and agree with
// the plain forms, which read every span anew.
bool skipped(const JaLatticeError& e) { return e.kind == JaLatticeErrorKind::UnsupportedCharacter; }

struct SkippingReader {
  UnidicSpanReadings readings;
  Result<const ReadingList*, Refusal> operator()(const Span& span) {
    auto read = readings.read(span);
    if (read) return *read;
    if (skipped(read.error())) return static_cast<const ReadingList*>(nullptr);
    return Err{refusal_of(read.error())};
  }
};

struct PlainSpans {
  DictionaryOptions options;
  Result<std::optional<PathSet>, Refusal> operator()(std::string_view span) const {
    auto paths = unidic_or_direct_romaji_paths(span, names_index(), options);
    if (paths) return std::optional<PathSet>(std::move(*paths));
    if (skipped(paths.error())) return std::optional<PathSet>();
    return Err{refusal_of(paths.error())};
  }
};

TEST(UnidicSpanReadings, AlignmentsAgreeWithThePlainForms) {
  std::mt19937 rng(67);
  const std::optional<std::uint64_t> counts[] = {std::nullopt, 0, 2, kMax};
  const std::optional<double> fractions[] = {std::nullopt, 0.0, 0.5, 1.0, 2.0};
  int measured = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string query = text_samples::random_text(rng, 3, kAlphabet);
    const std::string text = text_samples::random_text(rng, 14, kAlphabet);
    const DictionaryOptions& options = kOptionSets[round % 4];
    auto query_paths = unidic_or_direct_romaji_paths(query, names_index(), options);
    if (!query_paths) continue;
    ++measured;
    const std::uint64_t width = effective_partial_span_limit(query, std::vector<std::uint64_t>{0, 1, 3, kMax}[round % 4],
                                                             *query_paths);
    const auto count = counts[(round / 4) % std::size(counts)];
    const auto fraction = fractions[(round / 4) % std::size(fractions)];
    const PlainSpans plain_spans{options};
    SkippingReader distance_spans{UnidicSpanReadings(names_index(), text, options, width)};
    EXPECT_EQ(plain::outcome(reading_partial_distance_alignment(query, text, width, count, *query_paths, distance_spans)),
              plain::outcome(
                  plain::reading_partial_distance_alignment(query, text, width, count, *query_paths, plain_spans)))
        << query << " / " << text << " / " << width;
    SkippingReader ratio_spans{UnidicSpanReadings(names_index(), text, options, width)};
    EXPECT_EQ(plain::outcome(reading_partial_ratio_alignment(query, text, width, fraction, *query_paths, ratio_spans)),
              plain::outcome(
                  plain::reading_partial_ratio_alignment(query, text, width, fraction, *query_paths, plain_spans)))
        << query << " / " << text << " / " << width;
  }
  EXPECT_GT(measured, 100);
}

}  // namespace
}  // namespace vokta
