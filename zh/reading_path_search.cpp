#include "zh/reading_path_search.h"

#include <algorithm>

#include "core/utf8.h"
#include "zh/pinyin.h"
#include "reading_index/reading_key_store.h"

namespace vokta {

namespace {

constexpr std::size_t kNoRun = 0;

// The typed-pinyin span of every position: the longest run of typed-pinyin characters
// from it, and the normal form of that span. Each run is normalized once; a position's
// normal form is a suffix of its run's, except that a ":" joined to a "u" before the
// position stays a ":" of its own.
class TypedSpans {
 public:
  explicit TypedSpans(const std::vector<Symbol>& symbols)
      : run_end_(symbols.size() + 1, kNoRun), offset_(symbols.size() + 1, 0), colon_first_(symbols.size() + 1, false) {
    const std::size_t n = symbols.size();
    for (std::size_t begin = 0; begin < n;) {
      std::size_t end = begin;
      while (end < n && is_direct_pinyin_char(symbols[end])) ++end;
      if (end > begin) normalize_run(symbols, begin, end);
      begin = std::max(end, begin + 1);
    }
    hash_heads();
  }

  // The end of the typed run from position i, or kNoRun.
  std::size_t run_end(std::size_t i) const { return run_end_[i]; }
  const KeyHead& head(std::size_t i) const { return heads_[i]; }

 private:
  // Records where each position's normal form starts in `normal_`.
  void normalize_run(const std::vector<Symbol>& symbols, std::size_t begin, std::size_t end) {
    const std::size_t run_start = normal_.size();
    std::vector<bool> removed(end - begin, false);
    for (std::size_t k = begin; k < end; ++k) {
      run_end_[k] = end;
      offset_[k] = normal_.size();
      const DirectPinyinStep step = append_direct_pinyin_char(symbols[k], normal_, run_start);
      colon_first_[k] = step == DirectPinyinStep::JoinedWithU;
      removed[k - begin] = step == DirectPinyinStep::Removed;
    }
    offset_[end] = normal_.size();
    // A removed blank reads as whatever follows it.
    for (std::size_t k = end; k-- > begin;) {
      if (removed[k - begin]) colon_first_[k] = colon_first_[k + 1];
    }
  }

  // Hashes each run's heads from its end, so that each costs constant time.
  void hash_heads() {
    heads_.resize(run_end_.size() - 1);
    for (std::size_t end = heads_.size(); end > 0;) {
      if (run_end_[end - 1] == kNoRun) {
        --end;
        continue;
      }
      SuffixHeadHasher hasher(std::string_view(normal_).substr(0, offset_[end]));
      std::size_t k = end;
      for (; k > 0 && run_end_[k - 1] == end; --k) heads_[k - 1] = hasher.head(offset_[k - 1], colon_first_[k - 1]);
      end = k;
    }
  }

  std::string normal_;
  std::vector<std::size_t> run_end_;
  std::vector<std::size_t> offset_;
  std::vector<bool> colon_first_;
  std::vector<KeyHead> heads_;
};

struct Candidate {
  std::size_t end;
  std::size_t first_reading;
  std::size_t reading_count;
};

class Search {
 public:
  Search(std::string_view text, const DictionaryOptions& options, bool allow_direct, const SpanReadingsFn& lookup)
      : text_(text), options_(options), lookup_(lookup) {
    // A character starts at every byte that is not a continuation byte.
    for (std::size_t b = 0; b < text.size(); ++b) {
      if ((static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) boundaries_.push_back(b);
    }
    boundaries_.push_back(text.size());
    paths_.resize(boundaries_.size());
    paths_.back() = keys_.root();
    if (allow_direct) typed_.emplace(to_symbols(text));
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

 private:
  bool collect_candidates(std::size_t i) {
    candidates_.clear();
    readings_.clear();
    const std::size_t n = chars();
    const std::size_t last = options_.max_span_chars >= n - i ? n : i + options_.max_span_chars;
    for (std::size_t j = i + 1; j <= last; ++j) {
      if (paths_[j].empty()) continue;
      const std::size_t first = readings_.size();
      switch (lookup_(text_.substr(boundaries_[i], boundaries_[j] - boundaries_[i]), readings_)) {
        case SpanLookup::Failed:
          return false;
        case SpanLookup::Found:
          candidates_.push_back({j, first, readings_.size() - first});
          break;
        case SpanLookup::Absent:
          break;
      }
    }
    if (options_.longest_match_only && !candidates_.empty()) {
      candidates_.erase(candidates_.begin(), candidates_.end() - 1);
    }
    return true;
  }

  std::size_t chars() const { return boundaries_.size() - 1; }

  // Fills the open group of position i in generation order until it is full.
  void extend(std::size_t i) {
    for (const Candidate& c : candidates_) {
      const std::size_t take =
          std::min<std::uint64_t>(c.reading_count, options_.max_readings_per_segment.value_or(c.reading_count));
      for (std::size_t r = c.first_reading; r < c.first_reading + take; ++r) {
        if (!add_all(keys_.add_head(make_key_head(readings_[r])), paths_[c.end])) return;
      }
    }
    if (!typed_) return;
    const std::size_t e = typed_->run_end(i);
    if (e != kNoRun && !paths_[e].empty()) add_all(keys_.add_head(typed_->head(i)), paths_[e]);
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
  const SpanReadingsFn& lookup_;
  std::vector<std::size_t> boundaries_;
  std::optional<TypedSpans> typed_;
  ReadingKeyStore keys_;
  std::vector<ReadingKeyStore::Range> paths_;
  std::vector<Candidate> candidates_;
  std::vector<std::string_view> readings_;
};

}  // namespace

std::optional<SpelledKeys> search_spelled_reading_keys(std::string_view text, const DictionaryOptions& options,
                                                       bool allow_direct, const SpanReadingsFn& lookup) {
  if (text.empty() || options.max_span_chars == 0 || options.max_paths == 0) return SpelledKeys{};
  Search search(text, options, allow_direct, lookup);
  if (!search.run()) return std::nullopt;
  return search.keys();
}

// Spelled into one buffer first, so that each key is allocated once, at its size.
std::optional<std::vector<std::string>> search_reading_keys(std::string_view text, const DictionaryOptions& options,
                                                            bool allow_direct, const SpanReadingsFn& lookup) {
  auto spelled = search_spelled_reading_keys(text, options, allow_direct, lookup);
  if (!spelled) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(spelled->size());
  for (std::size_t k = 0; k < spelled->size(); ++k) out.emplace_back((*spelled)[k]);
  return out;
}

}  // namespace vokta
