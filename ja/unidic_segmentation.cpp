/*
 * Runs the shared reading searches over a UnidicReadingIndex and shapes the keys they find. Each
 * search goes through run_search, which checks the limits, connects the index's lookups and, when
 * asked, adds the runs read as typed. The segmented form keeps the pieces of each reading and the
 * spelled form only whole readings; the functions that return vectors copy either into strings of
 * their own. romaji_lattice goes one step further and builds a lattice from the spelled readings.
 */
#include "ja/unidic_segmentation.h"

#include "ja/direct_romaji_spans.h"
#include "ja/romaji_lattice_builder.h"

namespace vokta {
namespace {

using Error = UnidicArtifactPayloadError;

// Runs `search` (one of the search_*_reading_keys) with the index's lookups and, when
// asked, the runs read as typed; a lookup error is the result.
template <class Search>
auto run_search(const UnidicReadingIndex& index, std::string_view text, const DictionaryOptions& options,
                bool allow_direct, LongestMatchLookup longest_lookup, Search search)
    -> Result<typename decltype(search(text, options, std::declval<const ReadingSearchHooks&>()))::value_type, Error> {
  if (auto error = unidic_option_limit_error(options)) return Err{std::move(*error)};
  // The search can only report that it failed, not why. The lookup leaves the index's error here
  // before it answers Failed, and it is picked up after the search.
  std::optional<Error> lookup_error;
  // Declared outside the lookup so that its many calls reuse the storage of both buffers.
  std::vector<std::string_view> found;
  std::string folded;
  const SpanReadingsFn lookup = [&](std::string_view surface, std::vector<std::string_view>& readings) {
    auto hit = index.try_readings_into(surface, found, folded);
    if (!hit) {
      lookup_error = std::move(hit).error();
      return SpanLookup::Failed;
    }
    if (!*hit) return SpanLookup::Absent;
    // Readings are appended, since `readings` may already hold those of other spans: 2 there and 3
    // found make 5. This is why the index fills `found` and not `readings` directly.
    readings.insert(readings.end(), found.begin(), found.end());
    return SpanLookup::Found;
  };
  // Lives in this scope because `hooks` keeps only a pointer to it, which must hold until the
  // search returns. Empty text has no runs, so its pointer stays null.
  std::optional<DirectRomajiSpans> direct;
  if (allow_direct && !text.empty()) direct.emplace(text);
  const ReadingSearchHooks hooks{lookup, direct ? &*direct : nullptr, LongestMatchRule::WithoutDirectSpans,
                                 longest_lookup};
  auto keys = search(text, options, hooks);
  // Relies on the search failing only after a lookup answered Failed, the one path that sets
  // `lookup_error`. A new way for a search to fail would need an error of its own here.
  if (!keys) return Err{std::move(*lookup_error)};
  return std::move(*keys);
}

JaLatticeError payload_error(const Error& e) { return JaLatticeError::payload(display(e)); }

}  // namespace

std::optional<UnidicArtifactPayloadError> unidic_option_limit_error(const DictionaryOptions& options) {
  return option_limit_error<Error>(options);
}

Result<SegmentedKeys, Error> segmented_reading_paths_inner(const UnidicReadingIndex& index, std::string_view text,
                                                           const DictionaryOptions& options, bool allow_direct) {
  return run_search(index, text, options, allow_direct, LongestMatchLookup::AllSpans, search_segmented_reading_keys);
}

Result<SpelledKeys, Error> spelled_reading_sequences_inner(const UnidicReadingIndex& index, std::string_view text,
                                                           const DictionaryOptions& options, bool allow_direct) {
  return run_search(index, text, options, allow_direct, LongestMatchLookup::AllSpans, search_spelled_reading_keys);
}

Result<std::vector<DictionaryReadingPath>, Error> reading_paths_with_stats_inner(const UnidicReadingIndex& index,
                                                                                 std::string_view text,
                                                                                 const DictionaryOptions& options,
                                                                                 bool allow_direct) {
  auto keys = segmented_reading_paths_inner(index, text, options, allow_direct);
  if (!keys) return Err{std::move(keys).error()};
  std::vector<DictionaryReadingPath> paths(keys->keys.size());
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const auto pieces = keys->segments_of(k);
    paths[k].reading = std::string(keys->keys[k]);
    paths[k].segments.reserve(pieces.size());
    for (std::size_t s = 0; s < pieces.size(); ++s) {
      // The piece's bounds are byte offsets into `text`, end excluded: in "日本語", 3 to 6 gives "本".
      // Surface and reading are both copied, because `keys` is gone once this function returns.
      paths[k].segments.push_back(
          {std::string(text.substr(pieces[s].text_begin, pieces[s].text_end - pieces[s].text_begin)),
           std::string(keys->reading(k, s)), pieces[s].direct});
    }
  }
  return paths;
}

Result<std::vector<std::string>, Error> reading_sequences_with_stats_inner(const UnidicReadingIndex& index,
                                                                           std::string_view text,
                                                                           const DictionaryOptions& options,
                                                                           bool allow_direct) {
  auto keys = spelled_reading_sequences_inner(index, text, options, allow_direct);
  if (!keys) return Err{std::move(keys).error()};
  std::vector<std::string> out;
  out.reserve(keys->size());
  // Copied for the same reason: the result must not lean on `keys`.
  for (std::size_t k = 0; k < keys->size(); ++k) out.emplace_back((*keys)[k]);
  return out;
}

Result<std::optional<Lattice>, JaLatticeError> romaji_lattice(const UnidicReadingIndex& index, std::string_view text,
                                                              const DictionaryOptions& options) {
  // The greedy pass gives the readings of the full search without direct spans, and
  // looks up fewer spans.
  const LongestMatchLookup order =
      options.longest_match_only ? LongestMatchLookup::LongestFirst : LongestMatchLookup::AllSpans;
  // The `false` keeps typed runs out, which is the condition for the greedy order to be allowed.
  // Passing true here would call for AllSpans.
  auto keys = run_search(index, text, options, false, order, search_spelled_reading_keys);
  if (!keys) return Err{payload_error(keys.error())};
  // No reading is an empty result, not an error, so unidic_or_direct_lattice can go on to its
  // segmentations.
  if (keys->size() == 0) return std::optional<Lattice>();
  std::vector<std::string> readings;
  readings.reserve(keys->size());
  for (std::size_t k = 0; k < keys->size(); ++k) readings.emplace_back((*keys)[k]);
  return romaji_lattice_from_supported_readings(readings);
}

}  // namespace vokta
