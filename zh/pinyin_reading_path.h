// The pinyin readings of a Chinese text from the dictionary: every way of cutting it into
// dictionary surfaces (and, when asked, runs of typed pinyin) and joining one reading of
// each piece, as the query options allow.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "reading_index/dictionary_options.h"
#include "reading_index/reading_path_search.h"
#include "zh/cedict_reading_index.h"
#include "zh/zh_artifact_payload_error.h"

namespace vokta {

// One reading of a whole text: the readings of its spans joined without separator.
struct PinyinReadingPath {
  std::string reading;

  friend bool operator==(const PinyinReadingPath&, const PinyinReadingPath&) = default;
};

// The dictionary lookup of the search: the readings of a surface, or the index's error.
inline auto pinyin_lookup(const CedictReadingIndex& index) {
  return [&index](std::string_view surface, std::vector<std::string_view>& found) {
    return index.try_readings_into(surface, found);
  };
}

// The readings of `text` in ascending byte order, without repeats; empty when the text
// has none. `allow_direct` also offers, at each position, the longest run of typed
// pinyin from it. Fails on an option over its limit (before anything else) or a lookup
// error.
Result<std::vector<PinyinReadingPath>, ZhArtifactPayloadError> reading_paths_with_stats_inner(
    const CedictReadingIndex& index, std::string_view text, const DictionaryOptions& options, bool allow_direct);
// The same readings in one buffer.
Result<SpelledKeys, ZhArtifactPayloadError> spelled_reading_paths_inner(const CedictReadingIndex& index,
                                                                        std::string_view text,
                                                                        const DictionaryOptions& options,
                                                                        bool allow_direct);

}  // namespace vokta
