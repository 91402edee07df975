#include "core/string_distance.h"

#include <algorithm>
#include <numeric>

namespace vokta {

std::string display(const DistanceError& e) {
  return "distance matrix " + std::to_string(e.left_nodes) + "x" + std::to_string(e.right_nodes) +
         " exceeds the maximum of " + std::to_string(e.max_cells) + " cells";
}

std::pair<Symbols, Symbols> trim_common_affixes(Symbols left, Symbols right) {
  std::size_t p = 0;
  const std::size_t shorter = std::min(left.size(), right.size());
  while (p < shorter && left[p] == right[p]) ++p;
  std::size_t s = 0;
  while (s < shorter - p && left[left.size() - 1 - s] == right[right.size() - 1 - s]) ++s;
  return {left.subspan(p, left.size() - p - s), right.subspan(p, right.size() - p - s)};
}

namespace {

// Row-by-row Levenshtein over already trimmed sequences; stops once a row's minimum
// exceeds `k`.
std::optional<std::uint64_t> levenshtein_rows(std::vector<std::uint64_t>& prev, std::vector<std::uint64_t>& cur,
                                              Symbols a, Symbols b, std::uint64_t k) {
  if (a.size() < b.size()) std::swap(a, b);  // b: the columns, the shorter side
  const std::size_t n = b.size();
  prev.resize(n + 1);
  cur.assign(n + 1, 0);
  std::iota(prev.begin(), prev.end(), std::uint64_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    std::uint64_t row_min = i;
    for (std::size_t j = 1; j <= n; ++j) {
      std::uint64_t v = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      v = std::min({v, cur[j - 1] + 1, prev[j] + 1});
      cur[j] = v;
      row_min = std::min(row_min, v);
    }
    if (row_min > k) return std::nullopt;
    std::swap(prev, cur);
  }
  if (prev[n] > k) return std::nullopt;
  return prev[n];
}

std::pair<bool, std::uint64_t> damerau_rows(std::vector<std::uint64_t>& trans, std::vector<std::uint64_t>& prev,
                                            std::vector<std::uint64_t>& cur, Symbols a, Symbols b,
                                            std::uint64_t k) {
  if (a.empty()) return {b.size() <= k, b.size()};
  if (b.empty()) return {a.size() <= k, a.size()};
  const std::size_t n = b.size();
  trans.assign(n + 1, 0);
  prev.resize(n + 1);
  std::iota(prev.begin(), prev.end(), std::uint64_t{0});
  cur.assign(n + 1, 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    std::uint64_t row_min = i;
    for (std::size_t j = 1; j <= n; ++j) {
      std::uint64_t v = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      v = std::min({v, cur[j - 1] + 1, prev[j] + 1});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) v = std::min(v, trans[j - 2] + 1);
      cur[j] = v;
      row_min = std::min(row_min, v);
    }
    if (row_min > k) return {false, 0};
    std::swap(trans, prev);
    std::swap(prev, cur);
  }
  return {prev[n] <= k, prev[n]};
}

constexpr std::uint64_t kNoCutoff = ~std::uint64_t{0};

}  // namespace

std::uint64_t StringDistanceWorkspace::levenshtein(Symbols left, Symbols right) {
  auto [a, b] = trim_common_affixes(left, right);
  return *levenshtein_rows(previous_row_, current_row_, a, b, kNoCutoff);
}

std::optional<std::uint64_t> StringDistanceWorkspace::levenshtein_with_cutoff(Symbols left, Symbols right,
                                                                            std::uint64_t k) {
  auto [a, b] = trim_common_affixes(left, right);
  const std::uint64_t diff = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (diff > k) return std::nullopt;
  return levenshtein_rows(previous_row_, current_row_, a, b, k);
}

std::uint64_t StringDistanceWorkspace::damerau_levenshtein(Symbols left, Symbols right) {
  return damerau_rows(transposition_row_, previous_row_, current_row_, left, right, kNoCutoff).second;
}

std::pair<bool, std::uint64_t> StringDistanceWorkspace::damerau_levenshtein_with_cutoff(Symbols left, Symbols right,
                                                                                      std::uint64_t k) {
  const std::uint64_t diff =
      left.size() > right.size() ? left.size() - right.size() : right.size() - left.size();
  if (diff > k) return {false, 0};
  return damerau_rows(transposition_row_, previous_row_, current_row_, left, right, k);
}

std::uint64_t levenshtein_str(std::string_view left, std::string_view right) {
  StringDistanceWorkspace ws;
  return ws.levenshtein(to_symbols(left), to_symbols(right));
}

std::optional<std::uint64_t> levenshtein_str_with_cutoff(std::string_view left, std::string_view right,
                                                         std::uint64_t k) {
  StringDistanceWorkspace ws;
  return ws.levenshtein_with_cutoff(to_symbols(left), to_symbols(right), k);
}

Result<std::uint64_t, DistanceError> try_damerau_levenshtein_str(std::string_view left, std::string_view right) {
  StringDistanceWorkspace ws;
  return ws.damerau_levenshtein(to_symbols(left), to_symbols(right));
}

Result<std::pair<bool, std::uint64_t>, DistanceError> try_damerau_levenshtein_str_with_cutoff(
    std::string_view left, std::string_view right, std::uint64_t k) {
  StringDistanceWorkspace ws;
  return ws.damerau_levenshtein_with_cutoff(to_symbols(left), to_symbols(right), k);
}

double normalized_similarity_from_distance(std::uint64_t distance, std::uint64_t left_len, std::uint64_t right_len) {
  const std::uint64_t m = std::max(left_len, right_len);
  if (m == 0) return 1.0;
  const double x = 1.0 - static_cast<double>(distance) / static_cast<double>(m);
  return std::clamp(x, 0.0, 1.0);
}

}  // namespace vokta
