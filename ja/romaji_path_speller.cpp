#include "ja/romaji_path_speller.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/saturating.h"
#include "core/utf8.h"

namespace vokta {
namespace {

// A piece is joined from its own spellings only when they are few and short; the cache
// is started over past a few megabytes, so that a call over many long pieces stays small.
constexpr std::size_t kMaxJoinedSpellings = 64;
constexpr std::size_t kMaxJoinedBytes = 4096;
constexpr std::size_t kMaxCachedBytes = 8 << 20;

std::span<const Symbol> alternative_of(const RomajiStep& step, LastVowel vowel, std::size_t k) {
  return step.kind() == RomajiStepKind::Variants ? step[k] : long_vowel_alternatives(vowel).subspan(k, 1);
}

std::size_t alternative_count(const RomajiStep& step, LastVowel vowel) {
  return step.kind() == RomajiStepKind::Variants ? step.size() : long_vowel_alternatives(vowel).size();
}

void append_symbols_utf8(std::span<const Symbol> symbols, std::string& out) {
  for (Symbol c : symbols) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      append_utf8(c, out);
    }
  }
}

// Whether a prolonged sound mark of `steps` can follow no vowel of the steps before it:
// its spellings would then depend on what comes before the steps.
bool long_vowel_looks_back(const RomajiSteps& steps) {
  for (std::size_t s = 0; s < steps.size(); ++s) {
    const RomajiStep step = steps[s];
    if (step.kind() == RomajiStepKind::LongVowel) return true;
    bool every_alternative_has_a_vowel = true;
    for (std::size_t a = 0; a < step.size(); ++a) {
      every_alternative_has_a_vowel = every_alternative_has_a_vowel && step.vowel(a) != LastVowel::None;
    }
    if (every_alternative_has_a_vowel) return false;
  }
  return false;
}

// How far an expansion has gone at one level (a step, or a piece): the spelling before
// it, and which alternative of it is taken.
struct SpellingLevel {
  std::size_t text_size = 0;
  std::uint64_t chars = 0;
  LastVowel vowel = LastVowel::None;
  std::size_t choice = 0;
};

// Depth first, first alternatives first: the order of the expansion, each string written
// once over the prefix it shares with the one before. An alternative after which no string
// can end within `longest` characters, given the fewest that the levels after it add, is
// passed over. `Tree`: size(); count(s, vowel); length(s, vowel, k); append(s, vowel, k,
// text) -> the vowel after; fewest_after(s), for the levels after s.
template <class Tree>
void depth_first(std::vector<SpellingLevel>& levels, std::string& text, const Tree& tree, std::uint64_t longest,
                 const RomajiSpellingVisit& visit) {
  const std::size_t n = tree.size();
  levels.assign(n + 1, SpellingLevel{});
  text.clear();
  std::size_t s = 0;
  while (true) {
    bool ended = true;
    for (; s < n; ++s) {
      SpellingLevel& at = levels[s];
      const std::size_t count = tree.count(s, at.vowel);
      while (longest != UINT64_MAX && at.choice < count &&
             at.chars + tree.length(s, at.vowel, at.choice) + tree.fewest_after(s) > longest) {
        ++at.choice;
      }
      if (at.choice == count) {
        ended = false;
        break;
      }
      const LastVowel vowel = tree.append(s, at.vowel, at.choice, text);
      levels[s + 1] = {text.size(), at.chars + tree.length(s, at.vowel, at.choice), vowel, 0};
    }
    if (ended) visit(text, levels[n].chars);
    do {
      if (s == 0) return;
      --s;
    } while (levels[s].choice + 1 >= tree.count(s, levels[s].vowel));
    ++levels[s].choice;
    text.resize(levels[s].text_size);
  }
}

// The steps of one expansion as the levels of depth_first; the fewest characters are
// counted only for a bounded length.
struct StepTree {
  const RomajiSteps& steps;
  std::vector<std::uint64_t>& fewest;  // fewest[s]: the fewest characters of the steps from s on

  StepTree(const RomajiSteps& of, std::vector<std::uint64_t>& storage, std::uint64_t longest)
      : steps(of), fewest(storage) {
    fewest.assign(steps.size() + 1, 0);
    if (longest == UINT64_MAX) return;
    for (std::size_t s = steps.size(); s-- > 0;) {
      std::uint64_t least = 1;  // a prolonged sound mark's one character
      if (steps[s].kind() == RomajiStepKind::Variants) {
        least = UINT64_MAX;
        for (std::size_t a = 0; a < steps[s].size(); ++a) least = std::min<std::uint64_t>(least, steps[s][a].size());
      }
      fewest[s] = fewest[s + 1] + least;
    }
  }
  std::size_t size() const { return steps.size(); }
  std::size_t count(std::size_t s, LastVowel vowel) const { return alternative_count(steps[s], vowel); }
  std::uint64_t length(std::size_t s, LastVowel vowel, std::size_t k) const {
    return alternative_of(steps[s], vowel, k).size();
  }
  LastVowel append(std::size_t s, LastVowel vowel, std::size_t k, std::string& text) const {
    const std::span<const Symbol> alternative = alternative_of(steps[s], vowel, k);
    append_symbols_utf8(alternative, text);
    return last_vowel_after(alternative, vowel);
  }
  std::uint64_t fewest_after(std::size_t s) const { return fewest[s + 1]; }
};

}  // namespace

