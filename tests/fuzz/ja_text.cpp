// The Japanese readers of text against the plain references: the reading-path search,
// paths and pieces, against reference_path_search with the direct span as first defined
// and the width-folded lookup; the romaji lattice of the dictionary readings against the
// lattice of the plain search's readings; and the similarity of two texts against every
// pair of their romaji spellings. The index holds the input's entries in map or in
// indexed storage. Input: a text case (text_case.h); its language flag is unused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ja/romaji_lattice_builder.h"
#include "ja/unidic_romaji_readings.h"
#include "ja/unidic_segmentation.h"
#include "tests/cpp/core/random_text.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/text_case.h"
#include "tests/support/lattice_strings.h"
#include "tests/support/payload_writer.h"
#include "tests/support/romaji_search_reference.h"

namespace vokta {
namespace {

constexpr std::size_t kMaxTextChars = 32;
// Pairs of spellings compared plainly, in table cells: beyond it the similarity still
// runs, unchecked.
constexpr std::uint64_t kMaxPlainCells = 200'000;
// Lattices with more paths than this are not spelled out.
constexpr std::uint64_t kSpelledPaths = 4096;

using JaTextCase = fuzz::TextCase;

// Any reading but the empty one, which no payload holds.
std::optional<std::string> some_reading(std::string_view piece, bool) {
  if (piece.empty()) return std::nullopt;
  return std::string(piece);
}

UnidicReadingIndex load(const JaTextCase& c) {
  if (c.indexed) {
    auto index = UnidicReadingIndex::from_indexed_owned_bytes(
        fuzz::text_case_indexed_payload(c, IndexedLanguage::Japanese, 0));
    fuzz::check(index.ok(), "valid entries load as an indexed payload");
    return std::move(*index);
  }
  UnidicReadingIndexPayload payload{1, std::string(kUnidicPayloadType), {}};
  for (auto& e : fuzz::text_case_entries(c)) payload.entries.push_back({std::move(e.surface), std::move(e.readings)});
  auto index = UnidicReadingIndex::from_artifact_payload(std::move(payload));
  fuzz::check(index.ok(), "valid entries load as a payload record");
  return std::move(*index);
}

void check_search(const UnidicReadingIndex& index, const JaTextCase& c, std::string_view text) {
  const auto exceeded = unidic_option_limit_error(c.options);
  const ReferenceLookup lookup = folded_lookup(c.dict);
  for (const bool allow_direct : {false, true}) {
    auto paths = reading_paths_with_stats_inner(index, text, c.options, allow_direct);
    auto sequences = reading_sequences_with_stats_inner(index, text, c.options, allow_direct);
    if (exceeded) {
      fuzz::check(!paths && !sequences, "an option over its limit is refused");
      fuzz::check_equal(display(*exceeded), display(paths.error()), "the option's limit text");
      fuzz::check_equal(display(*exceeded), display(sequences.error()), "the option's limit text, for readings");
      continue;
    }
    fuzz::check(paths.ok() && sequences.ok(), "the search of a loaded index never fails");
    const auto expected = reference_path_search(text, c.options, lookup, allow_direct ? &kLiteralDirectSpan : nullptr,
                                                LongestMatchRule::WithoutDirectSpans);
    if (as_reference(*paths) != expected) fuzz::fail("the search's paths and pieces are the plain search's");
    fuzz::check(sequences->size() == paths->size(), "one reading a path");
    for (std::size_t k = 0; k < paths->size(); ++k) {
      fuzz::check((*sequences)[k] == (*paths)[k].reading, "the readings are the paths' own");
    }
  }
  auto lattice = romaji_lattice(index, text, c.options);
  if (exceeded) {
    fuzz::check(!lattice, "the lattice refuses an option over its limit");
    return;
  }
  // Spans looked up from the longest down, the first found the one used.
  std::vector<std::string> readings;
  for (ReferencePath& p : reference_path_search(text, c.options, lookup, nullptr, LongestMatchRule::WithoutDirectSpans,
                                                true)) {
    readings.push_back(std::move(p.key));
  }
  auto expected = romaji_lattice_from_supported_readings(readings);
  fuzz::check(lattice.ok() == expected.ok(), "the lattice fails as the plain readings' lattice does");
  if (!lattice) {
    fuzz::check(lattice.error() == expected.error(), "the lattice's error is the plain readings' lattice's");
    return;
  }
  fuzz::check(lattice->has_value() == expected->has_value(), "a lattice exactly when a reading can be romanized");
  if (!lattice->has_value()) return;
  const std::uint64_t paths = lattice_path_count(**lattice, kSpelledPaths + 1);
  fuzz::check(paths == lattice_path_count(**expected, kSpelledPaths + 1), "as many paths as the plain readings' lattice");
  if (paths <= kSpelledPaths && lattice_strings(**lattice) != lattice_strings(**expected)) {
    fuzz::fail("the lattice spells the plain readings");
  }
}

// The similarity is the best of every pair of the two texts' spellings; the left text's
// failure comes first.
void check_similarity(const UnidicReadingIndex& index, const JaTextCase& c) {
  auto similarity = normalized_similarity_with_unidic_index(c.left, c.right, index, c.options);
  auto left = unidic_or_direct_romaji_paths(c.left, index, c.options);
  auto right = unidic_or_direct_romaji_paths(c.right, index, c.options);
  if (!left || !right) {
    fuzz::check(!similarity, "the similarity fails when a text has no spellings");
    fuzz::check(similarity.error() == (!left ? left.error() : right.error()), "the left text's failure first");
    return;
  }
  fuzz::check(similarity.ok(), "the similarity of two readable texts");
  if (!fuzz::few_pair_cells(*left, *right, kMaxPlainCells)) return;
  fuzz::check(*similarity == text_samples::plain_best_similarity(*left, *right),
              "the similarity is the best of every pair of spellings");
}

}  // namespace
}  // namespace vokta

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokta;
  const auto c = fuzz::decode_text_case(fuzz::as_text(data, size), kMaxTextChars, some_reading);
  if (!c) return 0;
  const UnidicReadingIndex index = load(*c);
  check_search(index, *c, c->left);
  check_similarity(index, *c);
  return 0;
}
