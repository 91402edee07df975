// The reading-path search over the character positions of a text, right to left: each
// position keeps the distinct readings of the rest of the text, at most `max_paths`, built
// from dictionary spans and a language's direct spans; the language gives them as hooks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/reading_list.h"
#include "core/utf8.h"
#include "reading_index/dictionary_options.h"
#include "reading_index/reading_key_store.h"

namespace vokta {

enum class SpanLookup { Found, Absent, Failed };

// Appends the readings of a dictionary surface, in stored order, to `readings`. The views
// must stay valid until the search ends. Failed ends the search; the callee keeps why.
using SpanReadingsFn = std::function<SpanLookup(std::string_view surface, std::vector<std::string_view>& readings)>;

// The spans a language reads as typed rather than looking them up. At most one starts at
// each character position: the run from there to run_end(position), whose reading starts
// the key with head(position). Its texts must outlive the search.
class DirectSpans {
 public:
  static constexpr std::size_t kNoRun = 0;
  // The end of the run from `position`, or kNoRun.
  virtual std::size_t run_end(std::size_t position) const = 0;
  virtual const KeyHead& head(std::size_t position) const = 0;

 protected:
  ~DirectSpans() = default;
};

// Where longest_match_only holds: at every position, or only in a search without direct
// spans (then every candidate counts beside them).
enum class LongestMatchRule { Always, WithoutDirectSpans };

// Where longest_match_only holds, the spans from a position are looked up in ascending
// length and the last one found is kept, or from the longest down, stopping at the first
// found. The two agree on every lookup that succeeds.
enum class LongestMatchLookup { AllSpans, LongestFirst };

struct ReadingSearchHooks {
  const SpanReadingsFn& lookup;
  const DirectSpans* direct = nullptr;  // none: dictionary spans only
  LongestMatchRule longest_match = LongestMatchRule::Always;
  LongestMatchLookup longest_lookup = LongestMatchLookup::AllSpans;
};

// Keys spelled one after another into one buffer: key k ends at ends[k] and starts where
// key k - 1 ends (key 0 at 0).
struct SpelledKeys {
  std::string spelled;
  std::vector<std::size_t> ends;

  std::size_t size() const { return ends.size(); }
  std::string_view operator[](std::size_t k) const {
    const std::size_t begin = k == 0 ? 0 : ends[k - 1];
    return std::string_view(spelled).substr(begin, ends[k] - begin);
  }
};

// One piece of a key's winning path: a dictionary span or a direct span of the text, and
// where its reading ends within the spelled key (it starts where the previous piece's ends).
struct SearchedSegment {
  std::size_t text_begin = 0, text_end = 0;  // the span, as byte offsets into the text
  std::size_t reading_end = 0;               // a byte offset into SpelledKeys::spelled
  bool direct = false;
};

// The keys, and for each the path that first gave it (a path that repeats a key is
// dropped): key k's pieces are segments[segment_ends[k - 1] .. segment_ends[k]) in text
// order (key 0's from 0).
struct SegmentedKeys {
  SpelledKeys keys;
  std::vector<SearchedSegment> segments;
  std::vector<std::size_t> segment_ends;

  std::span<const SearchedSegment> segments_of(std::size_t k) const {
    const std::size_t begin = k == 0 ? 0 : segment_ends[k - 1];
    return std::span<const SearchedSegment>(segments).subspan(begin, segment_ends[k] - begin);
  }
  // The reading of piece `s` of key k.
  std::string_view reading(std::size_t k, std::size_t s) const {
    const auto pieces = segments_of(k);
    const std::size_t key_begin = k == 0 ? 0 : keys.ends[k - 1];
    const std::size_t begin = s == 0 ? key_begin : pieces[s - 1].reading_end;
    return std::string_view(keys.spelled).substr(begin, pieces[s].reading_end - begin);
  }
};

// The search itself, run from the end of the text down as far as it is asked to go. Every
// position it has reached holds the readings of the text from there on: the readings that
// a search of that rest of the text alone would give, so that one search serves every
// stretch of text that ends where the text does. Its storage is kept from one text to the
// next.
class ReadingPathSearch {
 public:
  // Starts over on `text`, which must outlive the search, as must the hooks. The options
  // are taken as they are (their limits are the caller's check). With `key_lengths`, the
  // length of every key in characters is kept as well.
  void start(std::string_view text, const DictionaryOptions& options, const ReadingSearchHooks& hooks,
             bool key_lengths = false);

  // The number of characters of the text.
  std::size_t chars() const { return boundaries_.size() - 1; }
  // Runs the positions from the end down to `position` that have not run yet. False when a
  // lookup failed, at `position` or above it; the search goes no further then.
  bool reach(std::size_t position);