// A reading spelled alone, kept for the paths that hold it again.
struct RomajiPathSpeller::Piece {
  std::string reading;
  bool direct = false;
  std::uint64_t hash = 0;
  std::uint64_t chars = 0;                  // input characters
  std::optional<JaLatticeError> cut_error;  // its first unsupported character
  std::vector<RomajiUnit> units;
  // Its spellings alone are its spellings in a path, given boundaries that do not change
  // them (romaji_step_ends_before); false when it has none to join, or too many.
  bool joins = false;
  // Whether a joining piece may come after it, by whether that starts with a small ya,
  // yu or yo; and whether it does itself.
  bool ends_before[2] = {false, false};
  bool starts_small_y = false;
  std::string bytes;
  std::vector<std::size_t> ends;  // spelling k is bytes[ends[k - 1], ends[k])
  std::vector<std::uint64_t> lengths;
  std::uint64_t total_chars = 0;
  std::uint64_t fewest_chars = UINT64_MAX;

  std::string_view at(std::size_t k) const {
    const std::size_t begin = k == 0 ? 0 : ends[k - 1];
    return std::string_view(bytes).substr(begin, ends[k] - begin);
  }
};

struct RomajiPathSpeller::Workspace {
  RomajiSteps steps;
  std::vector<RomajiUnit> units;
  std::string text;
  std::vector<SpellingLevel> levels;
  std::vector<std::uint64_t> fewest;

  void spell_steps(std::uint64_t longest, const RomajiSpellingVisit& visit) {
    depth_first(levels, text, StepTree(steps, fewest, longest), longest, visit);
  }
};

RomajiPathSpeller::RomajiPathSpeller() : work_(std::make_unique<Workspace>()) {}
RomajiPathSpeller::~RomajiPathSpeller() = default;
RomajiPathSpeller::RomajiPathSpeller(RomajiPathSpeller&&) noexcept = default;
RomajiPathSpeller& RomajiPathSpeller::operator=(RomajiPathSpeller&&) noexcept = default;

void RomajiPathSpeller::clear() {
  std::swap(previous_, path_);
  path_.clear();
  input_chars_ = 0;
  if (piece_bytes_ > kMaxCachedBytes) {
    previous_.clear();
    pieces_.clear();
    std::fill(slots_.begin(), slots_.end(), 0);
    piece_bytes_ = 0;
  }
}

const RomajiPathSpeller::Piece& RomajiPathSpeller::piece(std::string_view reading, bool direct) {
  const std::uint64_t hash = std::hash<std::string_view>{}(reading) ^ (direct ? 0x9e3779b97f4a7c15 : 0);
  if (2 * (pieces_.size() + 1) > slots_.size()) grow_slots();
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const Piece& p = *pieces_[slots_[slot] - 1];
    if (p.hash == hash && p.direct == direct && p.reading == reading) return p;
  }
  const Piece& p = new_piece(reading, direct, hash);
  slots_[slot] = static_cast<std::uint32_t>(pieces_.size());
  return p;
}

// Keeps the table at most half full.
void RomajiPathSpeller::grow_slots() {
  slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    std::size_t slot = pieces_[k]->hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(k + 1);
  }
}

const RomajiPathSpeller::Piece& RomajiPathSpeller::new_piece(std::string_view reading, bool direct,
                                                             std::uint64_t hash) {
  Piece& p = *pieces_.emplace_back(std::make_unique<Piece>());
  p.reading = std::string(reading);
  p.direct = direct;
  p.hash = hash;
  p.chars = char_count(reading);
  if (auto cut = append_segment(reading, !direct, p.units); !cut) {
    p.cut_error = std::move(cut).error();
  } else if (!p.units.empty() && romaji_steps_from_units(p.units, work_->steps).ok() &&
             !long_vowel_looks_back(work_->steps) &&
             !first_crossed_romaji_bound(work_->steps, kMaxJoinedSpellings, kMaxJoinedBytes)) {
    work_->spell_steps(UINT64_MAX, [&](std::string_view s, std::uint64_t chars) {
      p.bytes.append(s);
      p.ends.push_back(p.bytes.size());
      p.lengths.push_back(chars);
      p.total_chars += chars;
      p.fewest_chars = std::min(p.fewest_chars, chars);
    });
    p.joins = p.bytes.size() <= kMaxJoinedBytes;
    // Two stand-ins for what may follow: the boundary rule asks only which kind it is.
    p.ends_before[0] = romaji_step_ends_before(p.units.back(), RomajiUnit::kana(0x304B));  // か
    p.ends_before[1] = romaji_step_ends_before(p.units.back(), RomajiUnit::kana(0x3083));  // ゃ
    p.starts_small_y = is_small_y_kana(p.units.front());
  }
  piece_bytes_ += 2 * p.reading.size() + p.bytes.size() + p.units.size() * sizeof(RomajiUnit) + sizeof(Piece);
  return p;
}

