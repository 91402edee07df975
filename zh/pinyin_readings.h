// A Chinese text or typed pinyin as pinyin readings: a lattice for the distances, a list
// of reading strings for the normalized metrics, and the similarity of two texts. Typed
// pinyin comes first, then the dictionary, then the dictionary with typed-pinyin spans.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lattice.h"
#include "core/result.h"
#include "zh/cn_lattice_error.h"
#include "reading_index/dictionary_options.h"
#include "zh/cedict_reading_index.h"
#include "zh/pinyin_reading_path.h"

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

// The best normalized Levenshtein similarity over all pairs of readings of the two texts.
Result<double, CnLatticeError> normalized_similarity_with_zh_index(std::string_view left, std::string_view right,
                                                                   const CedictReadingIndex& index,
                                                                   const DictionaryOptions& options);

}  // namespace vokta
