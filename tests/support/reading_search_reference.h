// Test tooling for the reading-path search: the search written as plainly as possible
// (whole strings, one set per position), as the reference of the fast one, and random
// dictionaries, texts and options to compare the two on.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/utf8.h"
#include "reading_index/reading_path_search.h"

namespace vokta {

using ReferenceDictionary = std::map<std::string, std::vector<std::string>, std::less<>>;

inline SpanReadingsFn lookup_in(const ReferenceDictionary& dict) {
  return [&dict](std::string_view surface, std::vector<std::string_view>& readings) {
    const auto it = dict.find(surface);
    if (it == dict.end()) return SpanLookup::Absent;
    readings.insert(readings.end(), it->second.begin(), it->second.end());
    return SpanLookup::Found;
  };
}

// A language's direct span from position i of the text's characters: its end and the
// text it starts the key with, or none.
using ReferenceDirectSpan =
    std::function<std::optional<std::pair<std::size_t, std::string>>(const std::vector<Symbol>&, std::size_t)>;

inline std::string span_text(const std::vector<Symbol>& symbols, std::size_t i, std::size_t j) {
  std::string s;
  for (std::size_t k = i; k < j; ++k) append_utf8(symbols[k], s);
  return s;
}

// `direct` none: no direct spans.
inline std::vector<std::string> reference_search(std::string_view text, const DictionaryOptions& o,
                                                 const ReferenceDictionary& dict, const ReferenceDirectSpan* direct,
                                                 LongestMatchRule longest_match) {
  const std::vector<Symbol> symbols = to_symbols(text);
  const std::size_t n = symbols.size();
  if (n == 0 || o.max_span_chars == 0 || o.max_paths == 0) return {};
  const bool longest_only =
      o.longest_match_only && (longest_match == LongestMatchRule::Always || direct == nullptr);
  std::vector<std::vector<std::string>> paths(n + 1);
  paths[n] = {""};
  for (std::size_t i = n; i-- > 0;) {
    std::vector<std::pair<std::size_t, std::vector<std::string>>> candidates;
    for (std::size_t j = i + 1; j <= std::min<std::size_t>(i + o.max_span_chars, n); ++j) {
      if (paths[j].empty()) continue;
      const auto it = dict.find(span_text(symbols, i, j));
      if (it != dict.end()) candidates.emplace_back(j, it->second);
    }
    if (longest_only && !candidates.empty()) candidates.erase(candidates.begin(), candidates.end() - 1);
    std::set<std::string> seen;
    std::vector<std::string> kept;
    auto offer = [&](const std::string& key) {
      if (seen.insert(key).second) kept.push_back(key);
      return kept.size() < o.max_paths;
    };
    bool open = true;
    for (const auto& [j, readings] : candidates) {
      const std::size_t take =
          std::min<std::size_t>(readings.size(), o.max_readings_per_segment.value_or(readings.size()));
      for (std::size_t r = 0; r < take && open; ++r) {
        for (const auto& p : paths[j]) {
          if (!(open = offer(readings[r] + p))) break;
        }
      }
    }
    if (direct != nullptr && open) {
      const auto span = (*direct)(symbols, i);
      if (span && !paths[span->first].empty()) {
        for (const auto& p : paths[span->first]) {
          if (!offer(span->second + p)) break;
        }
      }
    }
    std::sort(kept.begin(), kept.end());
    paths[i] = kept;
  }
  return paths[0];
}

struct RandomSearchCase {
  ReferenceDictionary dict;
  std::string text;
  DictionaryOptions options;
  bool allow_direct = false;
};

// Twelve surfaces of up to three `chars` with up to three readings of `syllables` each;
// a text mostly made of surfaces, so that it has readings, with stray characters; small
// options, so that the caps and the zero cases come often.
inline RandomSearchCase random_search_case(std::mt19937& rng, const std::vector<std::string>& chars,
                                           const std::vector<std::string>& syllables) {
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  RandomSearchCase c;
  for (int k = 0; k < 12; ++k) {
    std::string surface;
    for (std::size_t len = 1 + pick(3); len > 0; --len) surface += chars[pick(chars.size())];
    auto& readings = c.dict[surface];
    for (std::size_t r = 1 + pick(3); r > 0; --r) {
      std::string reading;
      for (std::size_t len = 1 + pick(2); len > 0; --len) reading += syllables[pick(syllables.size())];
      if (std::find(readings.begin(), readings.end(), reading) == readings.end()) readings.push_back(reading);
    }
  }
  std::vector<const std::string*> surfaces;
  for (const auto& entry : c.dict) surfaces.push_back(&entry.first);
  for (std::size_t len = pick(7); len > 0; --len) {
    c.text += pick(4) == 0 ? chars[pick(chars.size())] : *surfaces[pick(surfaces.size())];
  }
  c.options.max_span_chars = pick(4);
  c.options.max_paths = pick(4) == 0 ? pick(3) : 1 + pick(40);
  c.options.longest_match_only = pick(2) == 1;
  if (pick(2) == 1) c.options.max_readings_per_segment = pick(3);
  c.allow_direct = pick(2) == 1;
  return c;
}

}  // namespace vokta
