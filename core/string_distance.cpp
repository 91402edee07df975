#include "core/string_distance.h"

#include <algorithm>
#include <array>

namespace vokta {

std::pair<Symbols, Symbols> trim_common_affixes(Symbols left, Symbols right) {
  std::size_t p = 0;
  const std::size_t shorter = std::min(left.size(), right.size());
  while (p < shorter && left[p] == right[p]) ++p;
  std::size_t s = 0;
  while (s < shorter - p && left[left.size() - 1 - s] == right[right.size() - 1 - s]) ++s;
  return {left.subspan(p, left.size() - p - s), right.subspan(p, right.size() - p - s)};
}

namespace {

constexpr std::uint64_t kNoCutoff = ~std::uint64_t{0};

// The symbols of a text. The text forms run once per pair, so a short ASCII text is
// widened on the stack instead of in a new vector.
class TextSymbols {
 public:
  explicit TextSymbols(std::string_view text) {
    if (text.size() <= kInline && widen_ascii(text)) {
      symbols_ = Symbols(inline_.data(), text.size());
    } else {
      heap_ = to_symbols(text);
      symbols_ = heap_;
    }
  }
  TextSymbols(const TextSymbols&) = delete;
  TextSymbols& operator=(const TextSymbols&) = delete;
  operator Symbols() const { return symbols_; }

 private:
  static constexpr std::size_t kInline = 128;

  // Widens in one pass and tells afterwards whether every byte was ASCII.
  bool widen_ascii(std::string_view text) {
    unsigned char seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      seen |= c;
      inline_[i] = c;
    }
    return seen < 0x80;
  }

  std::array<Symbol, kInline> inline_;
  std::vector<Symbol> heap_;
  Symbols symbols_;
};

// The shorter side first: it becomes the bit-packed pattern.
std::pair<Symbols, Symbols> shorter_first(std::pair<Symbols, Symbols> sides) {
  if (sides.first.size() > sides.second.size()) std::swap(sides.first, sides.second);
  return sides;
}

}  // namespace

std::uint64_t StringDistanceWorkspace::levenshtein(Symbols left, Symbols right) {
  return *levenshtein_with_cutoff(left, right, kNoCutoff);
}

std::optional<std::uint64_t> StringDistanceWorkspace::levenshtein_with_cutoff(Symbols left, Symbols right,
                                                                            std::uint64_t k) {
  const auto [a, b] = shorter_first(trim_common_affixes(left, right));
  const std::uint64_t diff = b.size() - a.size();
  if (diff > k) return std::nullopt;
  if (a.empty()) return diff;
  return kernel_.levenshtein(a, b, k);
}

std::uint64_t StringDistanceWorkspace::damerau_levenshtein(Symbols left, Symbols right) {
  return damerau_levenshtein_with_cutoff(left, right, kNoCutoff).second;
}

// Trimming keeps the restricted Damerau distance too: a swap that involves a shared end
// symbol can be replaced by keeping that symbol and editing the other one, at no more cost.
std::pair<bool, std::uint64_t> StringDistanceWorkspace::damerau_levenshtein_with_cutoff(Symbols left, Symbols right,
                                                                                      std::uint64_t k) {
  const auto [a, b] = shorter_first(trim_common_affixes(left, right));
  const std::uint64_t diff = b.size() - a.size();
  if (diff > k) return {false, 0};
  if (a.empty()) return {true, diff};
  const std::optional<std::uint64_t> d = kernel_.damerau(a, b, k);
  return {d.has_value(), d.value_or(0)};
}

std::uint64_t levenshtein_str(std::string_view left, std::string_view right) {
  if (left == right) return 0;
  StringDistanceWorkspace ws;
  return ws.levenshtein(TextSymbols(left), TextSymbols(right));
}

std::optional<std::uint64_t> levenshtein_str_with_cutoff(std::string_view left, std::string_view right,
                                                         std::uint64_t k) {
  if (left == right) return 0;
  StringDistanceWorkspace ws;
  return ws.levenshtein_with_cutoff(TextSymbols(left), TextSymbols(right), k);
}

Result<std::uint64_t, DistanceError> try_damerau_levenshtein_str(std::string_view left, std::string_view right) {
  if (left == right) return std::uint64_t{0};
  StringDistanceWorkspace ws;
  return ws.damerau_levenshtein(TextSymbols(left), TextSymbols(right));
}

Result<std::pair<bool, std::uint64_t>, DistanceError> try_damerau_levenshtein_str_with_cutoff(
    std::string_view left, std::string_view right, std::uint64_t k) {
  if (left == right) return std::pair<bool, std::uint64_t>{true, 0};
  StringDistanceWorkspace ws;
  return ws.damerau_levenshtein_with_cutoff(TextSymbols(left), TextSymbols(right), k);
}

double normalized_similarity_from_distance(std::uint64_t distance, std::uint64_t left_len, std::uint64_t right_len) {
  const std::uint64_t m = std::max(left_len, right_len);
  if (m == 0) return 1.0;
  const double x = 1.0 - static_cast<double>(distance) / static_cast<double>(m);
  return std::clamp(x, 0.0, 1.0);
}

}  // namespace vokta
