/*
 * Chooses where a text's pinyin readings come from and returns them as a lattice or as strings.
 * Both zh_or_direct functions check the limits, answer wholly typed pinyin without touching the
 * index, and otherwise search the index up to twice, the second time with typed-pinyin spans
 * allowed. A failed search ends this at once, while an empty result moves on to the next source.
 * The lattice side goes from the search's key buffer through symbols to a minimized lattice; the
 * string side takes the reading out of each path.
 */
#include "zh/pinyin_readings.h"

#include <array>

#include "core/path_metrics.h"
#include "core/string_distance.h"
#include "core/utf8.h"
#include "zh/pinyin.h"

namespace vokta {

namespace {

// Wraps the index's payload error as a CnLatticeError, so callers pass on one error type.
Result<std::vector<PinyinReadingPath>, CnLatticeError> search(const CedictReadingIndex& index, std::string_view text,
                                                              const DictionaryOptions& options, bool allow_direct) {
  auto paths = reading_paths_with_stats_inner(index, text, options, allow_direct);
  if (!paths) return Err{CnLatticeError::payload(paths.error())};
  return std::move(*paths);
}

// Reading strings as symbols in one buffer: reading k is symbols[offsets[k] .. offsets[k + 1]).
class SymbolReadings {
 public:
  template <class Readings>
  explicit SymbolReadings(const Readings& readings) {
    std::size_t bytes = 0;  // never fewer than the symbols
    // One symbol takes one to four bytes of UTF-8, so the byte total is an upper bound and a
    // single reservation is enough.
    for (std::size_t k = 0; k < readings.size(); ++k) bytes += std::string_view(readings[k]).size();
    symbols_.reserve(bytes);
    offsets_.reserve(readings.size() + 1);
    // The leading 0 gives the first reading a start and keeps size() right when there are no
    // readings. For "ni" and "hao" the offsets become 0, 2, 5, so reading 1 is symbols 2 up to 5.
    offsets_.push_back(0);
    for (std::size_t k = 0; k < readings.size(); ++k) {
      append_symbols(readings[k], symbols_);
      offsets_.push_back(symbols_.size());
    }
  }
  std::size_t size() const { return offsets_.size() - 1; }
  Symbols operator[](std::size_t k) const {
    return Symbols(symbols_).subspan(offsets_[k], offsets_[k + 1] - offsets_[k]);
  }
  // The minimized lattice of the readings.
  Lattice compact_lattice() const {
    // The views point into symbols_, which no method changes after the constructor.
    std::vector<Symbols> views;
    views.reserve(size());
    for (std::size_t k = 0; k < size(); ++k) views.push_back((*this)[k]);
    return Lattice::from_symbol_paths_compact(views);
  }

