// A Japanese text as romaji readings: a lattice for the distances, a list of reading
// strings for the normalized metrics, and the similarity of two texts. Text without ASCII
// letters or digits is read as typed whenever it can be, and through the dictionary
// otherwise; typed text with ASCII letters or digits is read both ways at once; text that
// cannot be read as typed goes to the dictionary, and its own error is reported only when
// the dictionary has nothing either.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/lattice.h"
#include "core/partial_alignment.h"
#include "core/reading_list.h"
#include "core/result.h"
#include "ja/dictionary_reading_path.h"
#include "ja/direct_romaji_spans.h"
#include "ja/ja_lattice_error.h"
#include "ja/romaji_lattice_builder.h"
#include "ja/romaji_path_speller.h"
#include "ja/unidic_reading_index.h"
#include "reading_index/dictionary_options.h"
#include "reading_index/span_end_searches.h"

namespace vokta {

// A copy of the options, or Payload with the first limit they exceed, in the order
// max_span_chars, max_paths, max_readings_per_segment.
Result<DictionaryOptions, JaLatticeError> validate_dictionary_options(const DictionaryOptions& options);

// Whether the whole text is a surface (after the width-folded retry).
Result<bool, JaLatticeError> has_dictionary_reading(const UnidicReadingIndex& index, std::string_view text);

// Whether typed text with ASCII letters or digits also gets the segmentations that admit
// typed runs: it has other characters too, and one of its runs of ASCII letters and
// digits is a surface (a final run only when longer than one character).
Result<bool, JaLatticeError> should_try_hybrid_for_direct_ascii(std::string_view text, const UnidicReadingIndex& index);

// One piece per segment: its reading, cut as typed for a direct segment and strictly
// otherwise.
RomajiSegmentedInput dictionary_lattice_input(const DictionaryReadingPath& path);

// Adds one input per reading of the whole text that the options let through, in stored
// order, each cut strictly.
void extend_exact_dictionary_lattice_inputs(std::vector<RomajiSegmentedInput>& inputs,
                                            std::span<const std::string_view> readings,
                                            const DictionaryOptions& options);

// The lattice of every path that can be romanized; none for no path, or when none can.
Result<std::optional<Lattice>, JaLatticeError> lattice_from_dictionary_reading_paths(
    std::span<const DictionaryReadingPath> paths);

// Romaji spellings in one buffer, as a reading list. A list fills one way: `push` keeps
// every spelling in the order given, `insert` keeps each distinct spelling once, in the
// order first given. Clearing keeps the storage.
class RomajiSpellings final : public ReadingList {
 public:
  void clear();
  void push(std::string_view s, std::uint64_t chars);
  void insert(std::string_view s, std::uint64_t chars);

  std::size_t size() const override { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::uint64_t length(std::size_t k) const override { return lengths_[k]; }
  void append_symbols(std::size_t k, std::vector<Symbol>& out) const override;

  std::vector<std::string> in_order() const;
  // In ascending byte order.
  std::vector<std::string> sorted() const;

 private:
  std::string_view at(std::size_t k) const {
    const std::size_t begin = k == 0 ? 0 : ends_[k - 1];
    return std::string_view(bytes_).substr(begin, ends_[k] - begin);
  }
  void grow();
  std::string bytes_;
  std::vector<std::size_t> ends_;
  std::vector<std::uint64_t> lengths_;
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint64_t> slots_;  // open addressing, 0 for free
};

// Adds the spellings of each path, expanded on its own under the romaji bounds; a path
// that cannot be romanized is skipped, a path over the bounds is the error.
Result<Unit, JaLatticeError> extend_supported_dictionary_paths(RomajiSpellings& set,
                                                               std::span<const DictionaryReadingPath> paths);

// Every romaji spelling of the text as one lattice. No expansion bound applies.
Result<Lattice, JaLatticeError> unidic_or_direct_lattice(std::string_view text, const UnidicReadingIndex& index,
                                                         const DictionaryOptions& options);
// The same spellings as strings: in expansion order, repeats kept, for text without ASCII
// letters or digits read as typed; otherwise in ascending byte order without repeats.
Result<std::vector<std::string>, JaLatticeError> unidic_or_direct_romaji_paths(std::string_view text,
                                                                               const UnidicReadingIndex& index,
                                                                               const DictionaryOptions& options);

// The readings of the spans of one text for a partial alignment: for each span what
// unidic_or_direct_romaji_paths gives for its text, in an order of its own (the scores do
// not depend on it), the dictionary searches shared by the spans that end together
// (SpanEndSearches) and each reading piece spelled once. The spans come grouped by end,
// as in SpanOrder::ByEnd, and are at most `width` characters; a list lasts until the next
// span is read.
class UnidicSpanReadings {
 public:
  // The index, the text and the options must outlive the object.
  UnidicSpanReadings(const UnidicReadingIndex& index, std::string_view text, const DictionaryOptions& options,
                     std::uint64_t width);

  // Readings of more than `longest` characters may be left out; the refusals are those of
  // the whole list.
  Result<const ReadingList*, JaLatticeError> read(const Span& span, std::uint64_t longest = UINT64_MAX);

 private:
  const UnidicReadingIndex& index_;
  const DictionaryOptions& options_;
  SpanEndSearches<DirectRomajiSpans, UnidicArtifactPayloadError> searches_;
  SegmentedKeys keys_;
  RomajiPathSpeller speller_;
  RomajiSpellings spellings_;
};

// The span readings of the Japanese dictionary class's partial alignments.
inline UnidicSpanReadings partial_span_readings(const UnidicReadingIndex& index, std::string_view text,
                                                const DictionaryOptions& options, std::uint64_t width) {
  return UnidicSpanReadings(index, text, options, width);
}

// The best normalized Levenshtein similarity over all pairs of spellings of the two
// texts, the left text's list read first; 0.0 when either has none.
Result<double, JaLatticeError> normalized_similarity_with_unidic_index(std::string_view left, std::string_view right,
                                                                       const UnidicReadingIndex& index,
                                                                       const DictionaryOptions& options);

}  // namespace vokta
