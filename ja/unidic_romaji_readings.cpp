/*
 * Romanizes a Japanese text as a lattice or as a list of spellings: as typed first, joined by
 * dictionary readings when it holds ASCII letters or digits, and otherwise through segmentations,
 * first without typed runs and then with them. The list form sends each path through one
 * RomajiPathSpeller into one RomajiSpellings, both reused, so the speller is cleared before each
 * path. A dictionary path that cannot be romanized is skipped, while a payload error or an
 * exceeded bound ends the work. UnidicSpanReadings drives the same list routine, but takes its
 * segmentations from searches shared between spans.
 */
#include "ja/unidic_romaji_readings.h"

#include <algorithm>

#include "core/path_metrics.h"
#include "ja/romaji.h"
#include "ja/romaji_variant_table.h"
#include "ja/unidic_segmentation.h"

namespace vokta {
namespace {

using Error = UnidicArtifactPayloadError;

JaLatticeError payload_error(const Error& e) { return JaLatticeError::payload(display(e)); }

// Spelled out as ranges so that the answer does not depend on the locale. Every byte of a
// multi-byte UTF-8 character is 0x80 or above and matches no range, so text may be scanned byte by
// byte.
bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool has_ascii_alnum(std::string_view text) { return std::any_of(text.begin(), text.end(), is_ascii_alnum); }

// These two kinds concern one path only, so callers drop that path and go on. Any other kind has
// to reach the caller, or the result would be incomplete without a sign of it.
bool is_unreadable(const JaLatticeError& e) {
  return e.kind == JaLatticeErrorKind::UnsupportedCharacter || e.kind == JaLatticeErrorKind::MissingVariant;
}

// The first max_readings_per_segment of `count` readings, all when it is absent.
std::size_t readings_to_use(std::size_t count, const DictionaryOptions& options) {
  // An absent limit falls back to `count` itself; 5 readings under a limit of 2 give 2. The result
  // never exceeds `count`, so callers can use it as an index bound.
  return static_cast<std::size_t>(std::min<std::uint64_t>(count, options.max_readings_per_segment.value_or(count)));
}

// The readings of the whole text, none when it is no surface.
Result<std::vector<std::string_view>, JaLatticeError> whole_text_readings(const UnidicReadingIndex& index,
                                                                          std::string_view text) {
  std::vector<std::string_view> readings;
  std::string folded;
  auto found = index.try_readings_into(text, readings, folded);
  if (!found) return Err{payload_error(found.error())};
  // The lookup promises the contents of `readings` only on a hit, so a miss empties it. The views
  // point into the index, not into `folded`, and so outlast this call.
  if (!*found) readings.clear();
  return readings;
}

Result<std::vector<DictionaryReadingPath>, JaLatticeError> dictionary_paths(const UnidicReadingIndex& index,
                                                                            std::string_view text,
                                                                            const DictionaryOptions& options,
                                                                            bool allow_direct) {
  auto paths = reading_paths_with_stats_inner(index, text, options, allow_direct);
  if (!paths) return Err{payload_error(paths.error())};
  return std::move(*paths);
}

// Typed text with an ASCII letter or digit: read as typed, as the whole text's readings
// and, when the text asks for it, through the segmentations that admit typed runs.
Result<std::optional<Lattice>, JaLatticeError> direct_ascii_lattice(std::string_view text,
                                                                    const UnidicReadingIndex& index,
                                                                    const DictionaryOptions& options) {
  std::vector<RomajiSegmentedInput> inputs{{{std::string(text), RomajiSegmentMode::Direct}}};
  auto readings = whole_text_readings(index, text);
  if (!readings) return Err{std::move(readings).error()};
  extend_exact_dictionary_lattice_inputs(inputs, *readings, options);
  auto hybrid = should_try_hybrid_for_direct_ascii(text, index);
  if (!hybrid) return Err{std::move(hybrid).error()};
  if (*hybrid) {
    // Here `true` admits typed runs between dictionary words, which the whole-text readings above
    // cannot offer.
    auto paths = dictionary_paths(index, text, options, true);
    if (!paths) return Err{std::move(paths).error()};
    for (const DictionaryReadingPath& path : *paths) inputs.push_back(dictionary_lattice_input(path));
  }
  // Never none: the typed input reads.
  return romaji_lattice_from_supported_segmented_readings(inputs);
}

// The spellings of one path, its pieces given to a cleared speller by `append_pieces`,
// inserted into `out`; a path that cannot be romanized adds nothing.
template <class AppendPieces>
Result<Unit, JaLatticeError> insert_path_spellings(RomajiPathSpeller& speller, RomajiSpellings& out,
                                                   std::uint64_t longest, AppendPieces&& append_pieces) {
  speller.clear();
  auto cut = append_pieces();
  auto spelled =
      cut ? speller.spell([&](std::string_view s, std::uint64_t chars) { out.insert(s, chars); }, longest)
          : std::move(cut);
  // Swallows an unreadable path whether appending or spelling it failed, so that one such path
  // does not cost the others theirs.
  if (!spelled && !is_unreadable(spelled.error())) return spelled;
  return Unit{};
}

// The keys of one segmentation: those of a text of its own, or those a window's search
// holds at a position, walked without being spelled.
struct SegmentationKeys {
  // `of` sets `keys` and `at` sets `search`, never both, and a null `keys` is what selects the
  // search. Both are borrowed and must outlive this object.
  const SegmentedKeys* keys = nullptr;
  const ReadingPathSearch* search = nullptr;
  std::size_t position = 0;
  // Room the search writes a reading into while walking; mutable because for_each_piece is const.
  mutable std::string scratch;