 private:
  std::vector<Symbol> symbols_;
  std::vector<std::size_t> offsets_;
};

// The search's readings go from its one buffer straight to symbols.
Result<std::optional<Lattice>, CnLatticeError> lattice_of_search(const CedictReadingIndex& index, std::string_view text,
                                                                 const DictionaryOptions& options, bool allow_direct) {
  auto keys = spelled_reading_paths_inner(index, text, options, allow_direct);
  if (!keys) return Err{CnLatticeError::payload(keys.error())};
  // No key is not a failure: the empty optional tells zh_or_direct_lattice to try its next source.
  if (keys->size() == 0) return std::optional<Lattice>();
  // The empty key (white space read as typed pinyin) sorts first. Beside a dictionary
  // reading of that white space no lattice holds both, so the text counts as unreadable.
  if (keys->size() > 1 && (*keys)[0].empty()) return Err{CnLatticeError::unsupported_direct_pinyin_input(text)};
  return std::optional<Lattice>(SymbolReadings(*keys).compact_lattice());
}

}  // namespace

Result<DictionaryOptions, CnLatticeError> validate_pinyin_options(const DictionaryOptions& options) {
  if (auto error = option_limit_error<ZhArtifactPayloadError>(options)) return Err{CnLatticeError::payload(*error)};
  return options;
}

std::optional<Lattice> direct_pinyin_lattice(std::string_view text) {
  // The test has to come first: only a text that passes it is normalized as typed pinyin.
  if (!can_build_direct_pinyin_input(text)) return std::nullopt;
  const std::array<std::string, 1> path{normalize_direct_pinyin_input(text)};
  return Lattice::from_paths(path);
}

// Wholly typed pinyin gets no shortcut here, unlike in zh_or_direct_lattice; the text goes
// straight to the index search.
Result<std::optional<Lattice>, CnLatticeError> pinyin_lattice(const CedictReadingIndex& index, std::string_view text,
                                                              const DictionaryOptions& options) {
  return lattice_of_search(index, text, options, false);
}

Result<std::optional<Lattice>, CnLatticeError> hybrid_pinyin_lattice(const CedictReadingIndex& index,
                                                                     std::string_view text,
                                                                     const DictionaryOptions& options) {
  return lattice_of_search(index, text, options, true);
}

Result<Lattice, CnLatticeError> zh_or_direct_lattice(std::string_view text, const CedictReadingIndex& index,
                                                     const DictionaryOptions& options) {
  if (auto valid = validate_pinyin_options(options); !valid) return Err{std::move(valid).error()};
  if (auto direct = direct_pinyin_lattice(text)) return std::move(*direct);
  // The second pass runs only if the first finds nothing, so typed spans are never mixed into a
  // text that the dictionary can read alone.
  for (bool allow_direct : {false, true}) {
    auto lattice = lattice_of_search(index, text, options, allow_direct);
    // An error from the first pass is returned as it is, not retried with typed spans.
    if (!lattice) return Err{std::move(lattice).error()};
    if (lattice->has_value()) return std::move(**lattice);
  }
  return Err{CnLatticeError::unsupported_direct_pinyin_input(text)};
}

Result<std::vector<std::string>, CnLatticeError> zh_or_direct_pinyin_paths(std::string_view text,
                                                                           const CedictReadingIndex& index,
                                                                           const DictionaryOptions& options) {
  if (auto valid = validate_pinyin_options(options); !valid) return Err{std::move(valid).error()};
  // Typed pinyin has exactly one reading, its normal form, so the list has one element.
  if (can_build_direct_pinyin_input(text)) return std::vector<std::string>{normalize_direct_pinyin_input(text)};
  for (bool allow_direct : {false, true}) {
    auto paths = search(index, text, options, allow_direct);
    if (!paths) return Err{std::move(paths).error()};
    // Going on here, instead of returning the empty list, is what keeps the promise that a
    // successful result has at least one reading.
    if (paths->empty()) continue;
    std::vector<std::string> readings;
    readings.reserve(paths->size());
    // Only the reading string is kept; it can be moved out because the paths are dropped right
    // after.
    for (PinyinReadingPath& p : *paths) readings.push_back(std::move(p.reading));
    return readings;
  }
  return Err{CnLatticeError::unsupported_direct_pinyin_input(text)};
}

Result<double, CnLatticeError> normalized_similarity_with_zh_index(std::string_view left, std::string_view right,
                                                                   const CedictReadingIndex& index,
                                                                   const DictionaryOptions& options) {
  if (auto valid = validate_pinyin_options(options); !valid) return Err{std::move(valid).error()};
  // The left text is resolved first, so if both texts are unreadable the error is about the left
  // one.
  auto left_paths = zh_or_direct_pinyin_paths(left, index, options);
  if (!left_paths) return Err{std::move(left_paths).error()};
  auto right_paths = zh_or_direct_pinyin_paths(right, index, options);
  if (!right_paths) return Err{std::move(right_paths).error()};
  // Both lists hold at least one reading here. With 3 readings on the left and 2 on the right
  // there are 6 pairs to consider.
  return max_normalized_similarity(*left_paths, *right_paths);
}

}  // namespace vokta
