// The Chinese readers of text against the plain references: the reading-path search
// against reference_search, the lattices and reading lists of a text against the order of
// their sources (typed pinyin, the dictionary, the dictionary with typed-pinyin spans),
// and the similarity and the lattice distance of two texts against every pair of their
// readings. The index holds the input's entries in map or in indexed storage. Input: a
// text case (text_case.h), its language flag the view "tone3".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/lattice_distance.h"
#include "tests/cpp/core/random_text.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/text_case.h"
#include "tests/support/lattice_strings.h"
#include "tests/support/payload_writer.h"
#include "tests/support/typed_pinyin_reference.h"
#include "zh/pinyin_readings.h"

namespace vokta {
namespace {

constexpr std::size_t kMaxTextChars = 48;
// Pairs of readings compared plainly, in table cells: beyond it the metrics still run,
// unchecked.
constexpr std::uint64_t kMaxPlainCells = 200'000;

using PinyinCase = fuzz::TextCase;  // its language flag: the view "tone3"

// Readings in their normal form, as a payload holds them.
std::optional<std::string> normal_reading(std::string_view piece, bool tone_digits) {
  std::string reading = normalize_artifact_reading(piece, tone_digits);
  if (reading.empty() || normalize_artifact_reading(reading, tone_digits) != reading) return std::nullopt;
  return reading;
}

CedictReadingIndex load(const PinyinCase& c) {
  if (c.indexed) {
    auto index = CedictReadingIndex::from_indexed_owned_bytes(
        fuzz::text_case_indexed_payload(c, IndexedLanguage::Chinese, c.language_flag ? 1u : 0u));
    fuzz::check(index.ok(), "valid entries load as an indexed payload");
    return std::move(*index);
  }
  ZhReadingIndexPayload payload{1, std::string(kZhPayloadType), c.language_flag ? "tone3" : "no-tone", {}};
  for (auto& e : fuzz::text_case_entries(c)) payload.entries.push_back({std::move(e.surface), std::move(e.readings)});
  auto index = CedictReadingIndex::from_artifact_payload(std::move(payload));
  fuzz::check(index.ok(), "valid entries load as a payload record");
  return std::move(*index);
}

std::vector<std::string> reference_keys(const PinyinCase& c, std::string_view text, bool allow_direct) {
  static const ReferenceDirectSpan typed = typed_pinyin_span;
  return reference_search(text, c.options, c.dict, allow_direct ? &typed : nullptr, LongestMatchRule::Always);
}

// What zh_or_direct_pinyin_paths must give: typed pinyin, else the first search with
// readings, else the text is unsupported.
Result<std::vector<std::string>, CnLatticeError> reference_paths(const PinyinCase& c, std::string_view text) {
  if (auto exceeded = option_limit_error<ZhArtifactPayloadError>(c.options)) return Err{CnLatticeError::payload(*exceeded)};
  if (can_build_direct_pinyin_input(text)) return std::vector<std::string>{normalize_direct_pinyin_input(text)};
  for (const bool allow_direct : {false, true}) {
    auto keys = reference_keys(c, text, allow_direct);
    if (!keys.empty()) return keys;
  }
  return Err{CnLatticeError::unsupported_direct_pinyin_input(text)};
}

std::vector<std::string> sorted(std::vector<std::string> strings) {
  std::sort(strings.begin(), strings.end());
  return strings;
}

void check_search(const CedictReadingIndex& index, const PinyinCase& c, std::string_view text) {
  const auto exceeded = option_limit_error<ZhArtifactPayloadError>(c.options);
  for (const bool allow_direct : {false, true}) {
    auto paths = reading_paths_with_stats_inner(index, text, c.options, allow_direct);
    auto spelled = spelled_reading_paths_inner(index, text, c.options, allow_direct);
    if (exceeded) {
      fuzz::check(!paths && !spelled, "an option over its limit is refused");
      fuzz::check_equal(display(*exceeded), display(paths.error()), "the option's limit text");
      continue;
    }
    fuzz::check(paths.ok() && spelled.ok(), "the search of a loaded index never fails");
    std::vector<std::string> keys, spelled_keys;
    for (const auto& p : *paths) keys.push_back(p.reading);
    for (std::size_t k = 0; k < spelled->size(); ++k) spelled_keys.emplace_back((*spelled)[k]);
    const auto expected = reference_keys(c, text, allow_direct);
    if (keys != expected) fuzz::fail("the search's readings are the plain search's");
    if (spelled_keys != expected) fuzz::fail("the spelled readings are the plain search's");

    // The lattice of the search alone, as the C++ API offers it.
    auto lattice = allow_direct ? hybrid_pinyin_lattice(index, text, c.options) : pinyin_lattice(index, text, c.options);
    if (expected.size() > 1 && expected[0].empty()) {
      // The empty reading beside others: no lattice holds both.
      fuzz::check(!lattice && lattice.error() == CnLatticeError::unsupported_direct_pinyin_input(text),
                  "an empty reading beside others makes the text unsupported");
      continue;
    }
    fuzz::check(lattice.ok(), "the search's lattice of a loaded index never fails");
    fuzz::check(lattice->has_value() == !expected.empty(), "a lattice exactly when there are readings");
    if (lattice->has_value() && lattice_strings(**lattice) != expected) {
      fuzz::fail("the search's lattice spells its readings");
    }
  }
}

// The lattice and reading list of a text; the reference's readings when they are the result.
std::optional<std::vector<std::string>> check_readers(const CedictReadingIndex& index, const PinyinCase& c,
                                                      std::string_view text, std::optional<Lattice>& lattice_out) {
  const auto expected = reference_paths(c, text);
  auto paths = zh_or_direct_pinyin_paths(text, index, c.options);
  auto lattice = zh_or_direct_lattice(text, index, c.options);
  fuzz::check(paths.ok() == expected.ok() && lattice.ok() == expected.ok(),
              "the readers succeed exactly when the reference has readings");
  if (!expected) {
    fuzz::check(paths.error() == expected.error(), "the reading list's error is the reference's");
    fuzz::check(lattice.error() == expected.error(), "the lattice's error is the reference's");
    return std::nullopt;
  }
  if (*paths != *expected) fuzz::fail("the reading list is the reference's");
  if (lattice_strings(*lattice) != sorted(*expected)) fuzz::fail("the lattice spells the reading list");
  lattice_out = std::move(*lattice);
  return *expected;
}

void check_pair(const CedictReadingIndex& index, const PinyinCase& c) {
  std::optional<Lattice> left_lattice, right_lattice;
  const auto left = check_readers(index, c, c.left, left_lattice);
  const auto right = check_readers(index, c, c.right, right_lattice);
  auto similarity = normalized_similarity_with_zh_index(c.left, c.right, index, c.options);
  if (!left || !right) {
    fuzz::check(!similarity, "the similarity fails when a text has no readings");
    fuzz::check(similarity.error() == (!left ? reference_paths(c, c.left) : reference_paths(c, c.right)).error(),
                "the similarity reports the left text's error first");
    return;
  }
  fuzz::check(similarity.ok(), "the similarity of two readable texts");
  DistanceWorkspace workspace;
  auto distance = workspace.try_distance(*left_lattice, *right_lattice);
  if (!fuzz::few_pair_cells(*left, *right, kMaxPlainCells)) return;
  double best = 0.0;
  std::uint64_t nearest = UINT64_MAX;
  for (const auto& l : *left) {
    for (const auto& r : *right) {
      best = std::max(best, text_samples::plain_similarity(l, r));
      nearest = std::min(nearest, text_samples::plain_levenshtein(l, r));
    }
  }
  fuzz::check(*similarity == best, "the similarity is the best of every pair of readings");
  fuzz::check(distance.ok() && *distance == nearest, "the lattice distance is the nearest pair of readings");
}

}  // namespace
}  // namespace vokta

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokta;
  const auto c = fuzz::decode_text_case(fuzz::as_text(data, size), kMaxTextChars, normal_reading);
  if (!c) return 0;
  const CedictReadingIndex index = load(*c);
  check_search(index, *c, c->left);
  check_pair(index, *c);
  return 0;
}