  // The keys at a reached position below the end, in ascending byte order without repeats.
  std::size_t key_count(std::size_t position) const { return trivial_ ? 0 : paths_[position].size(); }
  // Key k of a position, appended to `out`; its length in characters (kept with key_lengths).
  void append_key(std::size_t position, std::size_t k, std::string& out) const;
  std::uint64_t key_length(std::size_t position, std::size_t k) const {
    return key_lengths_[paths_[position].begin + k];
  }
  // The keys of a position in one buffer; with the pieces of their winning paths.
  SpelledKeys keys(std::size_t position) const;
  SegmentedKeys segments(std::size_t position) const;
  // The pieces of key k of a reached position in text order, as segments() cuts them,
  // without spelling the key: `visit(std::string_view reading, bool direct) -> bool`, false
  // stopping the walk (the result is then false). `scratch` holds a reading that is not
  // one piece of the store.
  template <class Visit>
  bool for_each_piece(std::size_t position, std::size_t k, std::string& scratch, Visit&& visit) const {
    for (ReadingKeyStore::EntryParts part = keys_.parts(paths_[position].begin + k);
         part.tail != ReadingKeyStore::kNoTail; part = keys_.parts(part.tail)) {
      std::string_view reading = part.text;
      if (part.colon_first) {
        scratch.assign(1, ':');
        scratch.append(part.text);
        reading = scratch;
      }
      if (!visit(reading, part.head == direct_heads_[position_of_group(part.group)])) return false;
    }
    return true;
  }

 private:
  struct Candidate {
    std::size_t end;
    std::size_t first_reading;
    std::size_t reading_count;
  };

  bool collect_candidates(std::size_t i);
  SpanLookup look_up(std::size_t i, std::size_t j);
  // Position i is processed in group n - i, the root being group 0 at position n.
  std::size_t position_of_group(std::size_t group) const { return chars() - group; }
  void extend(std::size_t i);
  bool add_all(std::size_t head, ReadingKeyStore::Range suffixes);
  std::size_t add_head(const KeyHead& head);
  void measure_keys(ReadingKeyStore::Range group);

  std::string_view text_;
  const DictionaryOptions* options_ = nullptr;
  const ReadingSearchHooks* hooks_ = nullptr;
  bool longest_only_ = false;
  bool trivial_ = false;  // no key anywhere: options that admit no span
  std::size_t next_ = 0;  // the lowest position reached
  bool failed_ = false;
  std::vector<std::size_t> boundaries_;
  ReadingKeyStore keys_;
  std::vector<ReadingKeyStore::Range> paths_;
  std::vector<Candidate> candidates_;
  std::vector<std::string_view> readings_;
  static constexpr std::size_t kNoHead = SIZE_MAX;
  std::vector<std::size_t> direct_heads_;  // per position
  bool measured_ = false;
  std::vector<std::uint64_t> head_lengths_;  // per head, with key_lengths
  std::vector<std::uint64_t> key_lengths_;   // per entry, with key_lengths
};

// The keys of one reached position of a search that keeps their lengths, as the reading
// list of a span; a key is spelled only when its characters are asked for.
class SearchKeyReadings final : public ReadingList {
 public:
  void assign(const ReadingPathSearch& search, std::size_t position) {
    search_ = &search;
    position_ = position;
  }
  std::size_t size() const override { return search_->key_count(position_); }
  std::uint64_t length(std::size_t k) const override { return search_->key_length(position_, k); }
  void append_symbols(std::size_t k, std::vector<Symbol>& out) const override {
    spelled_.clear();
    search_->append_key(position_, k, spelled_);
    vokta::append_symbols(spelled_, out);
  }

 private:
  const ReadingPathSearch* search_ = nullptr;
  std::size_t position_ = 0;
  mutable std::string spelled_;
};

// The readings of the whole text in ascending byte order, without repeats; nothing when a
// lookup failed. The options are taken as they are (their limits are the caller's check).
std::optional<std::vector<std::string>> search_reading_keys(std::string_view text, const DictionaryOptions& options,
                                                            const ReadingSearchHooks& hooks);
// The same readings in one buffer, for callers that need no string of their own per key.
std::optional<SpelledKeys> search_spelled_reading_keys(std::string_view text, const DictionaryOptions& options,
                                                       const ReadingSearchHooks& hooks);
// The same readings, each with the pieces of its winning path.
std::optional<SegmentedKeys> search_segmented_reading_keys(std::string_view text, const DictionaryOptions& options,
                                                           const ReadingSearchHooks& hooks);

}  // namespace vokta
