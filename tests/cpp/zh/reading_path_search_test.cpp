/*
 * Checks the search for the reading keys of a text against a slow reference and against lookups
 * that record their calls. The random test builds a small dictionary and a text from its surfaces,
 * then runs both searches with the same options and expects equal lists, order included. The
 * reference works from the end of the text to its start, so the keys of a later position are
 * complete before an earlier one uses them. The other tests supply their own lookups to see when
 * the search asks and when it stops.
 */
#include "zh/reading_path_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "core/utf8.h"
#include "zh/pinyin.h"

namespace vokta {
namespace {

using Dictionary = std::map<std::string, std::vector<std::string>, std::less<>>;

// The returned function refers to the dictionary and hands out views of its strings, so the
// dictionary must outlive it and the readings must stay unchanged while the views are in use.
SpanReadingsFn lookup_in(const Dictionary& dict) {
  return [&dict](std::string_view surface, std::vector<std::string_view>& readings) {
    const auto it = dict.find(surface);
    if (it == dict.end()) return SpanLookup::Absent;
    readings.insert(readings.end(), it->second.begin(), it->second.end());
    return SpanLookup::Found;
  };
}

// The search written as plainly as possible: whole strings, one set per position.
std::vector<std::string> reference_search(std::string_view text, const DictionaryOptions& o, bool allow_direct,
                                          const Dictionary& dict) {
  const std::vector<Symbol> symbols = to_symbols(text);
  const std::size_t n = symbols.size();
  if (n == 0 || o.max_span_chars == 0 || o.max_paths == 0) return {};
  auto span = [&](std::size_t i, std::size_t j) {
    std::string s;
    for (std::size_t k = i; k < j; ++k) append_utf8(symbols[k], s);
    return s;
  };
  // paths[i] holds the keys that read the text from symbol i to its end. The single empty key at n
  // lets a reading that reaches the end be completed; an empty list means that no reading gets
  // through.
  std::vector<std::vector<std::string>> paths(n + 1);
  paths[n] = {""};
  for (std::size_t i = n; i-- > 0;) {
    std::vector<std::pair<std::size_t, std::vector<std::string>>> candidates;
    for (std::size_t j = i + 1; j <= std::min<std::size_t>(i + o.max_span_chars, n); ++j) {
      // Dropping spans that can't be completed before the longest match is chosen matters: a long
      // dead end would otherwise push out a shorter span that works.
      if (paths[j].empty()) continue;
      const auto it = dict.find(span(i, j));
      if (it != dict.end()) candidates.emplace_back(j, it->second);
    }
    // Candidates were added by growing end, so the last one is the longest.
    if (o.longest_match_only && !candidates.empty()) candidates.erase(candidates.begin(), candidates.end() - 1);
    std::set<std::string> seen;
    std::vector<std::string> kept;
    // Returns false once max_paths distinct keys are kept. Duplicates use up no room: with a limit
    // of 2, offering a, a, b returns true, true, false.
    auto offer = [&](const std::string& key) {
      if (seen.insert(key).second) kept.push_back(key);
      return kept.size() < o.max_paths;
    };
    bool open = true;
    for (const auto& [j, readings] : candidates) {
      // A limit of zero takes no readings, but the candidate has still counted in the longest
      // match choice.
      const std::size_t take =
          std::min<std::size_t>(readings.size(), o.max_readings_per_segment.value_or(readings.size()));
      for (std::size_t r = 0; r < take && open; ++r) {
        for (const auto& p : paths[j]) {
          if (!(open = offer(readings[r] + p))) break;
        }
      }
    }
    // Typed pinyin comes after the dictionary and only while there is room. The longest match
    // option doesn't rule it out.
    if (allow_direct && open) {
      // Only the full run of typed characters is tried; if no path continues from its end, shorter
      // runs are not.
      std::size_t e = i;
      while (e < n && can_build_direct_pinyin_input(span(i, e + 1))) ++e;
      if (e > i && !paths[e].empty()) {
        const std::string d = normalize_direct_pinyin_input(span(i, e));
        for (const auto& p : paths[e]) {
          if (!offer(d + p)) break;
        }
      }
    }
    // Sorting comes after the cut, so the order of offers decides which keys survive. The sorted
    // order then sets the order of offers at earlier positions.
    std::sort(kept.begin(), kept.end());
    paths[i] = kept;
  }
  return paths[0];
}

std::vector<std::string> search(std::string_view text, const DictionaryOptions& o, bool allow_direct,
                                const Dictionary& dict) {
  auto keys = search_reading_keys(text, o, allow_direct, lookup_in(dict));
  EXPECT_TRUE(keys.has_value());
  return keys ? *keys : std::vector<std::string>{};
}

TEST(ReadingPathSearch, MatchesPlainSearchOnRandomInputs) {
  // A small alphabet makes spans, shared keys and typed runs frequent; the emoji and
  // the ideographic space take the multi-byte paths.
  const std::vector<std::string> chars = {"\u4f60", "\u597d", "\U0001F600", "a",      "U",
                                          ":",      " ",      "\u3000",     "\uff0c", "1"};
  // Pieces such as a, b and ab let different segmentations spell the same key, and the empty piece
  // allows empty readings.
  const std::vector<std::string> syllables = {"a", "ab", "b", "u", "v:", ":", "ni3", "\U0001F600", ""};
  std::mt19937 rng(7);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 3000; ++round) {
    Dictionary dict;
    for (int k = 0; k < 12; ++k) {
      std::string surface;
      for (std::size_t len = 1 + pick(3); len > 0; --len) surface += chars[pick(chars.size())];
      auto& readings = dict[surface];
      for (std::size_t r = 1 + pick(3); r > 0; --r) {
        std::string reading;
        for (std::size_t len = 1 + pick(2); len > 0; --len) reading += syllables[pick(syllables.size())];
        if (std::find(readings.begin(), readings.end(), reading) == readings.end()) readings.push_back(reading);
      }
    }
    // Texts mostly made of surfaces, so that they have readings, with stray characters.
    std::vector<const std::string*> surfaces;
    // The pointers refer to keys inside the map, which isn't changed after this.
    for (const auto& entry : dict) surfaces.push_back(&entry.first);
    std::string text;
    for (std::size_t len = pick(7); len > 0; --len) {
      text += pick(4) == 0 ? chars[pick(chars.size())] : *surfaces[pick(surfaces.size())];
    }
    DictionaryOptions o;
    o.max_span_chars = pick(4);
    // Small limits, zero among them, come up often enough to test the cut, and the rest range from
    // 1 to 40.
    o.max_paths = pick(4) == 0 ? pick(3) : 1 + pick(40);
    o.longest_match_only = pick(2) == 1;
    if (pick(2) == 1) o.max_readings_per_segment = pick(3);
    const bool allow_direct = pick(2) == 1;
    const auto expected = reference_search(text, o, allow_direct, dict);
    ASSERT_EQ(search(text, o, allow_direct, dict), expected) << "round " << round << " text '" << text << "'";
  }
}

// A failed lookup must give no value, unlike an absent surface, which merely adds no reading. The
// count of one shows that no further span is tried.
TEST(ReadingPathSearch, LookupFailureEndsTheSearch) {
  int calls = 0;
  const SpanReadingsFn failing = [&](std::string_view, std::vector<std::string_view>&) {
    ++calls;
    return SpanLookup::Failed;
  };
  DictionaryOptions o{8, 16, false, std::nullopt};
  EXPECT_FALSE(search_reading_keys("\u4f60\u597d", o, true, failing).has_value());
  EXPECT_EQ(calls, 1);
}

TEST(ReadingPathSearch, SpansWithoutCompletionAreNeverLookedUp) {
  std::vector<std::string> asked;
  const SpanReadingsFn record = [&](std::string_view surface, std::vector<std::string_view>&) {
    // Copied into a string, since the view may not last beyond the call.
    asked.emplace_back(surface);
    return SpanLookup::Absent;
  };
  DictionaryOptions o{8, 16, false, std::nullopt};
  // The search starts at 吗, which is absent, so no path starts there. At 好 the span 好 alone would
  // end where nothing continues and is passed over; only 好吗 is asked.
  EXPECT_EQ(search_reading_keys("\u4f60\u597d\u5417", o, false, record), std::vector<std::string>{});
  // Only spans reaching the end can be completed when nothing is found.
  EXPECT_EQ(asked, (std::vector<std::string>{"\u5417", "\u597d\u5417", "\u4f60\u597d\u5417"}));
}

}  // namespace
}  // namespace vokta
