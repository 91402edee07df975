// DirectRomajiSpans: the direct spans of the Japanese reading-path search. At every
// position, the run of text from there that can be read as typed (kana, romaji and
// supported symbols), found for all positions in one pass, and the run's own text as the
// key head.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "reading_index/reading_key_store.h"
#include "reading_index/reading_path_search.h"

namespace vokta {

// For each position i of `chars`, the end of the longest run chars[i .. e) all of whose
// prefixes pass can_build_direct_romaji_path, growing the run a character at a time and
// stopping at the first prefix that fails; i itself when none passes. One more entry, n,
// for the end of the text.
std::vector<std::size_t> direct_fallback_ends(std::span<const Symbol> chars);

class DirectRomajiSpans final : public DirectSpans {
 public:
  // `text` must outlive the object; the heads are views into it.
  explicit DirectRomajiSpans(std::string_view text);
  DirectRomajiSpans(const DirectRomajiSpans&) = delete;
  DirectRomajiSpans& operator=(const DirectRomajiSpans&) = delete;

  std::size_t run_end(std::size_t position) const override { return run_end_[position]; }
  const KeyHead& head(std::size_t position) const override { return heads_[position]; }

 private:
  std::vector<std::size_t> run_end_;
  std::vector<KeyHead> heads_;
};

}  // namespace vokta
