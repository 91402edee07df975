// The dictionary partial alignments over the real pinyin producers, against their plain
// forms: spans read by zh_or_direct_pinyin_paths from an index written by the test
// writer, a span without readings skipped as the Chinese dictionary class skips it; and
// the span readings of the Chinese class against zh_or_direct_pinyin_paths of each span.
#include "core/reading_alignment.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "tests/cpp/core/plain_alignments.h"
#include "tests/cpp/core/random_text.h"
#include "tests/cpp/core/span_reader_check.h"
#include "tests/support/payload_writer.h"
#include "zh/pinyin_readings.h"

namespace vokta {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

const CedictReadingIndex& names_index() {
  static const CedictReadingIndex index = [] {
    const std::vector<PayloadEntry> entries = {
        {"\u738b", {"wang2"}},           {"\u597d", {"hao3", "hao4"}},  {"\u4e2d", {"zhong1", "zhong4"}},
        {"\u4f55", {"he2", "he4"}},      {"\u4e3d", {"li4", "li2"}},    {"\u674e", {"li3"}},
        {"\u4f60", {"ni3"}},             {"\u4f60\u597d", {"ni3hao3"}}, {"\u56fd", {"guo2"}},
        {"\u4e2d\u56fd", {"zhong1guo2"}}, {"u", {"you1"}},               {"a1", {"a1"}},
    };
    auto built = CedictReadingIndex::from_indexed_owned_bytes(write_indexed_payload(entries, {}));
    if (!built) ADD_FAILURE() << display(built.error());
    return std::move(built).value();
  }();
  return index;
}

// The spans' readings as the dictionary class takes them.
struct PinyinSpans {
  DictionaryOptions options;
  Result<std::optional<PathSet>, Refusal> operator()(std::string_view span) const {
    const auto produce = [&](std::string_view text) { return zh_or_direct_pinyin_paths(text, names_index(), options); };
    const auto skipped = [](const CnLatticeError& e) {
      return e.kind == CnLatticeErrorKind::UnsupportedDirectPinyinInput;
    };
    return span_reader_check::SkippingSpanTexts<decltype(produce), decltype(skipped)>{produce, skipped}(span);
  }
};

TEST(PinyinPartialAlignment, AgreesWithThePlainFormsOnRandomTexts) {
  std::mt19937 rng(47);
  // Surfaces, letters and digits that read as typed pinyin, a blank, and a character that
  // nothing reads.
  const std::vector<Symbol> alphabet = {0x738B, 0x597D, 0x4E2D, 0x4F55, 0x4E3D, 0x674E, 0x4F60, 0x56FD,
                                        'i',    'Z',    '3',    ' ',    0x1F600};
  const std::uint64_t widths[] = {0, 1, 3, kMax};
  const std::optional<std::uint64_t> counts[] = {std::nullopt, 0, 2, kMax};
  const std::optional<double> fractions[] = {std::nullopt, 0.0, 0.5, 1.0};
  const DictionaryOptions option_sets[] = {
      {8, 1024, false, std::nullopt}, {8, 3, false, std::nullopt}, {2, 1024, true, std::nullopt}, {8, 16, false, 1}};
  int measured = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string query = text_samples::random_text(rng, 3, alphabet);
    const std::string text = text_samples::random_text(rng, 14, alphabet);
    const PinyinSpans spans{option_sets[round % std::size(option_sets)]};
    auto query_paths = zh_or_direct_pinyin_paths(query, names_index(), spans.options);
    if (!query_paths) continue;  // the method raises before any span
    ++measured;
    const std::uint64_t width = widths[(round / 3) % std::size(widths)];
    const auto count = counts[(round / 5) % std::size(counts)];
    const auto fraction = fractions[(round / 5) % std::size(fractions)];
    EXPECT_EQ(plain::outcome(reading_partial_distance_alignment(query, text, width, count, *query_paths, spans)),
              plain::outcome(plain::reading_partial_distance_alignment(query, text, width, count, *query_paths, spans)))
        << query << " / " << text << " / " << width;
    EXPECT_EQ(plain::outcome(reading_partial_ratio_alignment(query, text, width, fraction, *query_paths, spans)),
              plain::outcome(plain::reading_partial_ratio_alignment(query, text, width, fraction, *query_paths, spans)))
        << query << " / " << text << " / " << width;
  }
  EXPECT_GT(measured, 150);
}

