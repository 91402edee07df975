// Random edits of a symbol sequence for the randomized distance tests: a copy a few
// insertions, deletions, substitutions and swaps away from the original.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/utf8.h"

namespace vokta {

// `pick(n)` draws a number from 0 to n - 1.
template <class Pick>
std::vector<Symbol> with_random_edits(std::vector<Symbol> s, const std::vector<Symbol>& alphabet, std::size_t edits,
                                      Pick&& pick) {
  for (std::size_t e = 0; e < edits; ++e) {
    const std::size_t at = pick(s.size() + 1);
    const auto pos = s.begin() + static_cast<std::ptrdiff_t>(at);
    switch (pick(4)) {
      case 0: s.insert(pos, alphabet[pick(alphabet.size())]); break;
      case 1: if (at < s.size()) s.erase(pos); break;
      case 2: if (at < s.size()) *pos = alphabet[pick(alphabet.size())]; break;
      default: if (at + 1 < s.size()) std::iter_swap(pos, pos + 1); break;
    }
  }
  return s;
}

}  // namespace vokta
