// The worked examples of kana spellings and romaji lattices, and the lattice checked
// against the expansion on random texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "ja/romaji.h"
#include "ja/romaji_lattice_builder.h"
#include "ja/romaji_variant_table.h"
#include "tests/support/lattice_strings.h"
#include "tests/support/romaji_expansion_reference.h"

namespace vokta {
namespace {

// Repeats are kept, so comparing with lattice_strings also checks how often a string occurs: んん
// spells "nnn" twice.
std::vector<std::string> sorted(std::vector<std::string> strings) {
  std::sort(strings.begin(), strings.end());
  return strings;
}

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += piece;
  return out;
}

// One path of one segment, its typed text equal to its reading; the false marks the segment as a
// reading and not as direct input.
DictionaryReadingPath reading_path(const std::string& reading) { return {{{reading, reading, false}}, reading}; }

// One row of the table. A non-empty `error` expects failure, otherwise a positive `count` checks
// the length alone, otherwise `strings` must match in order. The text "" expects one empty string,
// which is not the same as an empty list.
struct Example {
  std::string text;
  RomajiSegmentMode mode = RomajiSegmentMode::Direct;
  std::vector<std::string> strings = {};  // the expansion, in order
  std::size_t count = 0;                  // or only its length, for long lists
  std::string error = {};                 // or the text of its failure
  std::vector<Arc> arcs = {};             // the lattice's arcs in order, when `nodes` is set
  std::uint64_t nodes = 0;
};

// Direct examples are expanded with romaji_paths_with_limits and laid out with
// build_lattice; reading examples go through romaji_paths_from_segmented_readings and
// romaji_lattice_from_supported_readings, which skips what it cannot read.
const std::vector<Example>& examples() {
  // ー depends on the vowel before it: after e it is e, i or "-", and with no vowel it is "-"
  // alone. ん does not clear that vowel, so かんー still offers "kana". In けーか the choices e and "-"
  // meet in node 4 but i goes to node 3, because it leaves a different last vowel, and か is then
  // laid out from both nodes. The limits: ん has 3 spellings, so ten give 3^10 = 59049 paths and
  // eleven 177147. Ten し also give 59049 paths, but their characters pass 1048576 first.
  static const std::vector<Example> cases = {
      {.text = "", .strings = {""}, .nodes = 1},
      {.text = "ー", .strings = {"-"}, .arcs = {{0, 1, '-'}}, .nodes = 2},
      {.text = "かー",
       .strings = {"kaa", "ka-"},
       .arcs = {{0, 1, 'k'}, {1, 2, 'a'}, {2, 3, 'a'}, {2, 3, '-'}},
       .nodes = 4},
      {.text = "けー", .strings = {"kee", "kei", "ke-"}},
      {.text = "こー", .strings = {"koo", "kou", "ko-"}},
      {.text = "んー", .strings = {"n-", "nn-", "m-"}},
      {.text = "かんー", .strings = {"kana", "kan-", "kanna", "kann-", "kama", "kam-"}},
      {.text = "カ", .strings = {"ka"}},
      {.text = "キャ", .strings = {"kya"}},
      {.text = "キゃ", .strings = {"kya"}},
      {.text = "きャ", .strings = {"kya"}},
      {.text = "っか", .strings = {"xtuka", "ltuka", "ttuka", "kka"}},
      {.text = "っ", .strings = {"xtu", "ltu", "ttu"}},
      {.text = "っあ", .strings = {"xtua", "ltua", "ttua"}},
      {.text = "っち",
       .strings = {"xtuti", "xtuchi", "ltuti", "ltuchi", "ttuti", "ttuchi", "tti", "tchi", "cti", "cchi"}},
      {.text = "kゃ", .strings = {"kya", "kxya", "klya"}},
      {.text = "Kゃ", .strings = {"Kya", "Kxya", "Klya"}},
      {.text = "aゃ", .strings = {"axya", "alya"}},
      {.text = "ab", .strings = {"ab"}},
      {.text = "A", .strings = {"A"}},
      {.text = "\t", .strings = {" "}},
      {.text = "\u3000", .strings = {" "}},
      {.text = "、", .strings = {"、"}},
      {.text = "、", .mode = RomajiSegmentMode::Reading, .error = "unsupported character '、' at char index 0"},
      {.text = "ヰ", .error = "missing romaji variant for kana unit \"ゐ\""},
      {.text = "漢", .error = "unsupported character '漢' at char index 0"},
      {.text = "しゃしん",
       .strings = {"syasin", "syasinn", "syasim", "syashin", "syashinn", "syashim", "syacin", "syacinn", "syacim",
                   "shasin", "shasinn", "shasim", "shashin", "shashinn", "shashim", "shacin", "shacinn", "shacim",
                   "cyasin", "cyasinn", "cyasim", "cyashin", "cyashinn", "cyashim", "cyacin", "cyacinn", "cyacim"}},
      {.text = "んん", .strings = {"nn", "nnn", "nm", "nnn", "nnnn", "nnm", "mn", "mnn", "mm"}},
      {.text = "けーか",
       .strings = {"keeka", "keika", "ke-ka"},
       .arcs = {{0, 1, 'k'},
                {1, 2, 'e'},
                {2, 4, 'e'},
                {2, 3, 'i'},
                {2, 4, '-'},
                {3, 5, 'k'},
                {5, 7, 'a'},
                {4, 6, 'k'},
                {6, 7, 'a'}},
       .nodes = 8},
      {.text = "ちー",
       .strings = {"tii", "ti-", "chii", "chi-"},
       .arcs = {{0, 1, 't'}, {1, 4, 'i'}, {0, 2, 'c'}, {2, 3, 'h'}, {3, 4, 'i'}, {4, 5, 'i'}, {4, 5, '-'}},
       .nodes = 6},
      {.text = "んあ",
       .strings = {"na", "nna", "ma"},
       .arcs = {{0, 2, 'n'}, {0, 1, 'n'}, {1, 2, 'n'}, {0, 2, 'm'}, {2, 3, 'a'}},
       .nodes = 4},
      {.text = "・", .strings = {"・"}, .arcs = {{0, 1, 0x30FB}}, .nodes = 2},
      {.text = "・", .mode = RomajiSegmentMode::Reading, .error = "unsupported character '・' at char index 0"},
      {.text = "ゐ", .error = "missing romaji variant for kana unit \"ゐ\""},
      {.text = "ゐ", .mode = RomajiSegmentMode::Reading, .error = "missing romaji variant for kana unit \"ゐ\""},
      {.text = repeat("a", 1024), .count = 1},
      {.text = repeat("a", 1025), .error = "romaji expansion exceeded input characters limit: 1025 > 1024"},
      {.text = repeat("ん", 10), .count = 59049},
      {.text = repeat("ん", 11), .error = "romaji expansion exceeded expanded romaji paths limit: 177147 > 65536"},
      {.text = repeat("し", 9), .count = 19683},
      {.text = repeat("し", 10), .error = "romaji expansion exceeded expanded romaji symbols limit: 1048600 > 1048576"},
  };
  return cases;
}

TEST(RomajiExamples, SpellingsAndLattices) {
  for (const Example& c : examples()) {
    // The cut counts bytes, but the texts longer than 40 bytes are the runs of "a", so no
    // character is split.
    SCOPED_TRACE(c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text);
    const bool direct = c.mode == RomajiSegmentMode::Direct;
    const std::vector<DictionaryReadingPath> paths = {reading_path(c.text)};
    const auto strings =
        direct ? romaji_paths_with_limits(c.text, RomajiLimits{}) : romaji_paths_from_segmented_readings(paths);
    if (!c.error.empty()) {
      ASSERT_FALSE(strings.ok());
      EXPECT_EQ(display(strings.error()), c.error);
    } else {
      ASSERT_TRUE(strings.ok()) << display(strings.error());
      if (c.count > 0) {
        EXPECT_EQ(strings->size(), c.count);
      } else {
        EXPECT_EQ(*strings, c.strings);
      }
    }

    std::optional<Lattice> lattice;
    if (direct) {
      auto built = RomajiVariantTable::build_lattice(c.text);
      // A limit error concerns the list of strings, not the text. Eleven ん are too many strings to
      // list, yet their lattice must still build, so such rows go on to the checks below; an
      // unreadable text must fail in both with the same error.
      const bool unreadable = !strings.ok() && strings.error().kind != JaLatticeErrorKind::LimitExceeded;
      if (unreadable) {
        ASSERT_FALSE(built.ok());
        EXPECT_EQ(built.error(), strings.error());
        continue;
      }
      ASSERT_TRUE(built.ok()) << display(built.error());
      lattice = std::move(built).value();
    } else {
      auto built = romaji_lattice_from_supported_readings(std::vector<std::string>{c.text});
      ASSERT_TRUE(built.ok()) << display(built.error());
      // Two layers: the call succeeds even when the reading cannot be read, and the missing
      // lattice inside says so. The row for "・" as a reading goes this way.
      EXPECT_EQ(built->has_value(), strings.ok());
      if (!built->has_value()) continue;
      lattice = std::move(*built);
    }
    // The start is node 0 and the end the last node; for the empty text both are node 0.
    EXPECT_EQ(lattice->start(), 0u);
    EXPECT_EQ(lattice->end(), lattice->node_count() - 1);
    if (c.nodes > 0) {
      EXPECT_EQ(lattice->node_count(), c.nodes);
      EXPECT_EQ(std::vector<Arc>(lattice->arcs().begin(), lattice->arcs().end()), c.arcs);
    }
    // The cap leaves out the rows with 59049 and 19683 strings, which are checked by their count.
    if (strings.ok() && strings->size() <= 1000) {
      EXPECT_EQ(lattice_strings(*lattice), sorted(*strings));
    }
  }
}

TEST(RomajiExamples, ExpansionOrderVariesTheLastStepFastest) {
  // し is si, shi or ci, so the nine strings run through all three second syllables before the
  // first changes: the fourth is "shisi".
  const auto strings = romaji_paths_with_limits("しし", RomajiLimits{});
  ASSERT_TRUE(strings.ok());
  ASSERT_EQ(strings->size(), 9u);
  EXPECT_EQ(std::vector<std::string>(strings->begin(), strings->begin() + 4),
            (std::vector<std::string>{"sisi", "sishi", "sici", "shisi"}));
}

TEST(RomajiExamples, ReadingsSharingAnArcShareIt) {
  // Typed "a" and the reading あ spell the same one-character path from the start node.
  const std::vector<RomajiSegmentedInput> inputs = {{{"a", RomajiSegmentMode::Direct}},
                                                    {{"あ", RomajiSegmentMode::Reading}}};
  const auto lattice = romaji_lattice_from_supported_segmented_readings(inputs);
  ASSERT_TRUE(lattice.ok());
  ASSERT_TRUE(lattice->has_value());
  EXPECT_EQ((*lattice)->node_count(), 2u);
  EXPECT_EQ(std::vector<Arc>((*lattice)->arcs().begin(), (*lattice)->arcs().end()), (std::vector<Arc>{{0, 1, 'a'}}));
}

TEST(RomajiExamples, EmptyAndUnusableReadings) {
  // An empty reading ends at the start node while the others end further on, and no arc without a
  // symbol exists to join the two. The call must therefore fail instead of dropping one of them.
  const std::string mixed = "mixed empty and non-empty paths need epsilon arcs, which vokta-core does not model yet";
  {
    const auto lattice = romaji_lattice_from_supported_readings(std::vector<std::string>{"か", "", "き"});
    ASSERT_FALSE(lattice.ok());
    EXPECT_EQ(display(lattice.error()), mixed);
  }
  {
    const std::vector<RomajiSegmentedInput> inputs = {{{"", RomajiSegmentMode::Reading}},
                                                      {{"ka", RomajiSegmentMode::Direct}}};
    const auto lattice = romaji_lattice_from_supported_segmented_readings(inputs);
    ASSERT_FALSE(lattice.ok());
    EXPECT_EQ(display(lattice.error()), mixed);
  }
  {
    // Several empty readings make the one-node lattice, not a mixture.
    const auto lattice = romaji_lattice_from_supported_readings(std::vector<std::string>{"", "漢", ""});
    ASSERT_TRUE(lattice.ok());
    ASSERT_TRUE(lattice->has_value());
    EXPECT_EQ((*lattice)->node_count(), 1u);
    EXPECT_TRUE((*lattice)->arcs().empty());
  }
  {
    const auto lattice = romaji_lattice_from_supported_readings(std::vector<std::string>{"ゐ", "・", "漢字", "カ"});
    ASSERT_TRUE(lattice.ok());
    ASSERT_TRUE(lattice->has_value());  // カ is folded and read; the others are skipped
    EXPECT_EQ(lattice_strings(**lattice), (std::vector<std::string>{"ka"}));
  }
  // Nothing usable is a success without a lattice, and so is an empty list. The builder used
  // directly, further down, treats having no reading as an error.
  EXPECT_FALSE(romaji_lattice_from_supported_readings(std::vector<std::string>{"ゐ", "・", "漢"})->has_value());
  EXPECT_FALSE(romaji_lattice_from_supported_readings(std::vector<std::string>{})->has_value());
  {
    // One unreadable piece drops its whole input.
    const std::vector<RomajiSegmentedInput> inputs = {
        {{"か", RomajiSegmentMode::Reading}, {"・", RomajiSegmentMode::Reading}},
        {{"き", RomajiSegmentMode::Reading}, {"ゐ", RomajiSegmentMode::Direct}},
    };
    EXPECT_FALSE(romaji_lattice_from_supported_segmented_readings(inputs)->has_value());
    EXPECT_FALSE(romaji_lattice_from_supported_segmented_readings(std::vector<RomajiSegmentedInput>{})->has_value());
  }
  {
    const auto lattice = std::move(RomajiLatticeBuilder{}).into_lattice();
    ASSERT_FALSE(lattice.ok());
    EXPECT_EQ(display(lattice.error()), "at least one reading is required");
  }
}

TEST(RomajiExamples, FailedSequenceLeavesTheBuilderUnchanged) {
  RomajiLatticeBuilder builder;
  ASSERT_TRUE(builder.add_units(*segment("か", false)).ok());
  // き alone could be spelled; ゐ has no variant. The sequence must be rejected as a whole, without
  // leaving the arcs or nodes of き behind.
  const auto failed = builder.add_units(*segment("きゐ", false));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(display(failed.error()), "missing romaji variant for kana unit \"ゐ\"");
  // Added after the failure to show that the builder is still usable and that no node number was
  // spent: こ gets node 2.
  ASSERT_TRUE(builder.add_units(*segment("こ", false)).ok());
  const auto lattice = std::move(builder).into_lattice();
  ASSERT_TRUE(lattice.ok());
  // The final node is 3: か made node 1, こ node 2; きゐ took no node.
  EXPECT_EQ(std::vector<Arc>(lattice->arcs().begin(), lattice->arcs().end()),
            (std::vector<Arc>{{0, 1, 'k'}, {1, 3, 'a'}, {0, 2, 'k'}, {2, 3, 'o'}}));
}

TEST(RomajiExamples, TransitionsFollowTheVowelOfEachState) {
  const auto steps = romaji_steps_from_units(*segment("ー", false));
  ASSERT_TRUE(steps.ok());
  std::vector<RomajiTransition> out;
  // The same ー step meets two states. Node 3 carries the vowel e and yields e, i and "-"; node 4
  // carries none and yields "-" alone, four transitions in the order of the frontier. The "-"
  // passes on the vowel it found, while i replaces it.
  const FrontierState frontier[] = {{3, LastVowel::E}, {4, LastVowel::None}};
  RomajiLatticeBuilder::transitions(frontier, (*steps)[0], out);
  ASSERT_EQ(out.size(), 4u);
  const std::pair<Symbol, LastVowel> expected[] = {
      {'e', LastVowel::E}, {'i', LastVowel::I}, {'-', LastVowel::E}, {'-', LastVowel::None}};
  for (std::size_t k = 0; k < out.size(); ++k) {
    ASSERT_EQ(out[k].symbols.size(), 1u);
    EXPECT_EQ(out[k].symbols[0], expected[k].first);
    EXPECT_EQ(out[k].last_vowel, expected[k].second);
    EXPECT_EQ(out[k].from_node, k < 3 ? 3u : 4u);
  }
}

// Characters the random texts are drawn from: kana with and without rows, katakana,
// small kana, the marks that change their neighbours, ASCII and typed punctuation, and a
// few that nothing accepts.
std::vector<Symbol> random_alphabet() {
  std::vector<Symbol> chars;
  // The steps of 3 and 5 take a sample of each block, 29 hiragana and 18 katakana, to leave room
  // for the characters that matter more.
  for (Symbol c = 0x3041; c <= 0x3096; c += 3) chars.push_back(c);
  for (Symbol c = 0x30A2; c <= 0x30F7; c += 5) chars.push_back(c);
  for (Symbol c : {0x3041u, 0x3043u, 0x3083u, 0x3085u, 0x3087u, 0x30E3u, 0x30E5u, 0x30E7u, 0x3063u, 0x30C3u})
    chars.push_back(c);
  // Repeated entries are weights: each of these five gets four of the 103 slots here, so the rules
  // that look at neighbours come up often in short texts.
  for (int k = 0; k < 4; ++k) {
    for (Symbol c : {0x30FCu, 0x3063u, 0x3093u, 0x3057u, 0x3061u}) chars.push_back(c);  // ー っ ん し ち
  }
  for (Symbol c : {'k', 'K', 's', 'y', 'n', 'a', 'e', 'o', 'U', 'x', '1', '0', ' ', '\t', '-', '\''})
    chars.push_back(c);
  for (Symbol c : {0x3001u, 0x30FBu, 0xFF01u, 0x2026u, 0x00B7u, 0x3000u}) chars.push_back(c);
  for (Symbol c : {0x6F22u, 0x30F7u, 0x3099u, 0x1F600u}) chars.push_back(c);  // 漢 ヷ a combining mark, an emoji
  return chars;
}

std::string random_text(std::mt19937& rng, const std::vector<Symbol>& alphabet, std::size_t max_chars) {
  std::string text;
  // Draws 0 to max_chars characters, so empty texts occur. Plain remainders are used with mt19937,
  // whose output the standard fixes, so a seed gives the same texts on any platform.
  for (std::size_t n = rng() % (max_chars + 1); n > 0; --n) append_utf8(alphabet[rng() % alphabet.size()], text);
  return text;
}

// The failures that come from the text itself. A limit error is not among them, so the random
// tests fail if one turns up.
bool is_unreadable(const JaLatticeError& e) {
  return e.kind == JaLatticeErrorKind::UnsupportedCharacter || e.kind == JaLatticeErrorKind::MissingVariant;
}

TEST(RomajiDifferential, DirectLatticeSpellsTheExpansion) {
  std::mt19937 rng(7);
  const std::vector<Symbol> alphabet = random_alphabet();
  int readable = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::string text = random_text(rng, alphabet, 7);
    SCOPED_TRACE(text);
    const auto strings = romaji_paths_with_limits(text, RomajiLimits{});
    const auto lattice = RomajiVariantTable::build_lattice(text);
    ASSERT_TRUE(strings.ok() || is_unreadable(strings.error())) << display(strings.error());
    // The predicate must agree with the expansion on whether the text can be read, for failures as
    // well as successes.
    EXPECT_EQ(can_build_direct_romaji_path(text), strings.ok());
    if (!strings.ok()) {
      ASSERT_FALSE(lattice.ok());
      EXPECT_EQ(lattice.error(), strings.error());
      continue;
    }
    ASSERT_TRUE(lattice.ok()) << display(lattice.error());
    // One lattice path per expanded string, repeats included.
    EXPECT_EQ(lattice_strings(*lattice), sorted(*strings));
    ++readable;
  }
  // Guards against a run in which nearly all texts were unreadable and the comparison above hardly
  // took place.
  EXPECT_GT(readable, 1000);
}

