// The search with a language's hooks: checked against the plain search on random inputs
// under both rules of longest_match_only, and its lookups.
#include "reading_index/reading_path_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "tests/support/reading_search_reference.h"

namespace vokta {
namespace {

// A language of the tests: a run of ASCII digits reads as typed, as itself with a "#".
bool is_digit(Symbol c) { return c >= '0' && c <= '9'; }

// Gives the end of the digit run, exclusive, and its reading, or nothing when i is not at a digit.
// A run may start in the middle of a longer one but goes on to the last digit: in "12", position 0
// gives end 2 and "#12", position 1 gives end 2 and "#2".
std::optional<std::pair<std::size_t, std::string>> digit_span(const std::vector<Symbol>& symbols, std::size_t i) {
  std::size_t e = i;
  while (e < symbols.size() && is_digit(symbols[e])) ++e;
  if (e == i) return std::nullopt;
  return std::pair{e, "#" + span_text(symbols, i, e)};
}

// Offers digit_span through the search's interface. All positions are worked out once in the
// constructor, so the overrides only index into the vectors.
class DigitSpans final : public DirectSpans {
 public:
  explicit DigitSpans(std::string_view text) : symbols_(to_symbols(text)), heads_(symbols_.size()) {
    // Positions without a digit keep kNoRun, an empty text and a default head.
    ends_.assign(symbols_.size(), kNoRun);
    texts_.resize(symbols_.size());
    for (std::size_t i = 0; i < symbols_.size(); ++i) {
      if (auto span = digit_span(symbols_, i)) {
        ends_[i] = span->first;
        texts_[i] = std::move(span->second);
        // The head is made from the text in its final place, as span->second has been moved from
        // by now. texts_ got its full size before the loop, so its strings do not move afterwards.
        heads_[i] = make_key_head(texts_[i]);
      }
    }
  }
  // With the copies deleted there is no implicit move either, so an object stays where it was
  // built. Tests that build one conditionally use emplace for this reason.
  DigitSpans(const DigitSpans&) = delete;
  DigitSpans& operator=(const DigitSpans&) = delete;
  std::size_t run_end(std::size_t i) const override { return ends_[i]; }
  const KeyHead& head(std::size_t i) const override { return heads_[i]; }