// A periodic text, where most span texts recur, with the option limits at their largest.
TEST(PinyinPartialAlignment, RecurringSpansAtTheLimits) {
  const PinyinSpans spans{{256, 16384, false, std::nullopt}};
  std::string text;
  for (int k = 0; k < 3; ++k) text += "\u4f553\u4e2d\u738b\u4e3d";
  const std::string query = "i\u738b";
  auto query_paths = zh_or_direct_pinyin_paths(query, names_index(), spans.options);
  ASSERT_TRUE(query_paths);
  for (const auto count : {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(1), std::optional(kMax)}) {
    EXPECT_EQ(plain::outcome(reading_partial_distance_alignment(query, text, kMax, count, *query_paths, spans)),
              plain::outcome(plain::reading_partial_distance_alignment(query, text, kMax, count, *query_paths, spans)));
  }
  EXPECT_EQ(plain::outcome(reading_partial_ratio_alignment(query, text, kMax, std::nullopt, *query_paths, spans)),
            plain::outcome(plain::reading_partial_ratio_alignment(query, text, kMax, std::nullopt, *query_paths, spans)));
}

// Surfaces, characters typed pinyin holds (letters, a digit, a colon, blanks) and one
// that nothing reads.
const std::vector<Symbol> kAlphabet = {0x738B, 0x597D, 0x4E2D, 0x4F55, 0x4E3D, 0x4F60, 0x56FD, 'u',
                                       ':',    'a',    '1',    ' ',    0x3000, 0x1F600};

const DictionaryOptions kOptionSets[] = {
    {8, 1024, false, std::nullopt}, {8, 3, false, std::nullopt}, {2, 1024, true, std::nullopt},
    {8, 16, false, 1},              {0, 16, false, std::nullopt}, {8, 0, false, std::nullopt},
    {8, 16, false, 0},              {300, 16, false, std::nullopt}, {1, 2, true, 2},
};

// The language as the Chinese class reads it, spans skipped as the class skips them.
const span_reader_check::Language kChinese{
    [](std::string_view text, const DictionaryOptions& options) {
      return zh_or_direct_pinyin_paths(text, names_index(), options);
    },
    [](std::string_view text, const DictionaryOptions& options, std::uint64_t width) {
      return partial_span_readings(names_index(), text, options, width);
    },
    [](const CnLatticeError& e) { return e.kind == CnLatticeErrorKind::UnsupportedDirectPinyinInput; }};

TEST(PinyinSpanReadings, EverySpanReadsAsItsOwnText) {
  std::mt19937 rng(53);
  span_reader_check::expect_every_span_reads_like(rng, kAlphabet, kOptionSets, kChinese, 12);
}

// A span wider than the width the reader was made for still reads as its text.
TEST(PinyinSpanReadings, ASpanWiderThanTheWidth) {
  const DictionaryOptions options{8, 16, false, std::nullopt};
  const std::string text = "\u4f55\u738bu\u4e2d";
  PinyinSpanReadings reader(names_index(), text, options, 1);
  EXPECT_EQ(span_reader_check::outcome(reader.read(Span{text.substr(0, 3), 0, 1})),
            span_reader_check::outcome(zh_or_direct_pinyin_paths(text.substr(0, 3), names_index(), options)));
  EXPECT_EQ(span_reader_check::outcome(reader.read(Span{text, 0, 4})),
            span_reader_check::outcome(zh_or_direct_pinyin_paths(text, names_index(), options)));
}

// The empty span of a zero width reads as the empty text.
TEST(PinyinSpanReadings, TheEmptySpan) {
  const DictionaryOptions options{8, 16, false, std::nullopt};
  PinyinSpanReadings reader(names_index(), "\u738b", options, 0);
  const auto read = reader.read(Span{});
  ASSERT_FALSE(read);
  EXPECT_EQ(display(read.error()), "unsupported direct pinyin input \"\"");
}

// The alignments through the reader.
TEST(PinyinSpanReadings, AlignmentsAgreeWithThePlainForms) {
  std::mt19937 rng(59);
  span_reader_check::expect_alignments_like_plain(rng, kAlphabet, std::span(kOptionSets).first(4), kChinese);
}

}  // namespace
}  // namespace vokta