// Bounds small enough to be crossed at any step, by paths and by characters alike.
TEST(RomajiDifferential, BoundedExpansionIsThePlainOne) {
  std::mt19937 rng(13);
  const std::vector<Symbol> alphabet = random_alphabet();
  int stopped = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string text = random_text(rng, alphabet, 8);
    SCOPED_TRACE(text);
    const auto units = segment(text, false);
    // Texts that cannot be segmented or turned into steps never reach the bounds, so they are
    // passed over here and in the next check.
    if (!units) continue;
    const auto steps = romaji_steps_from_units(*units);
    if (!steps) continue;
    // Paths are bounded by 0 to 39 and characters by 0 to 199. Zero is included, so a bound can be
    // crossed at the very start.
    const std::uint64_t max_paths = rng() % 40, max_symbols = rng() % 200;
    const auto got = romaji_paths_from_units(*units, max_paths, max_symbols);
    // The reference works from the steps and the tested function from the units. Both must stop
    // for the same reason with the same numbers, as the error texts are compared too.
    const auto expected = plain_romaji_expansion(*steps, max_paths, max_symbols);
    // The message is built when the two disagree, so exactly one of them holds an error, and that
    // one is shown.
    ASSERT_EQ(got.ok(), expected.ok()) << (got ? display(expected.error()) : display(got.error()));
    if (got) {
      EXPECT_EQ(*got, *expected);
    } else {
      EXPECT_EQ(display(got.error()), display(expected.error()));
      ++stopped;
    }
  }
  EXPECT_GT(stopped, 300);
}

