// One speller over many paths of a few pieces, against the plain expansion of each path's
// units: the pieces that join, the boundaries that stop them joining (a small tsu before
// the next piece, an ASCII consonant before a small ya, a prolonged sound mark with no
// vowel before it in its piece), the bounds, the errors, and the length filter.
#include "ja/romaji_path_speller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "ja/ja_lattice_error.h"
#include "ja/romaji.h"
#include "tests/support/romaji_expansion_reference.h"

namespace vokta {
namespace {

struct Piece {
  std::string reading;
  bool direct = false;
};

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Pieces that join and pieces that do not, read strictly or as typed.
const std::vector<Piece> kPieces = {
    {"か"},         {"しん"},          {"っ"},       {"ゃく"},       {"ーか"},          {"かー"},
    {"ん"},         {"ちゃ"},          {"k", true},  {"aZ", true},   {"ゃ", true},      {"・", true},
    {"・"},         {"ゐ"},            {"漢"},       {"きっ"},       {"んー"},          {"ふじ"},
    {repeat("し", 6)}, {repeat("ん", 4)}, {repeat("か", 40)}, {"", true},   {"ぁ"},
};

// What the speller must give: the path's units cut piece by piece after the input bound,
// expanded plainly, the long spellings left out.
Result<std::vector<std::string>, JaLatticeError> plain_spellings(const std::vector<Piece>& path,
                                                                 std::uint64_t longest) {
  std::vector<RomajiUnit> units;
  std::uint64_t chars = 0;
  for (const Piece& p : path) {
    chars += char_count(p.reading);
    if (chars > kRomajiMaxInputChars) {
      return Err{JaLatticeError::limit_exceeded(RomajiLimitKind::InputCharacters, chars, kRomajiMaxInputChars)};
    }
    if (auto cut = append_segment(p.reading, !p.direct, units); !cut) return Err{std::move(cut).error()};
  }
  auto steps = romaji_steps_from_units(units);
  if (!steps) return Err{std::move(steps).error()};
  auto all = plain_romaji_expansion(*steps, kRomajiMaxPaths, kRomajiMaxSymbols);
  if (!all) return all;
  std::vector<std::string> kept;
  for (const std::string& s : *all) {
    if (char_count(s) <= longest) kept.push_back(s);
  }
  return kept;
}

Result<std::vector<std::string>, JaLatticeError> spelled(RomajiPathSpeller& speller, const std::vector<Piece>& path,
                                                         std::uint64_t longest) {
  speller.clear();
  for (const Piece& p : path) {
    if (auto cut = speller.append(p.reading, p.direct); !cut) return Err{std::move(cut).error()};
  }
  std::vector<std::string> out;
  auto done = speller.spell(
      [&](std::string_view s, std::uint64_t chars) {
        EXPECT_EQ(chars, char_count(s));
        out.emplace_back(s);
      },
      longest);
  if (!done) return Err{std::move(done).error()};
  return out;
}

TEST(RomajiPathSpeller, EveryPathSpellsAsItsUnitsExpandedPlainly) {
  std::mt19937 rng(71);
  RomajiPathSpeller speller;
  int failed = 0, filtered = 0;
  for (int round = 0; round < 2000; ++round) {
    std::vector<Piece> path(1 + rng() % 4);
    for (Piece& p : path) p = kPieces[rng() % kPieces.size()];
    const std::uint64_t longest = rng() % 3 == 0 ? rng() % 12 : UINT64_MAX;
    std::string trace;
    for (const Piece& p : path) trace += (p.direct ? "[" : "(") + p.reading.substr(0, 40) + (p.direct ? "]" : ")");
    SCOPED_TRACE(trace + " longest " + std::to_string(longest));
    const auto expected = plain_spellings(path, longest);
    const auto got = spelled(speller, path, longest);
    ASSERT_EQ(got.ok(), expected.ok()) << (got ? display(expected.error()) : display(got.error()));
    if (!got) {
      EXPECT_EQ(display(got.error()), display(expected.error()));
      ++failed;
      continue;
    }
    EXPECT_EQ(*got, *expected);
    filtered += longest != UINT64_MAX;
  }
  EXPECT_GT(failed, 200);
  EXPECT_GT(filtered, 200);
}

// Pieces that join alone but not together: the joined bounds are crossed, and the error
// is the one of the plain expansion's first crossing; the input bound comes before a
// later piece's unsupported character.
TEST(RomajiPathSpeller, PiecesThatJoinStillMeetTheBounds) {
  RomajiPathSpeller speller;
  const Piece shi{repeat("し", 3)}, n{repeat("ん", 3)};  // 27 spellings each
  const Piece long_one{repeat("か", 400)};
  const std::vector<std::vector<Piece>> paths = {{shi, shi, shi, shi},
                                                 {n, n, n, n},
                                                 {shi, n, {"か"}, shi, n},
                                                 {{repeat("ん", 11)}},
                                                 {long_one, long_one, {"漢"}, long_one}};
  for (const std::vector<Piece>& path : paths) {
    const auto expected = plain_spellings(path, UINT64_MAX);
    const auto got = spelled(speller, path, 3);
    ASSERT_FALSE(expected.ok());
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(display(got.error()), display(expected.error()));
  }
  const auto within = spelled(speller, {shi, {"か"}, n}, UINT64_MAX);
  ASSERT_TRUE(within.ok());
  EXPECT_EQ(*within, *plain_spellings({shi, {"か"}, n}, UINT64_MAX));
  EXPECT_EQ(within->size(), 27u * 27u);
}

}  // namespace
}  // namespace vokta
