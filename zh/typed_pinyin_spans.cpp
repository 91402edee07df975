/*
 * Cuts the symbols into maximal runs of direct pinyin characters and appends each run's normal
 * form to one shared buffer. Offsets into that buffer then let a backward pass hash a head for
 * each position inside a run. All runs are normalized before any hashing, since the heads view the
 * buffer and it must not grow under them.
 */
#include "zh/typed_pinyin_spans.h"

#include <algorithm>

#include "zh/pinyin.h"

namespace vokta {

TypedPinyinSpans::TypedPinyinSpans(const std::vector<Symbol>& symbols)
    : run_end_(symbols.size() + 1, kNoRun), offset_(symbols.size() + 1, 0), colon_first_(symbols.size() + 1, false) {
  const std::size_t n = symbols.size();
  for (std::size_t begin = 0; begin < n;) {
    std::size_t end = begin;
    while (end < n && is_direct_pinyin_char(symbols[end])) ++end;
    if (end > begin) normalize_run(symbols, begin, end);
    // An empty run still moves on by one, past the character that ended the scan.
    begin = std::max(end, begin + 1);
  }
  hash_heads();
}

void TypedPinyinSpans::normalize_run(const std::vector<Symbol>& symbols, std::size_t begin, std::size_t end) {
  const std::size_t run_start = normal_.size();
  std::vector<bool> removed(end - begin, false);
  for (std::size_t k = begin; k < end; ++k) {
    run_end_[k] = end;
    offset_[k] = normal_.size();
    const DirectPinyinStep step = append_direct_pinyin_char(symbols[k], normal_, run_start);
    colon_first_[k] = step == DirectPinyinStep::JoinedWithU;
    removed[k - begin] = step == DirectPinyinStep::Removed;
  }
  // Marks where the run's text stops, which hash_heads needs. The next run starts at end + 1 or
  // later, so this slot is not overwritten.
  offset_[end] = normal_.size();
  // A removed blank reads as whatever follows it.
  for (std::size_t k = end; k-- > begin;) {
    if (removed[k - begin]) colon_first_[k] = colon_first_[k + 1];
  }
}

void TypedPinyinSpans::hash_heads() {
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

}  // namespace vokta