TEST(RomajiDifferential, ReadingLatticesSpellTheSegmentedExpansions) {
  std::mt19937 rng(11);
  const std::vector<Symbol> alphabet = random_alphabet();
  for (int round = 0; round < 1500; ++round) {
    std::vector<RomajiSegmentedInput> inputs;
    // A set, because inputs that share arcs may spell a string fewer times in the lattice than in
    // their separate expansions.
    std::set<std::string> expected;
    bool any_empty = false;
    bool any_nonempty = false;
    for (std::size_t p = 1 + rng() % 3; p > 0; --p) {
      DictionaryReadingPath path;
      RomajiSegmentedInput input;
      // Zero segments are possible and make an empty input, as do segments whose texts are all
      // empty.
      for (std::size_t s = rng() % 3; s > 0; --s) {
        const std::string reading = random_text(rng, alphabet, 3);
        const bool direct = rng() % 2 == 0;
        path.segments.push_back({reading, reading, direct});
        path.reading += reading;
        input.emplace_back(reading, direct ? RomajiSegmentMode::Direct : RomajiSegmentMode::Reading);
      }
      // Added before its expansion is known, so that unreadable inputs reach the lattice builder
      // too and must be skipped there.
      inputs.push_back(input);
      const auto strings = romaji_paths_from_segmented_readings(std::vector<DictionaryReadingPath>{path});
      ASSERT_TRUE(strings.ok() || is_unreadable(strings.error())) << display(strings.error());
      if (!strings.ok()) continue;
      // An expansion that is one empty string marks the input as empty, any other as non-empty.
      // Unreadable inputs set neither flag, as they must not turn the round into a mixture.
      expected.insert(strings->begin(), strings->end());
      (strings->size() == 1 && strings->front().empty() ? any_empty : any_nonempty) = true;
    }
    const auto lattice = romaji_lattice_from_supported_segmented_readings(inputs);
    if (any_empty && any_nonempty) {
      ASSERT_FALSE(lattice.ok());
      EXPECT_EQ(lattice.error().kind, JaLatticeErrorKind::LatticeFailed);
      continue;
    }
    ASSERT_TRUE(lattice.ok()) << display(lattice.error());
    // When all readable inputs are empty, `expected` holds "" and is not itself empty, so a
    // lattice is still required.
    EXPECT_EQ(lattice->has_value(), !expected.empty());
    if (!lattice->has_value()) continue;
    const std::vector<std::string> paths = lattice_strings(**lattice);
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), expected);
  }
}

}  // namespace
}  // namespace vokta
