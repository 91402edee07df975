// The Chinese readers of text against the plain references: the reading-path search
// against reference_search, the lattices and reading lists of a text against the order of
// their sources (typed pinyin, the dictionary, the dictionary with typed-pinyin spans),
// and the similarity and the lattice distance of two texts against every pair of their
// readings. The index holds the input's entries in map or in indexed storage.
//
// Input: a flags byte (bit 0 view "tone3", bit 1 longest_match_only, bit 2
// max_readings_per_segment given, bit 3 indexed storage, bits 4 to 6 an option over its
// limit), then bytes for max_span_chars, max_paths, max_readings_per_segment (its top
// bits pick the transducer version), then lines: the left text, the right text, and
// entries "surface TAB reading TAB reading ...".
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
#include "tests/support/lattice_strings.h"
#include "tests/support/payload_writer.h"
#include "tests/support/typed_pinyin_reference.h"
#include "zh/pinyin_readings.h"

namespace vokta {
namespace {

constexpr std::size_t kMaxTextChars = 48;
constexpr std::size_t kMaxEntries = 48;
// Pairs of readings compared plainly, in character products: beyond it the metrics
// still run, unchecked.
constexpr std::uint64_t kMaxPlainCells = 200'000;

struct PinyinCase {
  DictionaryOptions options;
  bool tone_digits = false;
  bool indexed = false;
  std::uint64_t fst_version = 3;
  std::string left, right;
  ReferenceDictionary dict;
};

std::optional<PinyinCase> decode(std::string_view in) {
  if (in.size() < 4) return std::nullopt;
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(in[k]); };
  PinyinCase c;
  const std::uint8_t flags = byte(0);
  c.tone_digits = flags & 1;
  c.options.longest_match_only = flags & 2;
  c.indexed = flags & 8;
  c.options.max_span_chars = flags & 0x10 ? kMaxSpanCharsLimit + 1 : byte(1) % 12;
  c.options.max_paths = flags & 0x20 ? kMaxPathsLimit + 1 : byte(2) % 40;
  if (flags & 4) c.options.max_readings_per_segment = flags & 0x40 ? kMaxReadingsPerSegmentLimit + 1 : byte(3) % 5;
  c.fst_version = 1 + (byte(3) >> 6) % 3;
  const std::string_view rest = in.substr(4);
  if (!fuzz::is_utf8(rest)) return std::nullopt;
  const std::vector<std::string_view> lines = fuzz::split(rest, '\n');
  c.left = lines[0];
  if (lines.size() > 1) c.right = lines[1];
  if (char_count(c.left) > kMaxTextChars || char_count(c.right) > kMaxTextChars) return std::nullopt;
  for (std::size_t k = 2; k < lines.size() && c.dict.size() < kMaxEntries; ++k) {
    const std::vector<std::string_view> pieces = fuzz::split(lines[k], '\t');
    const std::string surface(pieces[0]);
    if (surface.empty() || c.dict.contains(surface)) continue;
    std::vector<std::string> readings;
    for (std::size_t r = 1; r < pieces.size() && readings.size() < 8; ++r) {
      // Only what a payload may hold: readings in their normal form, once each.
      const std::string reading = normalize_artifact_reading(pieces[r], c.tone_digits);
      if (reading.empty() || normalize_artifact_reading(reading, c.tone_digits) != reading) continue;
      if (std::find(readings.begin(), readings.end(), reading) == readings.end()) readings.push_back(reading);
    }
    if (!readings.empty()) c.dict.emplace(surface, std::move(readings));
  }
  return c;
}

CedictReadingIndex load(const PinyinCase& c) {
  std::vector<PayloadEntry> entries;
  for (const auto& [surface, readings] : c.dict) entries.push_back({surface, readings});
  if (c.indexed) {
    // A section of no keys, or of one key of one byte, is too short in versions 1 and 2,
    // which readers refuse under 36 bytes; such entries need version 3.
    const bool short_section = c.dict.empty() || (c.dict.size() == 1 && c.dict.begin()->first.size() == 1);
    const IndexedOptions o{.language = IndexedLanguage::Chinese, .fst_version = short_section ? 3 : c.fst_version,
                           .header_word = c.tone_digits ? 1u : 0u};
    auto index = CedictReadingIndex::from_indexed_owned_bytes(write_indexed_payload(std::move(entries), o));
    fuzz::check(index.ok(), "valid entries load as an indexed payload");
    return std::move(*index);
  }
  ZhReadingIndexPayload payload{1, std::string(kZhPayloadType), c.tone_digits ? "tone3" : "no-tone", {}};
  for (auto& e : entries) payload.entries.push_back({std::move(e.surface), std::move(e.readings)});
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
  std::uint64_t cells = 0;
  for (const auto& l : *left) {
    for (const auto& r : *right) cells += (char_count(l) + 1) * (char_count(r) + 1);
  }
  DistanceWorkspace workspace;
  auto distance = workspace.try_distance(*left_lattice, *right_lattice);
  if (cells > kMaxPlainCells) return;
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
  const auto c = decode(fuzz::as_text(data, size));
  if (!c) return 0;
  const CedictReadingIndex index = load(*c);
  check_search(index, *c, c->left);
  check_pair(index, *c);
  return 0;
}
