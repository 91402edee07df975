// Random texts for checks against plain references, over small alphabets so that texts
// share characters: ASCII, CJK and characters outside the Basic Multilingual Plane.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/string_distance.h"
#include "core/utf8.h"

namespace vokta::text_samples {

inline const std::vector<Symbol> kMixedAlphabet = {'a', 'b', 'c', 0x65E5, 0x672C, 0x1F600, 0x20000};

inline std::string random_text(std::mt19937& rng, std::size_t max_chars,
                               const std::vector<Symbol>& alphabet = kMixedAlphabet) {
  const std::size_t n = std::uniform_int_distribution<std::size_t>(0, max_chars)(rng);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string out;
  for (std::size_t i = 0; i < n; ++i) append_utf8(alphabet[pick(rng)], out);
  return out;
}

inline std::vector<std::string> random_texts(std::mt19937& rng, std::size_t count, std::size_t max_chars) {
  std::vector<std::string> out(count);
  for (std::string& text : out) text = random_text(rng, max_chars);
  return out;
}

// The full-table Levenshtein distance.
inline std::uint64_t plain_levenshtein(Symbols a, Symbols b) {
  std::vector<std::uint64_t> prev(b.size() + 1), cur(b.size() + 1);
  std::iota(prev.begin(), prev.end(), std::uint64_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      cur[j] = std::min({prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1), cur[j - 1] + 1, prev[j] + 1});
    }
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

inline std::uint64_t plain_levenshtein(const std::string& a, const std::string& b) {
  return plain_levenshtein(to_symbols(a), to_symbols(b));
}

inline double plain_similarity(const std::string& a, const std::string& b) {
  return normalized_similarity_from_distance(plain_levenshtein(a, b), char_count(a), char_count(b));
}

// The best similarity over all pairs, every pair compared with the full table.
inline double plain_best_similarity(const std::vector<std::string>& left, const std::vector<std::string>& right) {
  double best = 0.0;
  for (const std::string& l : left) {
    for (const std::string& r : right) best = std::max(best, plain_similarity(l, r));
  }
  return best;
}

}  // namespace vokta::text_samples
