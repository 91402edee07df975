#include "zh/pinyin_readings.h"

#include <array>

#include "core/string_distance.h"
#include "core/utf8.h"
#include "zh/pinyin.h"

namespace vokta {

namespace {

Result<std::vector<PinyinReadingPath>, CnLatticeError> search(const CedictReadingIndex& index, std::string_view text,
                                                              const DictionaryOptions& options, bool allow_direct) {
  auto paths = reading_paths_with_stats_inner(index, text, options, allow_direct);
  if (!paths) return Err{CnLatticeError::payload(paths.error())};
  return std::move(*paths);
}

Result<std::optional<Lattice>, CnLatticeError> lattice_of_search(const CedictReadingIndex& index, std::string_view text,
                                                                 const DictionaryOptions& options, bool allow_direct) {
  auto paths = search(index, text, options, allow_direct);
  if (!paths) return Err{std::move(paths).error()};
  if (paths->empty()) return std::optional<Lattice>();
  return std::optional<Lattice>(pinyin_lattice_from_reading_paths(*paths));
}

// Reading strings as symbols in one buffer: reading k is symbols[offsets[k] .. offsets[k + 1]).
struct SymbolReadings {
  std::vector<Symbol> symbols;
  std::vector<std::size_t> offsets{0};

  explicit SymbolReadings(const std::vector<std::string>& readings) {
    for (const std::string& r : readings) {
      append_symbols(r, symbols);
      offsets.push_back(symbols.size());
    }
  }
  std::size_t size() const { return offsets.size() - 1; }
  Symbols operator[](std::size_t k) const { return Symbols(symbols).subspan(offsets[k], offsets[k + 1] - offsets[k]); }
};

}  // namespace

Result<DictionaryOptions, CnLatticeError> validate_pinyin_options(const DictionaryOptions& options) {
  if (auto error = option_limit_error(options)) return Err{CnLatticeError::payload(*error)};
  return options;
}

std::optional<Lattice> direct_pinyin_lattice(std::string_view text) {
  if (!can_build_direct_pinyin_input(text)) return std::nullopt;
  const std::array<std::string, 1> path{normalize_direct_pinyin_input(text)};
  return Lattice::from_paths(path);
}

Lattice pinyin_lattice_from_reading_paths(const std::vector<PinyinReadingPath>& paths) {
  std::size_t bytes = 0;
  for (const PinyinReadingPath& p : paths) bytes += p.reading.size();
  std::vector<Symbol> symbols;
  symbols.reserve(bytes);  // never fewer bytes than symbols
  std::vector<std::size_t> ends;
  ends.reserve(paths.size());
  for (const PinyinReadingPath& p : paths) {
    append_symbols(p.reading, symbols);
    ends.push_back(symbols.size());
  }
  std::vector<std::span<const Symbol>> views;
  views.reserve(paths.size());
  for (std::size_t k = 0, begin = 0; k < ends.size(); begin = ends[k++]) {
    views.push_back(std::span(symbols).subspan(begin, ends[k] - begin));
  }
  return Lattice::from_symbol_paths_compact(views);
}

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
  for (bool allow_direct : {false, true}) {
    auto lattice = lattice_of_search(index, text, options, allow_direct);
    if (!lattice) return Err{std::move(lattice).error()};
    if (lattice->has_value()) return std::move(**lattice);
  }
  return Err{CnLatticeError::unsupported_direct_pinyin_input(text)};
}

Result<std::vector<std::string>, CnLatticeError> zh_or_direct_pinyin_paths(std::string_view text,
                                                                           const CedictReadingIndex& index,
                                                                           const DictionaryOptions& options) {
  if (auto valid = validate_pinyin_options(options); !valid) return Err{std::move(valid).error()};
  if (can_build_direct_pinyin_input(text)) return std::vector<std::string>{normalize_direct_pinyin_input(text)};
  for (bool allow_direct : {false, true}) {
    auto paths = search(index, text, options, allow_direct);
    if (!paths) return Err{std::move(paths).error()};
    if (paths->empty()) continue;
    std::vector<std::string> readings;
    readings.reserve(paths->size());
    for (PinyinReadingPath& p : *paths) readings.push_back(std::move(p.reading));
    return readings;
  }
  return Err{CnLatticeError::unsupported_direct_pinyin_input(text)};
}

Result<double, CnLatticeError> normalized_similarity_with_zh_index(std::string_view left, std::string_view right,
                                                                   const CedictReadingIndex& index,
                                                                   const DictionaryOptions& options) {
  if (auto valid = validate_pinyin_options(options); !valid) return Err{std::move(valid).error()};
  auto left_paths = zh_or_direct_pinyin_paths(left, index, options);
  if (!left_paths) return Err{std::move(left_paths).error()};
  auto right_paths = zh_or_direct_pinyin_paths(right, index, options);
  if (!right_paths) return Err{std::move(right_paths).error()};
  const SymbolReadings lefts(*left_paths), rights(*right_paths);
  StringDistanceWorkspace workspace;
  double best = 0.0;
  for (std::size_t l = 0; l < lefts.size(); ++l) {
    for (std::size_t r = 0; r < rights.size(); ++r) {
      const std::uint64_t d = workspace.levenshtein(lefts[l], rights[r]);
      best = std::max(best, normalized_similarity_from_distance(d, lefts[l].size(), rights[r].size()));
      if (best == 1.0) return best;
    }
  }
  return best;
}

}  // namespace vokta
