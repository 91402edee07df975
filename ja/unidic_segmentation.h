// The readings of a Japanese text through the dictionary: every way of cutting it into
// dictionary surfaces (and, when asked, runs of text read as typed) and joining one
// reading of each piece, as the query options allow; and the romaji lattice of those
// readings. Free functions over a UnidicReadingIndex.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lattice.h"
#include "core/result.h"
#include "ja/dictionary_reading_path.h"
#include "ja/ja_lattice_error.h"
#include "ja/unidic_artifact_payload_error.h"
#include "ja/unidic_reading_index.h"
#include "reading_index/dictionary_options.h"
#include "reading_index/reading_path_search.h"

namespace vokta {

// The options' first exceeded limit as the payload error naming the option:
// "UniDic artifact max_paths length/count 20000 exceeds limit 16384".
std::optional<UnidicArtifactPayloadError> unidic_option_limit_error(const DictionaryOptions& options);

// The paths of `text` sorted by reading in ascending byte order, one per reading: the
// first path generated for a reading (shorter first spans first, then readings in stored
// order, then the rest in reading order, then the direct span). Empty when the text has
// none. `allow_direct`: every position also offers the run from it that reads as typed,
// and longest_match_only no longer applies. Fails on an option over its limit, before
// anything else, or on a lookup error.
Result<std::vector<DictionaryReadingPath>, UnidicArtifactPayloadError> reading_paths_with_stats_inner(
    const UnidicReadingIndex& index, std::string_view text, const DictionaryOptions& options, bool allow_direct);
// The same readings alone.
Result<std::vector<std::string>, UnidicArtifactPayloadError> reading_sequences_with_stats_inner(
    const UnidicReadingIndex& index, std::string_view text, const DictionaryOptions& options, bool allow_direct);

// The same two in the search's own buffers, for callers that need no string per piece.
// A piece's surface is text.substr(text_begin, text_end - text_begin).
Result<SegmentedKeys, UnidicArtifactPayloadError> segmented_reading_paths_inner(const UnidicReadingIndex& index,
                                                                                std::string_view text,
                                                                                const DictionaryOptions& options,
                                                                                bool allow_direct);
Result<SpelledKeys, UnidicArtifactPayloadError> spelled_reading_sequences_inner(const UnidicReadingIndex& index,
                                                                                std::string_view text,
                                                                                const DictionaryOptions& options,
                                                                                bool allow_direct);

// The romaji lattice of the text's dictionary readings (no direct spans), each reading
// cut strictly as one whole; none when no reading can be romanized. With
// longest_match_only the spans of each position are looked up from the longest down and
// the first found is the only one used. Index errors become JaLatticeError::Payload.
Result<std::optional<Lattice>, JaLatticeError> romaji_lattice(const UnidicReadingIndex& index, std::string_view text,
                                                              const DictionaryOptions& options);

}  // namespace vokta
