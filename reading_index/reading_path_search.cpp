/*
 * Finds the readings of a text by working from its last character position to its first, so that
 * the keys of later positions are finished before an earlier one needs them. At each position the
 * spans beginning there are looked up, each reading found is put in front of the keys stored where
 * its span ends, and the closed group is recorded in paths_. start must come first, then reach,
 * and only then the functions that spell keys or cut them into pieces.
 */
#include "reading_index/reading_path_search.h"

#include <algorithm>

#include "core/utf8.h"

namespace vokta {

void ReadingPathSearch::start(std::string_view text, const DictionaryOptions& options,
                              const ReadingSearchHooks& hooks, bool key_lengths) {
  text_ = text;
  options_ = &options;
  hooks_ = &hooks;
  // A character starts at every byte that is not a continuation byte.
  boundaries_.clear();
  for (std::size_t b = 0; b < text.size(); ++b) {
    if ((static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) boundaries_.push_back(b);
  }
  boundaries_.push_back(text.size());
  // With this set, reach does no work and key_count gives 0. Otherwise an empty text would report
  // the root's empty key as a reading, and a max_paths of 0 would never stop add_all, which tests
  // for equality after adding.
  trivial_ = text.empty() || options.max_span_chars == 0 || options.max_paths == 0;
  longest_only_ =
      options.longest_match_only && (hooks.longest_match == LongestMatchRule::Always || hooks.direct == nullptr);
  keys_.clear();
  paths_.assign(boundaries_.size(), ReadingKeyStore::Range{});
  paths_.back() = keys_.root();
  direct_heads_.assign(boundaries_.size(), kNoHead);
  next_ = chars();
  failed_ = false;
  measured_ = key_lengths;
  head_lengths_.assign(1, 0);
  key_lengths_.assign(1, 0);
}

bool ReadingPathSearch::reach(std::size_t position) {
  if (trivial_) return true;
  while (next_ > position) {
    if (failed_) return false;
    const std::size_t i = next_ - 1;
    // Runs before a group is opened, so a failed lookup leaves none half built and next_ still
    // names the lowest finished position.
    if (!collect_candidates(i)) {
      failed_ = true;
      return false;
    }
    // Opened even when there is no candidate, because position_of_group relies on one group per
    // position: with 5 characters, position 4 is group 1 and position 3 is group 2.
    keys_.begin_group();
    extend(i);
    paths_[i] = keys_.end_group();
    if (measured_) measure_keys(paths_[i]);
    next_ = i;
  }
  return true;
}

void ReadingPathSearch::append_key(std::size_t position, std::size_t k, std::string& out) const {
  keys_.append_key(paths_[position].begin + k, out);
}

// Each key walks its chain once.
SpelledKeys ReadingPathSearch::keys(std::size_t position) const {
  SpelledKeys out;
  out.ends.reserve(key_count(position));
  for (std::size_t k = 0; k < key_count(position); ++k) {
    append_key(position, k, out.spelled);
    out.ends.push_back(out.spelled.size());
  }
  return out;
}

// Each key with the pieces of its stored entry's chain, one per head, spelled in the same
// walk.
SegmentedKeys ReadingPathSearch::segments(std::size_t position) const {
  SegmentedKeys out;
  out.keys.ends.reserve(key_count(position));
  out.segment_ends.reserve(key_count(position));
  std::string& spelled = out.keys.spelled;
  for (std::size_t k = 0; k < key_count(position); ++k) {
    ReadingKeyStore::EntryParts part = keys_.parts(paths_[position].begin + k);
    while (true) {
      if (part.colon_first) spelled.push_back(':');
      spelled.append(part.text);
      if (part.tail == ReadingKeyStore::kNoTail) break;
      const ReadingKeyStore::EntryParts next = keys_.parts(part.tail);
      const std::size_t begin = position_of_group(part.group), end = position_of_group(next.group);
      // In a text of 4 characters, a head of group 4 whose tail is in group 1 covers characters 0
      // to 3. Comparing head numbers rather than texts tells a direct span from a dictionary
      // reading spelled alike.
      out.segments.push_back({boundaries_[begin], boundaries_[end], spelled.size(), part.head == direct_heads_[begin]});
      part = next;
    }
    out.keys.ends.push_back(spelled.size());
    out.segment_ends.push_back(out.segments.size());
  }
  return out;
}

bool ReadingPathSearch::collect_candidates(std::size_t i) {
  candidates_.clear();
  readings_.clear();
  const std::size_t n = chars();
  // Comparing with n - i first keeps i + max_span_chars from overflowing. With n = 10 and i = 7, a
  // limit of 5 gives 10 and a limit of 2 gives 9.
  const std::size_t last = options_->max_span_chars >= n - i ? n : i + options_->max_span_chars;
  if (longest_only_ && hooks_->longest_lookup == LongestMatchLookup::LongestFirst) {
    for (std::size_t j = last; j > i; --j) {
      // A span ending where the rest of the text has no reading cannot complete a key, so the
      // longest match is the longest among spans that can.
      if (paths_[j].empty()) continue;
      switch (look_up(i, j)) {
        case SpanLookup::Failed:
          return false;
        case SpanLookup::Found:
          return true;
        case SpanLookup::Absent:
          break;
      }
    }
    return true;
  }
  for (std::size_t j = i + 1; j <= last; ++j) {
    if (paths_[j].empty()) continue;
    if (look_up(i, j) == SpanLookup::Failed) return false;
  }
  if (longest_only_ && !candidates_.empty()) candidates_.erase(candidates_.begin(), candidates_.end() - 1);
  return true;
}

// A span found becomes a candidate.
SpanLookup ReadingPathSearch::look_up(std::size_t i, std::size_t j) {
  const std::size_t first = readings_.size();
  const SpanLookup found = hooks_->lookup(text_.substr(boundaries_[i], boundaries_[j] - boundaries_[i]), readings_);
  if (found == SpanLookup::Found) candidates_.push_back({j, first, readings_.size() - first});
  return found;
}

// Fills the open group of position i in generation order until it is full.
void ReadingPathSearch::extend(std::size_t i) {
  for (const Candidate& c : candidates_) {
    const std::size_t take =
        std::min<std::uint64_t>(c.reading_count, options_->max_readings_per_segment.value_or(c.reading_count));
    for (std::size_t r = c.first_reading; r < c.first_reading + take; ++r) {
      if (!add_all(add_head(make_key_head(readings_[r])), paths_[c.end])) return;
    }
  }
  // Direct spans come last: a group already filled by dictionary readings gets none, and a key
  // both would give keeps its dictionary path.
  if (hooks_->direct == nullptr) return;
  const std::size_t e = hooks_->direct->run_end(i);
  if (e == DirectSpans::kNoRun || paths_[e].empty()) return;
  const std::size_t head = add_head(hooks_->direct->head(i));
  direct_heads_[i] = head;
  add_all(head, paths_[e]);
}

// False once the group is full.
bool ReadingPathSearch::add_all(std::size_t head, ReadingKeyStore::Range suffixes) {
  for (std::size_t p = suffixes.begin; p < suffixes.end; ++p) {
    keys_.add(head, p);
    // A repeated key leaves the size unchanged, so max_paths counts distinct keys. The keys kept
    // are the first generated, not the first in byte order, since sorting happens when the group
    // closes.
    if (keys_.group_size() == options_->max_paths) return false;
  }
  return true;
}

std::size_t ReadingPathSearch::add_head(const KeyHead& head) {
  const std::size_t h = keys_.add_head(head);
  if (measured_) head_lengths_.push_back(char_count(head.text) + (head.colon_first ? 1 : 0));
  return h;
}

// A key is its head followed by the key of its tail, measured before it.
void ReadingPathSearch::measure_keys(ReadingKeyStore::Range group) {
  key_lengths_.resize(group.end);
  for (std::size_t e = group.begin; e < group.end; ++e) {
    const ReadingKeyStore::EntryParts part = keys_.parts(e);
    // The tail lies in an earlier group, so its length is already known: a head of 2 characters
    // before a key of 3 gives 5.
    key_lengths_[e] = head_lengths_[part.head] + key_lengths_[part.tail];
  }
}

std::optional<SegmentedKeys> search_segmented_reading_keys(std::string_view text, const DictionaryOptions& options,
                                                           const ReadingSearchHooks& hooks) {
  ReadingPathSearch search;
  search.start(text, options, hooks);
  if (!search.reach(0)) return std::nullopt;
  return search.segments(0);
}

std::optional<SpelledKeys> search_spelled_reading_keys(std::string_view text, const DictionaryOptions& options,
                                                       const ReadingSearchHooks& hooks) {
  ReadingPathSearch search;
  search.start(text, options, hooks);
  if (!search.reach(0)) return std::nullopt;
  return search.keys(0);
}

// Spelled into one buffer first, so that each key is allocated once, at its size.
std::optional<std::vector<std::string>> search_reading_keys(std::string_view text, const DictionaryOptions& options,
                                                            const ReadingSearchHooks& hooks) {
  auto spelled = search_spelled_reading_keys(text, options, hooks);
  if (!spelled) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(spelled->size());
  for (std::size_t k = 0; k < spelled->size(); ++k) out.emplace_back((*spelled)[k]);
  return out;
}

}  // namespace vokta
