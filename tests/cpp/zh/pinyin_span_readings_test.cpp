// The span readings of the Chinese partial alignments against zh_or_direct_pinyin_paths
// of each span's text, and the alignments through them against their plain forms.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/reading_alignment.h"
#include "tests/cpp/core/plain_alignments.h"
#include "tests/cpp/core/random_text.h"
#include "tests/cpp/core/span_reader_check.h"
#include "tests/support/payload_writer.h"
#include "zh/pinyin_readings.h"

namespace vokta {
namespace {

// Serves both as a width and as a count, so additions to either meet the largest value that 64
// bits hold.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Built on the first call and then shared by the tests here. The entries overlap: 你好 reads ni3hao3
// as one surface and again as 你 followed by 好, so two segmentations can give equal keys. The
// surface u reads you1 but is u as typed pinyin, while a1 gives a1 both ways.
const CedictReadingIndex& names_index() {
  static const CedictReadingIndex index = [] {
    const std::vector<PayloadEntry> entries = {
        {"\u738b", {"wang2"}},      {"\u597d", {"hao3", "hao4"}},  {"\u4e2d", {"zhong1", "zhong4"}},
        {"\u4f55", {"he2", "he4"}}, {"\u4e3d", {"li4", "li2"}},    {"\u4f60\u597d", {"ni3hao3"}},
        {"\u4f60", {"ni3"}},        {"\u4e2d\u56fd", {"zhong1guo2"}}, {"\u56fd", {"guo2"}},
        {"u", {"you1"}},            {"a1", {"a1"}},
    };
    auto built = CedictReadingIndex::from_indexed_owned_bytes(write_indexed_payload(entries, {}));
    // An ASSERT macro returns void, which a lambda returning an index can't do, so a failed build
    // is recorded here with its error text.
    if (!built) ADD_FAILURE() << display(built.error());
    return std::move(built).value();
  }();
  return index;
}

// Surfaces, characters typed pinyin holds (letters, a digit, a colon, blanks) and one
// that nothing reads.
const std::vector<Symbol> kAlphabet = {0x738B, 0x597D, 0x4E2D, 0x4F55, 0x4E3D, 0x4F60, 0x56FD, 'u',
                                       ':',    'a',    '1',    ' ',    0x3000, 0x1F600};

// The first four sets have nonzero limits and are the ones the alignment test draws with round %
// 4. The later ones put a zero in each numeric limit in turn, so a new set with a zero belongs
// after the fourth.
const DictionaryOptions kOptionSets[] = {
    {8, 1024, false, std::nullopt}, {8, 3, false, std::nullopt}, {2, 1024, true, std::nullopt},
    {8, 16, false, 1},              {0, 16, false, std::nullopt}, {8, 0, false, std::nullopt},
    {8, 16, false, 0},              {300, 16, false, std::nullopt}, {1, 2, true, 2},
};

// Options change each round and the width each third round, so 45 rounds pair all nine option sets
// with all five widths. Set 0, for example, comes up in rounds 0, 9, 18, 27 and 36 with width
// indexes 0, 3, 1, 4 and 2.
TEST(PinyinSpanReadings, EverySpanReadsAsItsOwnText) {
  std::mt19937 rng(53);
  const std::uint64_t widths[] = {1, 2, 3, 5, kMax};
  for (int round = 0; round < 400; ++round) {
    const std::string text = text_samples::random_text(rng, 12, kAlphabet);
    const DictionaryOptions& options = kOptionSets[round % std::size(kOptionSets)];
    const std::uint64_t width = widths[(round / 3) % std::size(widths)];
    span_reader_check::expect_reads_like(
        text, width, rng, [&] { return partial_span_readings(names_index(), text, options, width); },
        [&](std::string_view span) { return zh_or_direct_pinyin_paths(span, names_index(), options); });
  }
}

// The empty span of a zero width reads as the empty text.
TEST(PinyinSpanReadings, TheEmptySpan) {
  const DictionaryOptions options{8, 16, false, std::nullopt};
  PinyinSpanReadings reader(names_index(), "\u738b", options, 0);
  const auto read = reader.read(Span{});
  // The refusal must quote the empty span and not the reader's own text 王, which has a reading in
  // the index.
  ASSERT_FALSE(read);
  EXPECT_EQ(display(read.error()), "unsupported direct pinyin input \"\"");
}

// The alignments with the reader skip the spans the Chinese class skips, and agree with
// the plain forms, which read every span anew.
struct SkippingReader {
  PinyinSpanReadings readings;
  // Gives three outcomes: a list for a span with readings, a null list for a span to skip, and a
  // refusal that ends in an error. It isn't const because it reads through the reader it holds.
  Result<const ReadingList*, Refusal> operator()(const Span& span) {
    auto read = readings.read(span);
    if (read) return *read;
    if (read.error().kind == CnLatticeErrorKind::UnsupportedDirectPinyinInput) {
      return static_cast<const ReadingList*>(nullptr);
    }
    // Error kinds other than unsupported input must stay errors; turned into a null list they
    // would pass for skipped spans.
    return Err{refusal_of(read.error())};
  }
};

// Maps errors as SkippingReader does, with an empty optional in place of the null list. The two
// mappings must change together, or the alignments would differ for reasons outside the reader.
struct PlainSpans {
  DictionaryOptions options;
  Result<std::optional<PathSet>, Refusal> operator()(std::string_view span) const {
    auto paths = zh_or_direct_pinyin_paths(span, names_index(), options);
    if (paths) return std::optional<PathSet>(std::move(*paths));
    if (paths.error().kind == CnLatticeErrorKind::UnsupportedDirectPinyinInput) return std::optional<PathSet>();
    return Err{refusal_of(paths.error())};
  }
};

TEST(PinyinSpanReadings, AlignmentsAgreeWithThePlainForms) {
  std::mt19937 rng(59);
  const std::optional<std::uint64_t> counts[] = {std::nullopt, 0, 2, kMax};
  const std::optional<double> fractions[] = {std::nullopt, 0.0, 0.5, 1.0, 2.0};
  int measured = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string query = text_samples::random_text(rng, 3, kAlphabet);
    const std::string text = text_samples::random_text(rng, 16, kAlphabet);
    // The options and the requested width both turn on round % 4, so set 0 goes with 0, set 1 with
    // 1, set 2 with 3 and set 3 with kMax. Count and fraction move on once in four rounds.
    const DictionaryOptions& options = kOptionSets[round % 4];
    auto query_paths = zh_or_direct_pinyin_paths(query, names_index(), options);
    // Both alignments and the width computation take the query's paths, so a query without
    // readings can't be measured.
    if (!query_paths) continue;
    ++measured;
    const std::uint64_t width = effective_partial_span_limit(query, std::vector<std::uint64_t>{0, 1, 3, kMax}[round % 4],
                                                             *query_paths);
    const auto count = counts[(round / 4) % std::size(counts)];
    const auto fraction = fractions[(round / 4) % std::size(fractions)];
    const PlainSpans plain_spans{options};
    // Each alignment gets a new reader, so nothing kept from the distance run can affect the ratio
    // run.
    SkippingReader distance_spans{PinyinSpanReadings(names_index(), text, options, width)};
    EXPECT_EQ(plain::outcome(reading_partial_distance_alignment(query, text, width, count, *query_paths, distance_spans)),
              plain::outcome(
                  plain::reading_partial_distance_alignment(query, text, width, count, *query_paths, plain_spans)))
        << query << " / " << text << " / " << width;
    SkippingReader ratio_spans{PinyinSpanReadings(names_index(), text, options, width)};
    EXPECT_EQ(plain::outcome(reading_partial_ratio_alignment(query, text, width, fraction, *query_paths, ratio_spans)),
              plain::outcome(
                  plain::reading_partial_ratio_alignment(query, text, width, fraction, *query_paths, plain_spans)))
        << query << " / " << text << " / " << width;
  }
  // Guards against a hollow pass: were most random queries skipped above, the comparisons would
  // hardly run and the test would still succeed.
  EXPECT_GT(measured, 150);
}

}  // namespace
}  // namespace vokta
