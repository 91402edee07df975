// Test tooling for the reading-path search: the search written as plainly as possible
// (whole strings and whole paths, one map per position), as the reference of the fast
// one, and random dictionaries, texts and options to compare the two on.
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

// The readings of a surface, or nullptr when it is none.
using ReferenceLookup = std::function<const std::vector<std::string>*(const std::string&)>;

inline ReferenceLookup exact_lookup_in(const ReferenceDictionary& dict) {
  return [&dict](const std::string& surface) -> const std::vector<std::string>* {
    const auto it = dict.find(surface);
    return it == dict.end() ? nullptr : &it->second;
  };
}

// One piece of a path: characters [begin, end) of the text and its reading.
struct ReferenceSegment {
  std::size_t begin = 0, end = 0;
  std::string reading;
  bool direct = false;
  friend bool operator==(const ReferenceSegment&, const ReferenceSegment&) = default;
};

struct ReferencePath {
  std::string key;
  std::vector<ReferenceSegment> segments;
  friend bool operator==(const ReferencePath&, const ReferencePath&) = default;
};

// Every path of the text, the first generated of each key, sorted by key. `direct`
// none: no direct spans. `longest_first`: with longest_match_only in force, spans are
// looked up from the longest down and the first found is the candidate.
inline std::vector<ReferencePath> reference_path_search(std::string_view text, const DictionaryOptions& o,
                                                        const ReferenceLookup& lookup,
                                                        const ReferenceDirectSpan* direct,
                                                        LongestMatchRule longest_match, bool longest_first = false) {
  const std::vector<Symbol> symbols = to_symbols(text);
  const std::size_t n = symbols.size();
  if (n == 0 || o.max_span_chars == 0 || o.max_paths == 0) return {};
  const bool longest_only = o.longest_match_only && (longest_match == LongestMatchRule::Always || direct == nullptr);
  std::vector<std::vector<ReferencePath>> paths(n + 1);
  paths[n] = {ReferencePath{}};
  for (std::size_t i = n; i-- > 0;) {
    std::vector<std::pair<std::size_t, std::vector<std::string>>> candidates;
    const std::size_t last = std::min<std::size_t>(i + o.max_span_chars, n);
    for (std::size_t j = i + 1; j <= last; ++j) {
      const std::size_t end = longest_only && longest_first ? last + i + 1 - j : j;
      if (paths[end].empty()) continue;
      if (const auto* readings = lookup(span_text(symbols, i, end))) {
        candidates.emplace_back(end, *readings);
        if (longest_only && longest_first) break;
      }
    }
    if (longest_only && !candidates.empty()) candidates.erase(candidates.begin(), candidates.end() - 1);
    std::map<std::string, ReferencePath> kept;
    auto offer = [&](ReferenceSegment head, const ReferencePath& rest) {
      ReferencePath p{head.reading + rest.key, {std::move(head)}};
      p.segments.insert(p.segments.end(), rest.segments.begin(), rest.segments.end());
      kept.emplace(p.key, std::move(p));
      return kept.size() < o.max_paths;
    };
    bool open = true;
    for (const auto& [j, readings] : candidates) {
      const std::size_t take =
          std::min<std::size_t>(readings.size(), o.max_readings_per_segment.value_or(readings.size()));
      for (std::size_t r = 0; r < take && open; ++r) {
        for (const auto& p : paths[j]) {
          if (!(open = offer({i, j, readings[r], false}, p))) break;
        }
      }
    }
    if (direct != nullptr && open) {
      const auto span = (*direct)(symbols, i);
      if (span && !paths[span->first].empty()) {
        for (const auto& p : paths[span->first]) {
          if (!offer({i, span->first, span->second, true}, p)) break;
        }
      }
    }
    for (auto& [key, path] : kept) paths[i].push_back(std::move(path));
  }
  return paths[0];
}

// The fast search's keys and pieces in the reference's terms.
inline std::vector<ReferencePath> as_reference_paths(std::string_view text, const SegmentedKeys& keys) {
  std::vector<std::size_t> char_at(text.size() + 1, 0);  // byte offset to character index
  for (std::size_t b = 0, c = 0; b <= text.size(); ++b) {
    if (b == text.size() || (static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) char_at[b] = c++;
  }
  std::vector<ReferencePath> out;
  for (std::size_t k = 0; k < keys.keys.size(); ++k) {
    ReferencePath p{std::string(keys.keys[k]), {}};
    const auto pieces = keys.segments_of(k);
    for (std::size_t s = 0; s < pieces.size(); ++s) {
      p.segments.push_back({char_at[pieces[s].text_begin], char_at[pieces[s].text_end], std::string(keys.reading(k, s)),
                            pieces[s].direct});
    }
    out.push_back(std::move(p));
  }
  return out;
}

// The keys alone.
inline std::vector<std::string> reference_search(std::string_view text, const DictionaryOptions& o,
                                                 const ReferenceDictionary& dict, const ReferenceDirectSpan* direct,
                                                 LongestMatchRule longest_match) {
  std::vector<std::string> keys;
  for (ReferencePath& p : reference_path_search(text, o, exact_lookup_in(dict), direct, longest_match)) {
    keys.push_back(std::move(p.key));
  }
  return keys;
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
