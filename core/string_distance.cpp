#include "core/string_distance.h"

#include <algorithm>
#include <array>

#include "core/small_cutoff_distance.h"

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

// The symbols of a text. The text forms run once per pair, so a short text is decoded
// on the stack instead of in a new vector.
class TextSymbols {
 public:
  explicit TextSymbols(std::string_view text) {
    if (text.size() <= kInline) {
      symbols_ = Symbols(inline_.data(), decode_inline(text));
    } else {
      heap_ = to_symbols(text);
      symbols_ = heap_;
    }
  }
  TextSymbols(const TextSymbols&) = delete;
  TextSymbols& operator=(const TextSymbols&) = delete;
  operator Symbols() const { return symbols_; }

 private:
  // A text of at most this many bytes has at most as many characters.
  static constexpr std::size_t kInline = 256;

  std::size_t decode_inline(std::string_view text) {
    unsigned char seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      seen |= c;
      inline_[i] = c;
    }
    if (seen < 0x80) return text.size();
    return decode_utf8(text, inline_.data());
  }

  std::array<Symbol, kInline> inline_;
  std::vector<Symbol> heap_;
  Symbols symbols_;
};

// The shorter side first: it becomes the bit-packed pattern.
template <class Side>
std::pair<Side, Side> shorter_first(std::pair<Side, Side> sides) {
  if (symbol_count(sides.first) > symbol_count(sides.second)) std::swap(sides.first, sides.second);
  return sides;
}

bool is_continuation(char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; }

// trim_common_affixes on the UTF-8 bytes, which for valid text are equal exactly where
// the characters are, each cut moved to a character boundary; then the characters of
// the middles are counted. A pair rejected on its first few symbols is never decoded.
std::pair<Utf8Symbols, Utf8Symbols> trim_common_utf8(std::string_view left, std::string_view right) {
  const std::size_t shorter = std::min(left.size(), right.size());
  std::size_t p = static_cast<std::size_t>(std::mismatch(left.begin(), left.begin() + shorter, right.begin()).first -
                                           left.begin());
  if (p < shorter) {
    while (p > 0 && (is_continuation(left[p]) || is_continuation(right[p]))) --p;
  }
  std::size_t s = 0;
  while (s < shorter - p && left[left.size() - 1 - s] == right[right.size() - 1 - s]) ++s;
  while (s > 0 && is_continuation(left[left.size() - s])) --s;
  const std::string_view l = left.substr(p, left.size() - p - s);
  const std::string_view r = right.substr(p, right.size() - p - s);
  return {{l, char_count(l)}, {r, char_count(r)}};
}

// The bounded distance of two texts decoded, with a fresh workspace.
template <bool kSwaps>
std::optional<std::uint64_t> decoded_distance(std::string_view left, std::string_view right, std::uint64_t k) {
  StringDistanceWorkspace ws;
  const TextSymbols a(left), b(right);
  if constexpr (kSwaps) {
    const auto [within, d] = ws.damerau_levenshtein_with_cutoff(a, b, k);
    return within ? std::optional<std::uint64_t>(d) : std::nullopt;
  } else {
    return ws.levenshtein_with_cutoff(a, b, k);
  }
}

// The bounded distance of two texts: the small-cutoff kernels straight on the UTF-8
// middles where they apply, else the workspace on the decoded middles. A cutoff of at
// least the byte lengths bounds nothing (a text has no more characters than bytes).
template <bool kSwaps>
std::optional<std::uint64_t> bounded_text_distance(std::string_view left, std::string_view right, std::uint64_t k) {
  if (k > 3 && k >= std::max(left.size(), right.size())) return decoded_distance<kSwaps>(left, right, k);
  const auto [a, b] = shorter_first(trim_common_utf8(left, right));
  const std::uint64_t diff = b.count - a.count;
  if (diff > k) return std::nullopt;
  if (a.count == 0) return diff;
  const std::uint64_t bound = std::min<std::uint64_t>(k, b.count);
  if (small_cutoff_applies(bound, a.count, b.count)) {
    return kSwaps ? small_cutoff_damerau(a, b, bound) : small_cutoff_levenshtein(a, b, bound);
  }
  return decoded_distance<kSwaps>(a.bytes, b.bytes, k);
}

// The largest d in 0..max(la, lb) that `keep` accepts, `keep` accepting every d up to
// some point and none after it; nothing when it accepts none. The guess from the real
// numbers is off by at most a step or two after rounding, and is corrected by walking.
template <class Keep>
std::optional<std::uint64_t> largest_kept(double fraction_kept, std::uint64_t la, std::uint64_t lb, Keep keep) {
  const std::uint64_t m = std::max(la, lb);
  const double fraction = fraction_kept >= 0.0 ? std::min(fraction_kept, 1.0) : 0.0;  // NaN too: 0
  const double guess = fraction * static_cast<double>(m);
  std::uint64_t d = std::min<std::uint64_t>(static_cast<std::uint64_t>(guess), m);
  while (d < m && keep(d + 1)) ++d;
  while (!keep(d)) {
    if (d == 0) return std::nullopt;
    --d;
  }
  return d;
}

template <class Bounded>
std::optional<double> similarity_with_bound(std::uint64_t la, std::uint64_t lb, double cutoff, Bounded bounded) {
  const std::optional<std::uint64_t> bound = max_distance_for_similarity(cutoff, la, lb);
  if (!bound) return std::nullopt;
  const std::optional<std::uint64_t> d = bounded(*bound);
  if (!d) return std::nullopt;
  return normalized_similarity_from_distance(*d, la, lb);
}

