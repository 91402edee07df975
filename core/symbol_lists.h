// Many texts decoded into Unicode scalar values, kept in one flat buffer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/string_distance.h"
#include "core/utf8.h"

namespace vokta {

// Text i occupies symbols_ from offsets_[i] up to but not including offsets_[i + 1], so offsets_
// holds one more entry than there are texts. For "ab", "" and "c" the offsets are 0, 2, 2, 3, and
// the empty text yields an empty span.
class SymbolLists {
 public:
  explicit SymbolLists(const std::vector<std::string>& texts) {
    offsets_.reserve(texts.size() + 1);
    offsets_.push_back(0);
    for (const std::string& text : texts) {
      append_symbols(text, symbols_);
      offsets_.push_back(symbols_.size());
    }
  }
  std::size_t size() const { return offsets_.size() - 1; }
  Symbols operator[](std::size_t i) const {
    return Symbols(symbols_).subspan(offsets_[i], offsets_[i + 1] - offsets_[i]);
  }

 private:
  std::vector<Symbol> symbols_;
  std::vector<std::size_t> offsets_;
};

}  // namespace vokta
