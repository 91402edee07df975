// TypedPinyinSpans: the direct spans of the Chinese reading-path search. At every
// position, the longest run of characters that typed pinyin may hold, and the normal form
// of that run as the key head.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "reading_index/reading_key_store.h"
#include "reading_index/reading_path_search.h"

namespace vokta {

// Each run is normalized once; a position's normal form is a suffix of its run's, except
// that a ":" joined to a "u" before the position stays a ":" of its own.
class TypedPinyinSpans final : public DirectSpans {
 public:
  explicit TypedPinyinSpans(const std::vector<Symbol>& symbols);
  explicit TypedPinyinSpans(std::string_view text) : TypedPinyinSpans(to_symbols(text)) {}
  // The heads are views into the object's own buffer.
  TypedPinyinSpans(const TypedPinyinSpans&) = delete;
  TypedPinyinSpans& operator=(const TypedPinyinSpans&) = delete;

  std::size_t run_end(std::size_t position) const override { return run_end_[position]; }
  const KeyHead& head(std::size_t position) const override { return heads_[position]; }

 private:
  // Records where each position's normal form starts in `normal_`.
  void normalize_run(const std::vector<Symbol>& symbols, std::size_t begin, std::size_t end);
  // Hashes each run's heads from its end, so that each costs constant time.
  void hash_heads();

  std::string normal_;
  std::vector<std::size_t> run_end_;
  std::vector<std::size_t> offset_;
  std::vector<bool> colon_first_;
  std::vector<KeyHead> heads_;
};

}  // namespace vokta