Result<Unit, JaLatticeError> RomajiPathSpeller::append(std::string_view reading, bool direct) {
  // A reading has no more characters than bytes: only a long one is counted before it is
  // looked up, so that a text over the bound is refused before it is cut.
  const std::uint64_t chars =
      saturating_add(input_chars_, reading.size()) <= kRomajiMaxInputChars ? 0 : char_count(reading);
  if (saturating_add(input_chars_, chars) > kRomajiMaxInputChars) {
    return Err{JaLatticeError::limit_exceeded(RomajiLimitKind::InputCharacters, saturating_add(input_chars_, chars),
                                              kRomajiMaxInputChars)};
  }
  // Paths come in reading order, so a piece is often the one the path before had at the
  // same place.
  const std::size_t at = path_.size();
  const bool same = at < previous_.size() && previous_[at]->direct == direct && previous_[at]->reading == reading;
  const Piece& p = same ? *previous_[at] : piece(reading, direct);
  input_chars_ += p.chars;
  if (p.cut_error) return Err{*p.cut_error};
  path_.push_back(&p);
  return Unit{};
}

// The number of the path's spellings when every piece joins, no boundary changes a
// spelling, and the joined spellings stay within the fixed bounds (the whole list is the
// largest of an expansion's steps); 0 otherwise.
std::uint64_t RomajiPathSpeller::joined_count() const {
  if (path_.empty()) return 0;
  std::uint64_t count = 1, chars = 0;
  for (std::size_t i = 0; i < path_.size(); ++i) {
    const Piece& p = *path_[i];
    if (!p.joins) return 0;
    if (i + 1 < path_.size()) {
      const Piece& next = *path_[i + 1];
      if (!next.joins || !p.ends_before[next.starts_small_y ? 1 : 0]) return 0;
    }
    chars = chars * p.ends.size() + count * p.total_chars;
    count *= p.ends.size();
    if (count > kRomajiMaxPaths || chars > kRomajiMaxSymbols) return 0;
  }
  return count;
}

// The pieces of a path as the levels of depth_first.
struct RomajiPathSpeller::PieceTree {
  const std::vector<const Piece*>& path;
  std::vector<std::uint64_t>& fewest;  // fewest[s]: the fewest characters of the pieces from s on

  PieceTree(const std::vector<const Piece*>& of, std::vector<std::uint64_t>& storage, std::uint64_t longest)
      : path(of), fewest(storage) {
    fewest.assign(path.size() + 1, 0);
    if (longest == UINT64_MAX) return;
    for (std::size_t s = path.size(); s-- > 0;) fewest[s] = fewest[s + 1] + path[s]->fewest_chars;
  }
  std::size_t size() const { return path.size(); }
  std::size_t count(std::size_t s, LastVowel) const { return path[s]->ends.size(); }
  std::uint64_t length(std::size_t s, LastVowel, std::size_t k) const { return path[s]->lengths[k]; }
  LastVowel append(std::size_t s, LastVowel, std::size_t k, std::string& text) const {
    text.append(path[s]->at(k));
    return LastVowel::None;
  }
  std::uint64_t fewest_after(std::size_t s) const { return fewest[s + 1]; }
};

Result<Unit, JaLatticeError> RomajiPathSpeller::spell(const RomajiSpellingVisit& visit, std::uint64_t longest) {
  const std::uint64_t joined = joined_count();
  if (joined == 1) {
    // The common path of pieces spelled one way each: its one spelling, joined.
    std::string& text = work_->text;
    text.clear();
    std::uint64_t chars = 0;
    for (const Piece* p : path_) {
      text.append(p->bytes);
      chars += p->total_chars;
    }
    if (chars <= longest) visit(text, chars);
    return Unit{};
  }
  if (joined > 1) {
    depth_first(work_->levels, work_->text, PieceTree(path_, work_->fewest, longest), longest, visit);
    return Unit{};
  }
  std::vector<RomajiUnit>& units = work_->units;
  units.clear();
  for (const Piece* p : path_) units.insert(units.end(), p->units.begin(), p->units.end());
  return spell_units(units, kRomajiMaxPaths, kRomajiMaxSymbols, visit, longest);
}

Result<Unit, JaLatticeError> RomajiPathSpeller::spell_units(std::span<const RomajiUnit> units,
                                                            std::uint64_t max_paths, std::uint64_t max_symbols,
                                                            const RomajiSpellingVisit& visit,
                                                            std::uint64_t longest) {
  if (auto built = romaji_steps_from_units(units, work_->steps); !built) return Err{std::move(built).error()};
  if (auto crossed = first_crossed_romaji_bound(work_->steps, max_paths, max_symbols)) return Err{std::move(*crossed)};
  work_->spell_steps(longest, visit);
  return Unit{};
}

}  // namespace vokta
