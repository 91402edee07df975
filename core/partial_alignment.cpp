/*
 * Cuts a text into character-aligned spans for the search templates and works out how wide such
 * spans may be. The constructor records where each UTF-8 character begins, so next() and
 * skip_start() step in character positions and bytes are sliced only when a span is handed out.
 * The cursor rests on the span to come, not the one last given.
 */
#include "core/partial_alignment.h"

#include <algorithm>

namespace vokta {

TextSpanIter::TextSpanIter(std::string_view text, std::uint64_t max_span_chars, bool query_is_empty)
    : text_(text), max_span_chars_(max_span_chars) {
  single_empty_ = max_span_chars == 0 || text.empty() || query_is_empty;
  if (single_empty_) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character, so the bytes C3 A9 61 give offsets 0 and 2,
    // then the end 3.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) boundaries_.push_back(i);
  }
  char_count_ = boundaries_.size();
  boundaries_.push_back(text.size());
}

// min(start + limit, char_count) without overflow.
std::uint64_t TextSpanIter::last_end(std::uint64_t start) const {
  const std::uint64_t room = char_count_ - start;
  return start + std::min(max_span_chars_, room);
}

void TextSpanIter::skip_start(std::uint64_t start) {
  // After the longest span of a start, next() has already moved on, and there is nothing left to
  // skip.
  if (single_empty_ || span_start_ != start) return;
  ++span_start_;
  span_end_ = span_start_ + 1;
}

std::optional<Span> TextSpanIter::next() {
  if (single_empty_) {
    if (emitted_empty_) return std::nullopt;
    emitted_empty_ = true;
    return Span{};
  }
  if (span_start_ >= char_count_) return std::nullopt;
  const std::size_t from = boundaries_[span_start_];
  const Span span{text_.substr(from, boundaries_[span_end_] - from), span_start_, span_end_};
  if (span_end_ < last_end(span_start_)) {
    ++span_end_;
  } else {
    ++span_start_;
    span_end_ = span_start_ + 1;
  }
  return span;
}

std::uint64_t effective_partial_span_limit(std::string_view query, std::uint64_t max_span_chars,
                                           const std::vector<std::string>& query_readings) {
  if (max_span_chars != 0) return max_span_chars;
  const std::uint64_t q = char_count(query);
  std::uint64_t longest = q;
  if (!query_readings.empty()) {
    longest = 0;
    for (const std::string& reading : query_readings) longest = std::max(longest, char_count(reading));
  }
  if (q == 0) return longest;
  // With q = 3 and L = 5 this gives max(5, 6, 7) = 7; from q = 5 up, 2q exceeds q + 4.
  return std::max({longest, 2 * q, q + 4});
}

}  // namespace vokta
