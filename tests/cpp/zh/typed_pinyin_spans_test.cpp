// The reading-path search with the Chinese direct spans, runs of typed pinyin, checked
// against the plain search on random inputs.
#include "zh/typed_pinyin_spans.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "tests/support/reading_search_reference.h"
#include "tests/support/typed_pinyin_reference.h"

namespace vokta {
namespace {

std::vector<std::string> search(std::string_view text, const DictionaryOptions& o, bool allow_direct,
                                const ReferenceDictionary& dict) {
  const SpanReadingsFn lookup = lookup_in(dict);
  std::optional<TypedPinyinSpans> typed;
  if (allow_direct) typed.emplace(to_symbols(text));
  auto keys = search_reading_keys(text, o, {lookup, typed ? &*typed : nullptr, LongestMatchRule::Always});
  EXPECT_TRUE(keys.has_value());
  return keys ? *keys : std::vector<std::string>{};
}

TEST(TypedPinyinSpans, SearchMatchesPlainSearchOnRandomInputs) {
  // A small alphabet makes spans, shared keys and typed runs frequent; the emoji and
  // the ideographic space take the multi-byte paths.
  const std::vector<std::string> chars = {"\u4f60", "\u597d", "\U0001F600", "a",      "U",
                                          ":",      " ",      "\u3000",     "\uff0c", "1"};
  const std::vector<std::string> syllables = {"a", "ab", "b", "u", "v:", ":", "ni3", "\U0001F600", ""};
  const ReferenceDirectSpan typed = typed_pinyin_span;
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    const RandomSearchCase c = random_search_case(rng, chars, syllables);
    const auto expected =
        reference_search(c.text, c.options, c.dict, c.allow_direct ? &typed : nullptr, LongestMatchRule::Always);
    ASSERT_EQ(search(c.text, c.options, c.allow_direct, c.dict), expected)
        << "round " << round << " text '" << c.text << "'";
  }
}

}  // namespace
}  // namespace vokta
