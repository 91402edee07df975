#include "ja/romaji_variant_table.h"

namespace vokta {
namespace {

// In the order in which the table is printed: left to right, then top to bottom.
// clang-format off
constexpr RomajiVariantRow kRows[] = {
    {U"あ", "a"}, {U"い", "i"}, {U"う", "u"},
    {U"え", "e"}, {U"お", "o"}, {U"か", "ka"},
    {U"き", "ki"}, {U"く", "ku"}, {U"け", "ke"},
    {U"こ", "ko"}, {U"さ", "sa"}, {U"し", "si", "shi", "ci"},
    {U"す", "su"}, {U"せ", "se"}, {U"そ", "so"},
    {U"た", "ta"}, {U"ち", "ti", "chi"}, {U"つ", "tu", "tsu"},
    {U"て", "te"}, {U"と", "to"}, {U"な", "na"},
    {U"に", "ni"}, {U"ぬ", "nu"}, {U"ね", "ne"},
    {U"の", "no"}, {U"は", "ha"}, {U"ひ", "hi"},
    {U"ふ", "hu", "fu"}, {U"へ", "he"}, {U"ほ", "ho"},
    {U"ま", "ma"}, {U"み", "mi"}, {U"む", "mu"},
    {U"め", "me"}, {U"も", "mo"}, {U"や", "ya"},
    {U"ゆ", "yu"}, {U"よ", "yo"}, {U"ら", "ra"},
    {U"り", "ri"}, {U"る", "ru"}, {U"れ", "re"},
    {U"ろ", "ro"}, {U"わ", "wa"}, {U"を", "wo", "o"},
    {U"ん", "n", "nn", "m"}, {U"が", "ga"}, {U"ぎ", "gi"},
    {U"ぐ", "gu"}, {U"げ", "ge"}, {U"ご", "go"},
    {U"ざ", "za"}, {U"じ", "zi", "ji"}, {U"ず", "zu"},
    {U"ぜ", "ze"}, {U"ぞ", "zo"}, {U"だ", "da"},
    {U"ぢ", "di", "ji"}, {U"づ", "du", "zu"}, {U"で", "de"},
    {U"ど", "do"}, {U"ば", "ba"}, {U"び", "bi"},
    {U"ぶ", "bu"}, {U"べ", "be"}, {U"ぼ", "bo"},
    {U"ぱ", "pa"}, {U"ぴ", "pi"}, {U"ぷ", "pu"},
    {U"ぺ", "pe"}, {U"ぽ", "po"}, {U"ゔ", "vu"},
    {U"ぁ", "xa", "la"}, {U"ぃ", "xi", "li"}, {U"ぅ", "xu", "lu"},
    {U"ぇ", "xe", "le"}, {U"ぉ", "xo", "lo"}, {U"ゃ", "xya", "lya"},
    {U"ゅ", "xyu", "lyu"}, {U"ょ", "xyo", "lyo"}, {U"っ", "xtu", "ltu", "ttu"},
    {U"ー", "-"}, {U"きゃ", "kya"}, {U"きゅ", "kyu"},
    {U"きょ", "kyo"}, {U"しゃ", "sya", "sha", "cya"}, {U"しゅ", "syu", "shu", "cyu"},
    {U"しょ", "syo", "sho", "cyo"}, {U"ちゃ", "tya", "cha", "cya"}, {U"ちゅ", "tyu", "chu", "cyu"},
    {U"ちょ", "tyo", "cho", "cyo"}, {U"にゃ", "nya"}, {U"にゅ", "nyu"},
    {U"にょ", "nyo"}, {U"ひゃ", "hya"}, {U"ひゅ", "hyu"},
    {U"ひょ", "hyo"}, {U"みゃ", "mya"}, {U"みゅ", "myu"},
    {U"みょ", "myo"}, {U"りゃ", "rya"}, {U"りゅ", "ryu"},
    {U"りょ", "ryo"}, {U"ぎゃ", "gya"}, {U"ぎゅ", "gyu"},
    {U"ぎょ", "gyo"}, {U"じゃ", "zya", "ja", "jya"}, {U"じゅ", "zyu", "ju", "jyu"},
    {U"じょ", "zyo", "jo", "jyo"}, {U"びゃ", "bya"}, {U"びゅ", "byu"},
    {U"びょ", "byo"}, {U"ぴゃ", "pya"}, {U"ぴゅ", "pyu"},
    {U"ぴょ", "pyo"},
};
// clang-format on
static_assert(std::size(kRows) == 115);

// Keys are single kana of U+3041..U+3096, the prolonged sound mark, or a kana followed by
// a small ya, yu or yo; a direct index over those shapes finds a row in constant time.
constexpr Symbol kFirstKana = 0x3041;
constexpr std::ptrdiff_t kKanaCount = 0x3096 - kFirstKana + 1;
constexpr Symbol kProlongedSoundMark = 0x30FC;
constexpr Symbol kSmallY[3] = {0x3083, 0x3085, 0x3087};  // ゃ ゅ ょ
constexpr std::int16_t kNoRow = -1;

constexpr bool is_indexed_kana(Symbol c) { return c >= kFirstKana && c - kFirstKana < kKanaCount; }

constexpr int small_y_slot(Symbol c) {
  for (int k = 0; k < 3; ++k) {
    if (kSmallY[k] == c) return k;
  }
  return -1;
}

// The slot of a key in the index, or -1 for a shape no key has. Single kana come first,
// then the prolonged sound mark, then each kana with ゃ, ゅ and ょ.
template <class Char>
constexpr std::ptrdiff_t slot_of(const Char* key, std::size_t size) {
  if (size == 0 || size > 2) return -1;
  if (size == 1 && key[0] == kProlongedSoundMark) return kKanaCount;
  if (!is_indexed_kana(key[0])) return -1;
  const auto kana = static_cast<std::ptrdiff_t>(key[0] - kFirstKana);
  if (size == 1) return kana;
  const int small = small_y_slot(key[1]);
  return small < 0 ? -1 : kKanaCount + 1 + 3 * kana + small;
}

struct RowIndex {
  std::array<std::int16_t, kKanaCount + 1 + 3 * kKanaCount> row{};
  bool complete = true;  // every row has a slot of its own
};

constexpr RowIndex make_row_index() {
  RowIndex index;
  index.row.fill(kNoRow);
  for (std::size_t r = 0; r < std::size(kRows); ++r) {
    const std::ptrdiff_t slot = slot_of(kRows[r].key.data(), kRows[r].key.size());
    if (slot < 0 || index.row[slot] != kNoRow) {
      index.complete = false;
    } else {
      index.row[slot] = static_cast<std::int16_t>(r);
    }
  }
  return index;
}

constexpr RowIndex kRowIndex = make_row_index();
static_assert(kRowIndex.complete, "every kana key is unique and has a shape the index knows");

}  // namespace

std::span<const RomajiVariantRow> RomajiVariantTable::rows() { return kRows; }

int RomajiVariantTable::find_index(std::span<const Symbol> key) {
  const std::ptrdiff_t slot = slot_of(key.data(), key.size());
  return slot < 0 ? kNoRow : kRowIndex.row[slot];
}

const RomajiVariantRow* RomajiVariantTable::find(std::span<const Symbol> key) {
  const int index = find_index(key);
  return index < 0 ? nullptr : &kRows[index];
}

}  // namespace vokta
