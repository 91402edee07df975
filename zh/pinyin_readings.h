// A Chinese text or typed pinyin as pinyin readings: a lattice for the distances, a list
// of reading strings for the normalized metrics, and the similarity of two texts. Typed
// pinyin comes first, then the dictionary, then the dictionary with typed-pinyin spans.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lattice.h"
#include "core/partial_alignment.h"
#include "core/reading_list.h"
#include "core/result.h"
#include "zh/cn_lattice_error.h"
#include "reading_index/dictionary_options.h"
#include "reading_index/span_end_searches.h"
#include "zh/cedict_reading_index.h"
#include "zh/pinyin_reading_path.h"
#include "zh/typed_pinyin_spans.h"

namespace vokta {

// A copy of the options, or the first limit they exceed.
Result<DictionaryOptions, CnLatticeError> validate_pinyin_options(const DictionaryOptions& options);

// The one-chain lattice of typed pinyin; none when the text is not typed pinyin.
std::optional<Lattice> direct_pinyin_lattice(std::string_view text);

// The lattice of the dictionary readings (hybrid: also typed-pinyin spans); none when the
// text has no reading.
Result<std::optional<Lattice>, CnLatticeError> pinyin_lattice(const CedictReadingIndex& index, std::string_view text,
                                                              const DictionaryOptions& options);
Result<std::optional<Lattice>, CnLatticeError> hybrid_pinyin_lattice(const CedictReadingIndex& index,
                                                                     std::string_view text,
                                                                     const DictionaryOptions& options);

Result<Lattice, CnLatticeError> zh_or_direct_lattice(std::string_view text, const CedictReadingIndex& index,
                                                     const DictionaryOptions& options);
// Never empty; dictionary readings come sorted by byte order without repeats.
Result<std::vector<std::string>, CnLatticeError> zh_or_direct_pinyin_paths(std::string_view text,
                                                                           const CedictReadingIndex& index,
                                                                           const DictionaryOptions& options);

// The readings of the spans of one text for a partial alignment: for each span what
// zh_or_direct_pinyin_paths gives for its text, the searches shared by the spans that end
// together (SpanEndSearches). The spans come grouped by end, as in SpanOrder::ByEnd, and
// are at most `width` characters; a list lasts until the next span is read.
class PinyinSpanReadings {
 public:
  // The index, the text and the options must outlive the object.
  PinyinSpanReadings(const CedictReadingIndex& index, std::string_view text, const DictionaryOptions& options,
                     std::uint64_t width);

  Result<const ReadingList*, CnLatticeError> read(const Span& span);

 private:
  const CedictReadingIndex& index_;
  const DictionaryOptions& options_;
  std::optional<CnLatticeError> invalid_options_;
  std::vector<std::size_t> typed_run_end_;  // per position: where its run of typed-pinyin characters ends
  SpanEndSearches<TypedPinyinSpans, ZhArtifactPayloadError> searches_;
  StringReadings strings_;
  SearchKeyReadings keys_;
};

// The span readings of the Chinese dictionary class's partial alignments.
inline PinyinSpanReadings partial_span_readings(const CedictReadingIndex& index, std::string_view text,
                                                const DictionaryOptions& options, std::uint64_t width) {
  return PinyinSpanReadings(index, text, options, width);
}

// The best normalized Levenshtein similarity over all pairs of readings of the two texts.
Result<double, CnLatticeError> normalized_similarity_with_zh_index(std::string_view left, std::string_view right,
                                                                   const CedictReadingIndex& index,
                                                                   const DictionaryOptions& options);

}  // namespace vokta
