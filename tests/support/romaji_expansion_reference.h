// Test tooling: the romaji expansion written plainly, for checking the fast one: whole
// strings, each string's last vowel found again from the string itself, and the bounds
// counted over the list being built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/utf8.h"
#include "ja/romaji.h"

namespace vokta {

inline LastVowel plain_last_vowel(const std::vector<Symbol>& text) { return last_vowel_after(text, LastVowel::None); }

// Every spelling of `steps`, earlier steps varying slowest. A step whose list would hold
// more than `max_paths` strings fails with the count it reached (a whole product for a
// step of variants, one past the bound for a prolonged sound mark, whose alternatives
// differ per string); the characters of the strings made so far in one step, counted as
// each is made, must stay within `max_symbols`.
inline Result<std::vector<std::string>, JaLatticeError> plain_romaji_expansion(const RomajiSteps& steps,
                                                                               std::uint64_t max_paths,
                                                                               std::uint64_t max_symbols) {
  std::vector<std::vector<Symbol>> paths = {{}};
  for (std::size_t s = 0; s < steps.size(); ++s) {
    const RomajiStep step = steps[s];
    if (step.kind() == RomajiStepKind::Variants && paths.size() * step.size() > max_paths) {
      return Err{JaLatticeError::limit_exceeded(RomajiLimitKind::RomajiPaths, paths.size() * step.size(), max_paths)};
    }
    std::vector<std::vector<Symbol>> next;
    std::uint64_t chars = 0;
    for (const auto& path : paths) {
      std::vector<std::vector<Symbol>> alternatives;
      if (step.kind() == RomajiStepKind::Variants) {
        for (std::size_t a = 0; a < step.size(); ++a) alternatives.emplace_back(step[a].begin(), step[a].end());
      } else {
        for (const Symbol c : long_vowel_alternatives(plain_last_vowel(path))) alternatives.push_back({c});
      }
      for (const auto& alternative : alternatives) {
        if (next.size() == max_paths) {
          return Err{JaLatticeError::limit_exceeded(RomajiLimitKind::RomajiPaths, max_paths + 1, max_paths)};
        }
        std::vector<Symbol> grown = path;
        grown.insert(grown.end(), alternative.begin(), alternative.end());
        chars += grown.size();
        if (chars > max_symbols) {
          return Err{JaLatticeError::limit_exceeded(RomajiLimitKind::RomajiSymbols, chars, max_symbols)};
        }
        next.push_back(std::move(grown));
      }
    }
    paths = std::move(next);
  }
  std::vector<std::string> out;
  for (const auto& path : paths) {
    std::string text;
    for (const Symbol c : path) append_utf8(c, text);
    out.push_back(std::move(text));
  }
  return out;
}

}  // namespace vokta
