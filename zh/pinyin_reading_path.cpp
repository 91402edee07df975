/*
 * Connects the dictionary, and typed pinyin when allowed, to the generic path search. One function
 * returns the keys in their shared buffer; the other calls it and copies each key into a string of
 * its own.
 */
#include "zh/pinyin_reading_path.h"

#include "core/utf8.h"
#include "reading_index/span_lookup.h"
#include "zh/typed_pinyin_spans.h"

namespace vokta {

Result<SpelledKeys, ZhArtifactPayloadError> spelled_reading_paths_inner(const CedictReadingIndex& index,
                                                                        std::string_view text,
                                                                        const DictionaryOptions& options,
                                                                        bool allow_direct) {
  if (auto error = option_limit_error<ZhArtifactPayloadError>(options)) return Err{std::move(*error)};
  std::optional<ZhArtifactPayloadError> lookup_error;
  const SpanReadingsFn lookup = span_lookup<ZhArtifactPayloadError>(pinyin_lookup(index), lookup_error);
  std::optional<TypedPinyinSpans> typed;
  if (allow_direct) typed.emplace(text);
  // Holds a pointer to typed, so typed must outlive the search; null leaves typed pinyin out.
  const ReadingSearchHooks hooks{lookup, typed ? &*typed : nullptr, LongestMatchRule::Always};
  auto keys = search_spelled_reading_keys(text, options, hooks);
  // Dereferences lookup_error, so it relies on a failed search having left the lookup's error
  // there.
  if (!keys) return Err{std::move(*lookup_error)};
  return std::move(*keys);
}

Result<std::vector<PinyinReadingPath>, ZhArtifactPayloadError> reading_paths_with_stats_inner(
    const CedictReadingIndex& index, std::string_view text, const DictionaryOptions& options, bool allow_direct) {
  auto keys = spelled_reading_paths_inner(index, text, options, allow_direct);
  if (!keys) return Err{std::move(keys).error()};
  std::vector<PinyinReadingPath> paths;
  paths.reserve(keys->size());
  // Copied because keys ends with this call; the order of the keys is kept.
  for (std::size_t k = 0; k < keys->size(); ++k) paths.push_back({std::string((*keys)[k])});
  return paths;
}

}  // namespace vokta