  static SegmentationKeys of(const SegmentedKeys& keys) { return {&keys, nullptr, 0, {}}; }
  static SegmentationKeys at(const ReadingPathSearch& search, std::size_t position) {
    return {nullptr, &search, position, {}};
  }
  std::size_t size() const { return keys != nullptr ? keys->keys.size() : search->key_count(position); }
  // `visit(std::string_view reading, bool direct) -> bool` for each piece of key k.
  template <class Visit>
  void for_each_piece(std::size_t k, Visit&& visit) const {
    if (keys == nullptr) {
      search->for_each_piece(position, k, scratch, visit);
      return;
    }
    const std::span<const SearchedSegment> pieces = keys->segments_of(k);
    // The visit sits in the loop condition, after the bounds test, so a visitor returning false
    // ends the walk at once.
    for (std::size_t s = 0; s < pieces.size() && visit(keys->reading(k, s), pieces[s].direct); ++s) {
    }
  }
};

Result<Unit, JaLatticeError> insert_keys_spellings(RomajiPathSpeller& speller, RomajiSpellings& out,
                                                   std::uint64_t longest, const SegmentationKeys& keys) {
  for (std::size_t k = 0; k < keys.size(); ++k) {
    auto added = insert_path_spellings(speller, out, longest, [&]() -> Result<Unit, JaLatticeError> {
      // The visitor can only answer go on or stop, so a failed append is parked here, stops the
      // walk and becomes the error afterwards.
      std::optional<JaLatticeError> failed;
      keys.for_each_piece(k, [&](std::string_view reading, bool direct) {
        auto cut = speller.append(reading, direct);
        if (!cut) failed = std::move(cut).error();
        return !failed;
      });
      if (failed) return Err{std::move(*failed)};
      return Unit{};
    });
    if (!added) return added;
  }
  return Unit{};
}

// Typed text with an ASCII letter or digit, its typed spellings in `out` already: the
// whole text's readings and, when the text asks for it, the segmentations that admit
// typed runs join them.
template <class Segmentations>
Result<Unit, JaLatticeError> insert_direct_ascii_spellings(std::string_view text, const UnidicReadingIndex& index,
                                                           const DictionaryOptions& options,
                                                           Segmentations& segmentations, RomajiPathSpeller& speller,
                                                           RomajiSpellings& out, std::uint64_t longest) {
  auto readings = whole_text_readings(index, text);
  if (!readings) return Err{std::move(readings).error()};
  for (std::size_t r = 0; r < readings_to_use(readings->size(), options); ++r) {
    auto added =
        insert_path_spellings(speller, out, longest, [&] { return speller.append((*readings)[r], false); });
    if (!added) return added;
  }
  auto hybrid = should_try_hybrid_for_direct_ascii(text, index);
  if (!hybrid) return Err{std::move(hybrid).error()};
  // Leaves before `segmentations` is called, so text that does not ask for typed runs costs no
  // dictionary search.
  if (!*hybrid) return Unit{};
  auto keys = segmentations(true);
  if (!keys) return Err{std::move(keys).error()};
  return insert_keys_spellings(speller, out, longest, *keys);
}

// The steps of unidic_or_direct_romaji_paths into `out`, leaving out spellings of more
// than `longest` characters: true when they are the typed spellings in expansion order
// with repeats, false when they are distinct. The text's
// segmentations come from `segmentations`: `(bool allow_direct) ->
// Result<SegmentationKeys, JaLatticeError>`, the keys segmented_reading_paths_inner gives
// for the text.
template <class Segmentations>
Result<bool, JaLatticeError> romaji_spellings_of(std::string_view text, const UnidicReadingIndex& index,
                                                 const DictionaryOptions& options, Segmentations&& segmentations,
                                                 RomajiPathSpeller& speller, RomajiSpellings& out,
                                                 std::uint64_t longest = UINT64_MAX) {
  // Checked even for text that reads as typed and would never reach the dictionary, so whether
  // options are refused does not depend on the text.
  if (auto valid = validate_dictionary_options(options); !valid) return Err{std::move(valid).error()};
  out.clear();
  const bool typed_only = !has_ascii_alnum(text);
  speller.clear();
  auto typed = speller.append(text, true);
  if (typed) {
    // Typed spellings that stand alone are pushed with their repeats. When dictionary spellings
    // will join them they are inserted instead, because both sources can give the same spelling
    // and a list must be filled one way only.
    typed = speller.spell(
        [&](std::string_view s, std::uint64_t chars) { typed_only ? out.push(s, chars) : out.insert(s, chars); },
        longest);
  }
  if (typed) {
    if (typed_only) return true;
    if (auto added = insert_direct_ascii_spellings(text, index, options, segmentations, speller, out, longest);
        !added) {
      return Err{std::move(added).error()};
    }
    return false;
  }
  // Reached only when the typed reading failed. Dictionary words alone come first, and typed runs
  // are admitted only if that round left `out` empty, so the two kinds of segmentation are not
  // mixed.
  for (bool allow_direct : {false, true}) {
    auto keys = segmentations(allow_direct);
    if (!keys) return Err{std::move(keys).error()};
    if (auto added = insert_keys_spellings(speller, out, longest, *keys); !added) {
      return Err{std::move(added).error()};
    }
    if (!out.empty()) return false;
  }
  return Err{std::move(typed).error()};
}

// The segmentations of a text of its own, kept in `keys`.
auto text_segmentations(const UnidicReadingIndex& index, std::string_view text, const DictionaryOptions& options,
                        SegmentedKeys& keys) {
  // `keys` is captured by reference and overwritten by each call, so what one call returns holds
  // only until the next. romaji_spellings_of finishes with the first round's keys before it asks
  // for the second's.
  return [&index, text, &options, &keys](bool allow_direct) -> Result<SegmentationKeys, JaLatticeError> {
    auto found = segmented_reading_paths_inner(index, text, options, allow_direct);
    if (!found) return Err{payload_error(found.error())};
    keys = std::move(*found);
    return SegmentationKeys::of(keys);
  };
}

}  // namespace

Result<DictionaryOptions, JaLatticeError> validate_dictionary_options(const DictionaryOptions& options) {
  // Options over a limit are refused, not clamped, so a caller never gets results for other limits
  // than it asked for.
  if (auto error = unidic_option_limit_error(options)) return Err{payload_error(*error)};
  return options;
}

Result<bool, JaLatticeError> has_dictionary_reading(const UnidicReadingIndex& index, std::string_view text) {
  std::vector<std::string_view> readings;
  std::string folded;
  auto found = index.try_readings_into(text, readings, folded);
  if (!found) return Err{payload_error(found.error())};
  return *found;
}

Result<bool, JaLatticeError> should_try_hybrid_for_direct_ascii(std::string_view text,
                                                                const UnidicReadingIndex& index) {
  if (!has_ascii_alnum(text)) return false;
  // The cast matters where char is signed: bytes from 0x80 up would be negative there, and every
  // text would count as pure ASCII. "ABC 12" ends here without a lookup.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return false;
  for (std::size_t i = 0; i < text.size();) {
    if (!is_ascii_alnum(text[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && is_ascii_alnum(text[j])) ++j;
    const std::string_view run = text.substr(i, j - i);
    // A single letter or digit at the very end settles the answer without a lookup. "日本A" gives
    // false: its run starts at byte 6 and ends at 7, the size. For "日本AB" the lookup of "AB"
    // decides, and it is the last one.
    if (j == text.size() && run.size() == 1) return false;
    auto found = has_dictionary_reading(index, run);
    if (!found || *found || j == text.size()) return found;
    i = j;
  }
  return false;
}

RomajiSegmentedInput dictionary_lattice_input(const DictionaryReadingPath& path) {
  RomajiSegmentedInput input;
  input.reserve(path.segments.size());
  for (const DictionaryReadingSegment& s : path.segments) {
    input.emplace_back(s.reading, s.direct ? RomajiSegmentMode::Direct : RomajiSegmentMode::Reading);
  }
  return input;
}

void extend_exact_dictionary_lattice_inputs(std::vector<RomajiSegmentedInput>& inputs,
                                            std::span<const std::string_view> readings,
                                            const DictionaryOptions& options) {
  for (std::size_t r = 0; r < readings_to_use(readings.size(), options); ++r) {
    // The whole reading is one piece, and inputs already in the list stay ahead of it.
    inputs.push_back({{std::string(readings[r]), RomajiSegmentMode::Reading}});
  }
}

Result<std::optional<Lattice>, JaLatticeError> lattice_from_dictionary_reading_paths(
    std::span<const DictionaryReadingPath> paths) {
  if (paths.empty()) return std::optional<Lattice>();
  std::vector<RomajiSegmentedInput> inputs;
  inputs.reserve(paths.size());
  for (const DictionaryReadingPath& path : paths) inputs.push_back(dictionary_lattice_input(path));
  return romaji_lattice_from_supported_segmented_readings(inputs);
}

void RomajiSpellings::clear() {
  bytes_.clear();
  ends_.clear();
  lengths_.clear();
  hashes_.clear();
  // The table must be emptied along with the strings, since a slot left over would refer to a
  // string that is gone. Its size stays, so refilling need not grow it again.
  std::fill(slots_.begin(), slots_.end(), 0);
}

// Only end offsets are kept, and a string begins where the one before it ends. After "ka" and
// "shi", `bytes_` is "kashi" and `ends_` is {2, 5}, so at(1) takes 3 bytes from offset 2. `chars`
// is stored as given, not counted here.
void RomajiSpellings::push(std::string_view s, std::uint64_t chars) {
  bytes_.append(s);
  ends_.push_back(bytes_.size());
  lengths_.push_back(chars);
}

// A slot holds a string's index + 1 in its low half and the high half of its hash above,
// so that a probe reads one word and compares strings only when the hashes agree.
void RomajiSpellings::insert(std::string_view s, std::uint64_t chars) {
  // Makes room before probing, so that a free slot exists to end the loop below. With 64 slots the
  // 32nd string still fits, as 2 * 32 is not above 64; the next insert gives 66 and doubles the
  // table, even if its string turns out to be a repeat.
  if (2 * (ends_.size() + 1) > slots_.size()) grow();
  const std::uint64_t hash = std::hash<std::string_view>{}(s);
  const std::uint64_t tag = hash & ~std::uint64_t{0xFFFFFFFF};
  // Table sizes are powers of two, so the mask takes the place of a modulo and wraps the probe
  // around the end.
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
    if ((slots_[slot] & ~std::uint64_t{0xFFFFFFFF}) == tag && at((slots_[slot] & 0xFFFFFFFF) - 1) == s) return;
  }
  push(s, chars);
  // Must stay parallel to `ends_`, because grow rebuilds string indexes from positions in
  // `hashes_`. A push into the same list would break that.
  hashes_.push_back(hash);
  // After the push the size is the new string's index + 1, so it is never the 0 of a free slot. It
  // fits the low half while the list holds fewer than 2^32 strings.
  slots_[slot] = tag | ends_.size();
}

// Keeps the table at most half full.
void RomajiSpellings::grow() {
  // The old slots are wiped and refilled from the stored hashes. The strings are neither hashed
  // nor compared again, as those in the table are already distinct.
  slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t k = 0; k < hashes_.size(); ++k) {
    std::size_t slot = hashes_[k] & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = (hashes_[k] & ~std::uint64_t{0xFFFFFFFF}) | (k + 1);
  }
}

void RomajiSpellings::append_symbols(std::size_t k, std::vector<Symbol>& out) const {
  // The qualifier is needed: the member of the same name hides the free function.
  vokta::append_symbols(at(k), out);
}

std::vector<std::string> RomajiSpellings::in_order() const {
  std::vector<std::string> out;
  out.reserve(size());
  for (std::size_t k = 0; k < size(); ++k) out.emplace_back(at(k));
  return out;
}

std::vector<std::string> RomajiSpellings::sorted() const {
  // Sorts views and copies each string once at the end. The views hold because `bytes_` does not
  // change meanwhile.
  std::vector<std::string_view> order(size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = at(k);
  std::sort(order.begin(), order.end());
  return std::vector<std::string>(order.begin(), order.end());
}

Result<Unit, JaLatticeError> extend_supported_dictionary_paths(RomajiSpellings& set,
                                                               std::span<const DictionaryReadingPath> paths) {
  // One speller serves all paths. On an error, `set` keeps the spellings of the paths before the
  // failing one.
  RomajiPathSpeller speller;
  for (const DictionaryReadingPath& path : paths) {
    auto added = insert_path_spellings(speller, set, UINT64_MAX, [&]() -> Result<Unit, JaLatticeError> {
      for (const DictionaryReadingSegment& segment : path.segments) {
        if (auto cut = speller.append(segment.reading, segment.direct); !cut) return cut;
      }
      return Unit{};
    });
    if (!added) return added;
  }
  return Unit{};
}

Result<Lattice, JaLatticeError> unidic_or_direct_lattice(std::string_view text, const UnidicReadingIndex& index,
                                                         const DictionaryOptions& options) {
  if (auto valid = validate_dictionary_options(options); !valid) return Err{std::move(valid).error()};
  if (!has_ascii_alnum(text)) {
    // For text without ASCII letters or digits a typed lattice is the whole answer. Its failure is
    // dropped here, because the dictionary may still read the text.
    if (auto direct = RomajiVariantTable::build_lattice(text)) return std::move(*direct);
    auto lattice = romaji_lattice(index, text, options);
    if (!lattice) return Err{std::move(lattice).error()};
    if (lattice->has_value()) return std::move(**lattice);
  } else if (can_build_direct_romaji_path(text)) {
    auto lattice = direct_ascii_lattice(text, index, options);
    if (!lattice) return Err{std::move(lattice).error()};
    if (lattice->has_value()) return std::move(**lattice);
  }
  // Text comes here when the steps above gave no lattice, or directly when it has ASCII letters or
  // digits but cannot be read as typed.
  for (bool allow_direct : {false, true}) {
    auto paths = dictionary_paths(index, text, options, allow_direct);
    if (!paths) return Err{std::move(paths).error()};
    auto lattice = lattice_from_dictionary_reading_paths(*paths);
    if (!lattice) return Err{std::move(lattice).error()};
    if (lattice->has_value()) return std::move(**lattice);
  }
  // No dictionary path could be romanized, so the typed reader's own result, normally its error,
  // becomes the answer.
  return RomajiVariantTable::build_lattice(text);
}

Result<std::vector<std::string>, JaLatticeError> unidic_or_direct_romaji_paths(std::string_view text,
                                                                               const UnidicReadingIndex& index,
                                                                               const DictionaryOptions& options) {
  SegmentedKeys keys;
  RomajiPathSpeller speller;
  RomajiSpellings spellings;
  auto typed = romaji_spellings_of(text, index, options, text_segmentations(index, text, options, keys), speller,
                                   spellings);
  if (!typed) return Err{std::move(typed).error()};
  // The flag tells how the list was filled: pushed spellings keep their expansion order, inserted
  // ones are sorted so that the output does not depend on the order of the paths.
  return *typed ? spellings.in_order() : spellings.sorted();
}

// The longest-match rule is the one run_search uses, so that a span gets the same segmentations
// here as it would as a text of its own.
UnidicSpanReadings::UnidicSpanReadings(const UnidicReadingIndex& index, std::string_view text,
                                       const DictionaryOptions& options, std::uint64_t width)
    : index_(index),
      options_(options),
      searches_(text, options, width, unidic_lookup(index), LongestMatchRule::WithoutDirectSpans, false) {}

Result<const ReadingList*, JaLatticeError> UnidicSpanReadings::read(const Span& span, std::uint64_t longest) {
  const auto window_segmentations = [&](bool allow_direct) -> Result<SegmentationKeys, JaLatticeError> {
    auto search = searches_.reached(span.start, span.end, allow_direct);
    if (!search) return Err{payload_error(search.error())};
    return SegmentationKeys::at(**search, searches_.position(span.start));
  };
  // An empty span is searched as a text of its own, into `keys_`; any other takes its keys from
  // the shared search for its end, at the position of its start. Both routes refill `spellings_`,
  // so the pointer returned before now shows the new list.
  auto read = span.start == span.end
                  ? romaji_spellings_of(span.text, index_, options_,
                                        text_segmentations(index_, span.text, options_, keys_), speller_, spellings_,
                                        longest)
                  : romaji_spellings_of(span.text, index_, options_, window_segmentations, speller_, spellings_,
                                        longest);
  if (!read) return Err{std::move(read).error()};
  return &spellings_;
}

Result<double, JaLatticeError> normalized_similarity_with_unidic_index(std::string_view left, std::string_view right,
                                                                       const UnidicReadingIndex& index,
                                                                       const DictionaryOptions& options) {
  if (auto valid = validate_dictionary_options(options); !valid) return Err{std::move(valid).error()};
  auto lefts = unidic_or_direct_romaji_paths(left, index, options);
  if (!lefts) return Err{std::move(lefts).error()};
  auto rights = unidic_or_direct_romaji_paths(right, index, options);
  if (!rights) return Err{std::move(rights).error()};
  return max_normalized_similarity(*lefts, *rights);
}

}  // namespace vokta
