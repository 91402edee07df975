// SpanEndSearches: the searches that read the spans of a text which end at one position,
// shared by all of them. The window of text that ends there, as wide as the widest span,
// is searched from its end down only as far as the spans asked for reach, once with
// dictionary spans alone and once with the language's direct spans too. A search of the
// window holds at each position the search of the rest of the window, so a span's
// readings are those that a search of its own text gives.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"
#include "reading_index/dictionary_options.h"
#include "reading_index/reading_path_search.h"
#include "reading_index/span_lookup.h"

namespace vokta {

// `Direct`: the language's DirectSpans, made from a window's text. `Error`: its lookup error.
template <class Direct, class Error>
class SpanEndSearches {
 public:
  // `lookup` as for span_lookup. The text and the options must outlive the object; the
  // spans asked for are at most `width` characters. With `key_lengths` the searches keep
  // the lengths of their keys.
  template <class Lookup>
  SpanEndSearches(std::string_view text, const DictionaryOptions& options, std::uint64_t width, Lookup lookup,
                  LongestMatchRule rule, bool key_lengths)
      : text_(text), options_(options), width_(width), rule_(rule), key_lengths_(key_lengths) {
    for (std::size_t b = 0; b < text.size(); ++b) {
      if ((static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) boundaries_.push_back(b);
    }
    boundaries_.push_back(text.size());
    for (Side& side : sides_) side.lookup = span_lookup<Error>(lookup, side.error);
  }
  // The searches keep pointers to the parts of their side.
  SpanEndSearches(const SpanEndSearches&) = delete;
  SpanEndSearches& operator=(const SpanEndSearches&) = delete;

  // The search of the window that ends where the span [start, end) ends, with or without
  // direct spans, reached down to the span's start: its keys at position(start) are the
  // readings of the span. Or the lookup error that stopped it at the start or above.
  Result<const ReadingPathSearch*, Error> reached(std::size_t start, std::size_t end, bool allow_direct) {
    if (end != end_ || start < low_) move_to(start, end);
    Side& side = sides_[allow_direct ? 1 : 0];
    if (!side.started) begin(side, allow_direct);
    if (!side.search.reach(position(start))) return Err{*side.error};
    return &side.search;
  }
  // The window position of a start of a span that ends at the present window's end.
  std::size_t position(std::size_t start) const { return start - low_; }
  // The present window's text, which the searches' byte offsets count in.
  std::string_view window() const { return window_; }

 private:
  struct Side {
    SpanReadingsFn lookup;
    std::optional<Error> error;
    std::optional<Direct> direct;
    std::optional<ReadingSearchHooks> hooks;
    ReadingPathSearch search;
    bool started = false;
  };

  // A span wider than the width still gets a window that holds it.
  void move_to(std::size_t start, std::size_t end) {
    end_ = end;
    low_ = std::min<std::size_t>(start, end > width_ ? end - width_ : 0);
    window_ = text_.substr(boundaries_[low_], boundaries_[end] - boundaries_[low_]);
    for (Side& side : sides_) side.started = false;
  }

  void begin(Side& side, bool allow_direct) {
    side.error.reset();
    side.direct.reset();
    if (allow_direct) side.direct.emplace(window_);
    side.hooks.emplace(ReadingSearchHooks{side.lookup, side.direct ? &*side.direct : nullptr, rule_});
    side.search.start(window_, options_, *side.hooks, key_lengths_);
    side.started = true;
  }

  std::string_view text_;
  const DictionaryOptions& options_;
  std::uint64_t width_;
  LongestMatchRule rule_;
  bool key_lengths_;
  std::vector<std::size_t> boundaries_;  // of the whole text
  std::size_t end_ = SIZE_MAX, low_ = 0;  // the present window: characters [low_, end_)
  std::string_view window_;
  std::array<Side, 2> sides_;  // without, with direct spans
};

}  // namespace vokta
