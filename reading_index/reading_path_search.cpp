#include "reading_index/reading_path_search.h"

#include <algorithm>

namespace vokta {

namespace {

struct Candidate {
  std::size_t end;
  std::size_t first_reading;
  std::size_t reading_count;
};

class Search {
 public:
  Search(std::string_view text, const DictionaryOptions& options, const ReadingSearchHooks& hooks)
      : text_(text), options_(options), hooks_(hooks) {
    // A character starts at every byte that is not a continuation byte.
    for (std::size_t b = 0; b < text.size(); ++b) {
      if ((static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) boundaries_.push_back(b);
    }
    boundaries_.push_back(text.size());
    paths_.resize(boundaries_.size());
    paths_.back() = keys_.root();
    longest_only_ = options.longest_match_only &&
                    (hooks.longest_match == LongestMatchRule::Always || hooks.direct == nullptr);
  }

  bool run() {
    for (std::size_t i = chars(); i-- > 0;) {
      if (!collect_candidates(i)) return false;
      keys_.begin_group();
      extend(i);
      paths_[i] = keys_.end_group();
    }
    return true;
  }

  // Keeps what segments() needs: which heads are direct.
  void record_segments() { direct_heads_.assign(chars() + 1, kNoHead); }

  // Each key walks its chain once.
  SpelledKeys keys() const {
    SpelledKeys out;
    out.ends.reserve(paths_[0].size());
    for (std::size_t e = paths_[0].begin; e < paths_[0].end; ++e) {
      keys_.append_key(e, out.spelled);
      out.ends.push_back(out.spelled.size());
    }
    return out;
  }

  // Each key with the pieces of its stored entry's chain, one per head.
  SegmentedKeys segments() const {
    SegmentedKeys out{keys(), {}, {}};
    out.segment_ends.reserve(paths_[0].size());
    std::size_t reading_end = 0;
    for (std::size_t e = paths_[0].begin; e < paths_[0].end; ++e) {
      for (ReadingKeyStore::EntryParts part = keys_.parts(e); part.tail != ReadingKeyStore::kNoTail;) {
        const ReadingKeyStore::EntryParts next = keys_.parts(part.tail);
        const std::size_t begin = position_of_group(part.group), end = position_of_group(next.group);
        reading_end += part.text.size() + (part.colon_first ? 1 : 0);
        out.segments.push_back({boundaries_[begin], boundaries_[end], reading_end, part.head == direct_heads_[begin]});
        part = next;
      }
      out.segment_ends.push_back(out.segments.size());
    }
    return out;
  }

 private:
  bool collect_candidates(std::size_t i) {
    candidates_.clear();
    readings_.clear();
    const std::size_t n = chars();
    const std::size_t last = options_.max_span_chars >= n - i ? n : i + options_.max_span_chars;
    if (longest_only_ && hooks_.longest_lookup == LongestMatchLookup::LongestFirst) {
      for (std::size_t j = last; j > i; --j) {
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
  SpanLookup look_up(std::size_t i, std::size_t j) {
    const std::size_t first = readings_.size();
    const SpanLookup found = hooks_.lookup(text_.substr(boundaries_[i], boundaries_[j] - boundaries_[i]), readings_);
    if (found == SpanLookup::Found) candidates_.push_back({j, first, readings_.size() - first});
    return found;
  }

  std::size_t chars() const { return boundaries_.size() - 1; }

  // Position i is processed in group n - i, the root being group 0 at position n.
  std::size_t position_of_group(std::size_t group) const { return chars() - group; }

  // Fills the open group of position i in generation order until it is full.
  void extend(std::size_t i) {
    for (const Candidate& c : candidates_) {
      const std::size_t take =
          std::min<std::uint64_t>(c.reading_count, options_.max_readings_per_segment.value_or(c.reading_count));
      for (std::size_t r = c.first_reading; r < c.first_reading + take; ++r) {
        if (!add_all(keys_.add_head(make_key_head(readings_[r])), paths_[c.end])) return;
      }
    }
    if (hooks_.direct == nullptr) return;
    const std::size_t e = hooks_.direct->run_end(i);
    if (e == DirectSpans::kNoRun || paths_[e].empty()) return;
    const std::size_t head = keys_.add_head(hooks_.direct->head(i));
    if (!direct_heads_.empty()) direct_heads_[i] = head;
    add_all(head, paths_[e]);
  }

  // False once the group is full.
  bool add_all(std::size_t head, ReadingKeyStore::Range suffixes) {
    for (std::size_t p = suffixes.begin; p < suffixes.end; ++p) {
      keys_.add(head, p);
      if (keys_.group_size() == options_.max_paths) return false;
    }
    return true;
  }

  std::string_view text_;
  const DictionaryOptions& options_;
  const ReadingSearchHooks& hooks_;
  bool longest_only_ = false;
  std::vector<std::size_t> boundaries_;
  ReadingKeyStore keys_;
  std::vector<ReadingKeyStore::Range> paths_;
  std::vector<Candidate> candidates_;
  std::vector<std::string_view> readings_;
  static constexpr std::size_t kNoHead = SIZE_MAX;
  std::vector<std::size_t> direct_heads_;  // per position, when segments are recorded
};

}  // namespace

std::optional<SegmentedKeys> search_segmented_reading_keys(std::string_view text, const DictionaryOptions& options,
                                                           const ReadingSearchHooks& hooks) {
  if (text.empty() || options.max_span_chars == 0 || options.max_paths == 0) return SegmentedKeys{};
  Search search(text, options, hooks);
  search.record_segments();
  if (!search.run()) return std::nullopt;
  return search.segments();
}

std::optional<SpelledKeys> search_spelled_reading_keys(std::string_view text, const DictionaryOptions& options,
                                                       const ReadingSearchHooks& hooks) {
  if (text.empty() || options.max_span_chars == 0 || options.max_paths == 0) return SpelledKeys{};
  Search search(text, options, hooks);
  if (!search.run()) return std::nullopt;
  return search.keys();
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