 private:
  // Must stay declared before heads_, whose initializer takes its size from this vector.
  std::vector<Symbol> symbols_;
  std::vector<std::size_t> ends_;
  std::vector<std::string> texts_;
  std::vector<KeyHead> heads_;
};

TEST(ReadingPathSearch, MatchesPlainSearchOnRandomInputs) {
  const std::vector<std::string> chars = {"\u65e5", "\u672c", "\U0001F600", "a", "1", "2", " "};
  // Chosen to make paths collide: "#1" is also the direct reading of the digit 1, "ab" starts with
  // "a", and the empty reading adds nothing to a key.
  const std::vector<std::string> syllables = {"a", "ab", "#1", "1", "\U0001F600", ""};
  const ReferenceDirectSpan digits = digit_span;
  // The seed is fixed and the generator's output is set by the standard, so the engine gives the
  // same numbers on each run.
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    const RandomSearchCase c = random_search_case(rng, chars, syllables);
    for (LongestMatchRule rule : {LongestMatchRule::Always, LongestMatchRule::WithoutDirectSpans}) {
      const SpanReadingsFn lookup = lookup_in(c.dict);
      // Stays empty when the case allows no direct spans, and the hooks then get a null pointer.
      std::optional<DigitSpans> direct;
      if (c.allow_direct) direct.emplace(c.text);
      auto keys = search_reading_keys(c.text, c.options, {lookup, direct ? &*direct : nullptr, rule});
      ASSERT_TRUE(keys.has_value());
      ASSERT_EQ(*keys, reference_search(c.text, c.options, c.dict, c.allow_direct ? &digits : nullptr, rule))
          << "round " << round << " text '" << c.text << "'";
      // The winning path of every key, and the longest span found first where that counts.
      for (LongestMatchLookup order : {LongestMatchLookup::AllSpans, LongestMatchLookup::LongestFirst}) {
        auto segmented =
            search_segmented_reading_keys(c.text, c.options, {lookup, direct ? &*direct : nullptr, rule, order});
        ASSERT_TRUE(segmented.has_value());
        ASSERT_EQ(as_reference_paths(c.text, *segmented),
                  reference_path_search(c.text, c.options, exact_lookup_in(c.dict), c.allow_direct ? &digits : nullptr,
                                        rule, order == LongestMatchLookup::LongestFirst))
            << "round " << round << " text '" << c.text << "'";
      }
    }
  }
}

// Drops the first position characters, not bytes, by stepping over a lead byte and then its
// continuation bytes, which have the form 10xxxxxx. For a kanji followed by "a", position 1 moves
// b from 0 to 1 and on to 3, leaving "a". The position must not exceed the number of characters.
std::string_view rest_of(std::string_view text, std::size_t position) {
  std::size_t b = 0;
  for (std::size_t c = 0; c < position; ++c) {
    ++b;
    while (b < text.size() && (static_cast<unsigned char>(text[b]) & 0xC0) == 0x80) ++b;
  }
  return text.substr(b);
}

// One search of a text, reached down position by position, holds at each position what a
// search of the rest of the text alone gives: keys, their lengths, their winning paths,
// and the failure of a lookup met on the way. One search object serves every case.
TEST(ReadingPathSearch, EveryPositionHoldsTheSearchOfTheRestOfTheText) {
  const std::vector<std::string> chars = {"\u65e5", "\u672c", "\U0001F600", "a", "1", "2", " "};
  const std::vector<std::string> syllables = {"a", "ab", "#1", "1", "\U0001F600", ""};
  std::mt19937 rng(13);
  ReadingPathSearch search;
  for (int round = 0; round < 2000; ++round) {
    const RandomSearchCase c = random_search_case(rng, chars, syllables);
    // The rule changes with every round and failures come every third, so both rules meet failing
    // lookups: round 0 under the first, round 3 under the second.
    const LongestMatchRule rule = round % 2 == 0 ? LongestMatchRule::Always : LongestMatchRule::WithoutDirectSpans;
    // Some cases fail on one surface of the dictionary.
    const std::string refused = round % 3 == 0 ? c.dict.begin()->first : std::string();
    const SpanReadingsFn inner = lookup_in(c.dict);
    // The refused surface fails before the dictionary is asked, although the dictionary has it.
    const SpanReadingsFn lookup = [&](std::string_view surface, std::vector<std::string_view>& readings) {
      return surface == refused ? SpanLookup::Failed : inner(surface, readings);
    };
    std::optional<DigitSpans> direct;
    if (c.allow_direct && !c.text.empty()) direct.emplace(c.text);
    const ReadingSearchHooks hooks{lookup, direct ? &*direct : nullptr, rule};
    search.start(c.text, c.options, hooks, true);
    // Goes from the last position to the first, since a key at p is completed by keys of later
    // positions. The decrement sits in the condition because p is unsigned and could never be
    // below zero.
    for (std::size_t p = search.chars(); p-- > 0;) {
      const std::string_view rest = rest_of(c.text, p);
      std::optional<DigitSpans> rest_direct;
      // Built anew from the rest, because the search of the rest counts its positions from 0.
      if (c.allow_direct) rest_direct.emplace(rest);
      const ReadingSearchHooks rest_hooks{lookup, rest_direct ? &*rest_direct : nullptr, rule};
      const auto expected = search_segmented_reading_keys(rest, c.options, rest_hooks);
      ASSERT_EQ(search.reach(p), expected.has_value()) << "round " << round << " position " << p;
      // Moves on instead of stopping, so the positions before a failed one are compared too.
      if (!expected) continue;
      const SegmentedKeys got = search.segments(p);
      std::vector<ReferencePath> shifted = as_reference_paths(rest, *expected);
      // Segments found in the rest start counting at p, while the long search counts from the
      // start of the text. With p = 2, a segment from 0 to 1 becomes 2 to 3.
      for (ReferencePath& path : shifted) {
        for (auto& segment : path.segments) {
          segment.begin += p;
          segment.end += p;
        }
      }
      ASSERT_EQ(as_reference_paths(c.text, got), shifted) << "round " << round << " position " << p;
      ASSERT_EQ(search.key_count(p), expected->keys.size());
      std::string scratch;
      for (std::size_t k = 0; k < search.key_count(p); ++k) {
        ASSERT_EQ(search.key_length(p, k), char_count(expected->keys[k]));
        // The walk over a key's pieces gives what the segments cut.
        std::vector<std::pair<std::string, bool>> walked, cut;
        // Returning true keeps the walk going through the last piece. Each reading is copied into
        // a string, so the comparison does not depend on how long the view lasts.
        search.for_each_piece(p, k, scratch, [&](std::string_view reading, bool direct) {
          walked.emplace_back(reading, direct);
          return true;
        });
        for (std::size_t s = 0; s < got.segments_of(k).size(); ++s) {
          cut.emplace_back(got.reading(k, s), got.segments_of(k)[s].direct);
        }
        ASSERT_EQ(walked, cut) << "round " << round << " position " << p << " key " << k;
      }
    }
  }
}

// Only the rule decides whether longest_match_only still holds beside direct spans.
TEST(ReadingPathSearch, LongestMatchRule) {
  // "12" can be read whole or as 1 and 2, and both ways exist in the dictionary.
  const ReferenceDictionary dict = {{"1", {"one"}}, {"12", {"twelve"}}, {"2", {"two"}}};
  const SpanReadingsFn lookup = lookup_in(dict);
  const DictionaryOptions o{8, 16, true, std::nullopt};
  const DigitSpans direct("12");
  // No direct spans are given, so even this rule keeps the longest match only and drops "onetwo".
  EXPECT_EQ(search_reading_keys("12", o, {lookup, nullptr, LongestMatchRule::WithoutDirectSpans}),
            std::vector<std::string>{"twelve"});
  // The direct span stands beside the longest dictionary span, and the shorter "1" is still
  // dropped.
  EXPECT_EQ(search_reading_keys("12", o, {lookup, &direct, LongestMatchRule::Always}),
            (std::vector<std::string>{"#12", "twelve"}));
  // With direct spans present the restriction is lifted, so "one" can be followed by "#2" or
  // "two". There is no "#1two", because a digit run always reaches its last digit.
  EXPECT_EQ(search_reading_keys("12", o, {lookup, &direct, LongestMatchRule::WithoutDirectSpans}),
            (std::vector<std::string>{"#12", "one#2", "onetwo", "twelve"}));
}

TEST(ReadingPathSearch, LookupFailureEndsTheSearch) {
  int calls = 0;
  const SpanReadingsFn failing = [&](std::string_view, std::vector<std::string_view>&) {
    ++calls;
    return SpanLookup::Failed;
  };
  DictionaryOptions o{8, 16, false, std::nullopt};
  // The text has no digits, so this offers no span, but the search still runs with direct spans
  // switched on.
  const DigitSpans direct("\u4f60\u597d");
  EXPECT_FALSE(search_reading_keys("\u4f60\u597d", o, {failing, &direct}).has_value());
  // Two characters have three possible spans, yet one call is made: the first failure ends
  // everything.
  EXPECT_EQ(calls, 1);
}

// From the longest down, the first span found ends the lookups of its position.
TEST(ReadingPathSearch, LongestFirstLookupStopsAtTheFirstHit) {
  std::vector<std::string> asked;
  const ReferenceDictionary dict = {{"a", {"1"}}, {"ab", {"2"}}, {"b", {"3"}}};
  const SpanReadingsFn inner = lookup_in(dict);
  const SpanReadingsFn record = [&](std::string_view surface, std::vector<std::string_view>& readings) {
    asked.emplace_back(surface);
    return inner(surface, readings);
  };
  const DictionaryOptions o{8, 16, true, std::nullopt};
  EXPECT_EQ(search_reading_keys("ab", o, {record, nullptr, LongestMatchRule::Always, LongestMatchLookup::LongestFirst}),
            std::vector<std::string>{"2"});
  // The last position comes first, hence "b". At position 0 the longer "ab" is asked before "a"
  // and found, so "a" is never asked.
  EXPECT_EQ(asked, (std::vector<std::string>{"b", "ab"}));
}

TEST(ReadingPathSearch, SpansWithoutCompletionAreNeverLookedUp) {
  std::vector<std::string> asked;
  const SpanReadingsFn record = [&](std::string_view surface, std::vector<std::string_view>&) {
    asked.emplace_back(surface);
    // Absent is an answer and not a failure, so the search must end with an empty list of keys
    // rather than without a value.
    return SpanLookup::Absent;
  };
  DictionaryOptions o{8, 16, false, std::nullopt};
  EXPECT_EQ(search_reading_keys("\u4f60\u597d\u5417", o, {record}), std::vector<std::string>{});
  // Only spans reaching the end can be completed when nothing is found.
  EXPECT_EQ(asked, (std::vector<std::string>{"\u5417", "\u597d\u5417", "\u4f60\u597d\u5417"}));
}

}  // namespace
}  // namespace vokta