template <class Bounded>
std::optional<double> normalized_distance_with_bound(std::uint64_t la, std::uint64_t lb, double cutoff,
                                                     Bounded bounded) {
  const std::optional<std::uint64_t> bound = max_distance_for_normalized_distance(cutoff, la, lb);
  if (!bound) return std::nullopt;
  const std::optional<std::uint64_t> d = bounded(*bound);
  if (!d) return std::nullopt;
  return 1.0 - normalized_similarity_from_distance(*d, la, lb);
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
  const std::uint64_t bound = std::min<std::uint64_t>(k, b.size());  // never exceeded
  if (small_cutoff_applies(bound, a.size(), b.size())) return small_cutoff_levenshtein(a, b, bound);
  return kernel_.levenshtein(a, b, bound);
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
  const std::uint64_t bound = std::min<std::uint64_t>(k, b.size());
  const std::optional<std::uint64_t> d = small_cutoff_applies(bound, a.size(), b.size())
                                             ? small_cutoff_damerau(a, b, bound)
                                             : kernel_.damerau(a, b, bound);
  return {d.has_value(), d.value_or(0)};
}

std::optional<double> StringDistanceWorkspace::normalized_similarity_with_cutoff(Symbols left, Symbols right,
                                                                                double cutoff) {
  return similarity_with_bound(left.size(), right.size(), cutoff,
                               [&](std::uint64_t k) { return levenshtein_with_cutoff(left, right, k); });
}

std::optional<double> StringDistanceWorkspace::normalized_distance_with_cutoff(Symbols left, Symbols right,
                                                                              double cutoff) {
  return normalized_distance_with_bound(left.size(), right.size(), cutoff,
                                        [&](std::uint64_t k) { return levenshtein_with_cutoff(left, right, k); });
}

double StringDistanceWorkspace::max_similarity(Symbols left, Symbols right, double floor) {
  return max_similarity_with(floor, left.size(), right.size(),
                             [&](std::uint64_t k) { return levenshtein_with_cutoff(left, right, k); });
}

// Without a cutoff the whole middles are needed anyway: decode, then trim.
std::uint64_t levenshtein_str(std::string_view left, std::string_view right) {
  if (left == right) return 0;
  StringDistanceWorkspace ws;
  return ws.levenshtein(TextSymbols(left), TextSymbols(right));
}

std::optional<std::uint64_t> levenshtein_str_with_cutoff(std::string_view left, std::string_view right,
                                                         std::uint64_t k) {
  if (left == right) return 0;
  return bounded_text_distance<false>(left, right, k);
}

Result<std::uint64_t, DistanceError> try_damerau_levenshtein_str(std::string_view left, std::string_view right) {
  if (left == right) return std::uint64_t{0};
  StringDistanceWorkspace ws;
  return ws.damerau_levenshtein(TextSymbols(left), TextSymbols(right));
}

Result<std::pair<bool, std::uint64_t>, DistanceError> try_damerau_levenshtein_str_with_cutoff(
    std::string_view left, std::string_view right, std::uint64_t k) {
  if (left == right) return std::pair<bool, std::uint64_t>{true, 0};
  const std::optional<std::uint64_t> d = bounded_text_distance<true>(left, right, k);
  return std::pair<bool, std::uint64_t>{d.has_value(), d.value_or(0)};
}

std::optional<double> normalized_similarity_str_with_cutoff(std::string_view left, std::string_view right,
                                                            double cutoff) {
  return similarity_with_bound(char_count(left), char_count(right), cutoff,
                               [&](std::uint64_t k) { return levenshtein_str_with_cutoff(left, right, k); });
}

std::optional<double> normalized_distance_str_with_cutoff(std::string_view left, std::string_view right,
                                                          double cutoff) {
  return normalized_distance_with_bound(char_count(left), char_count(right), cutoff,
                                        [&](std::uint64_t k) { return levenshtein_str_with_cutoff(left, right, k); });
}

double normalized_similarity_from_distance(std::uint64_t distance, std::uint64_t left_len, std::uint64_t right_len) {
  const std::uint64_t m = std::max(left_len, right_len);
  if (m == 0) return 1.0;
  const double x = 1.0 - static_cast<double>(distance) / static_cast<double>(m);
  return std::clamp(x, 0.0, 1.0);
}

std::optional<std::uint64_t> max_distance_for_similarity(double cutoff, std::uint64_t left_len,
                                                         std::uint64_t right_len) {
  return largest_kept(1.0 - cutoff, left_len, right_len, [&](std::uint64_t d) {
    return normalized_similarity_from_distance(d, left_len, right_len) >= cutoff;
  });
}

std::optional<std::uint64_t> max_distance_for_normalized_distance(double cutoff, std::uint64_t left_len,
                                                                 std::uint64_t right_len) {
  return largest_kept(cutoff, left_len, right_len, [&](std::uint64_t d) {
    return 1.0 - normalized_similarity_from_distance(d, left_len, right_len) <= cutoff;
  });
}

std::optional<std::uint64_t> max_distance_above_similarity(double floor, std::uint64_t left_len,
                                                           std::uint64_t right_len) {
  return largest_kept(1.0 - floor, left_len, right_len, [&](std::uint64_t d) {
    return normalized_similarity_from_distance(d, left_len, right_len) > floor;
  });
}

}  // namespace vokta
