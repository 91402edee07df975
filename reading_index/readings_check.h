// The checks every stored reading list passes, in every payload format of every
// language: per reading in order, its byte bound, emptiness, the language's own rule
// (a normal form that every stored reading must have, say), and uniqueness within the list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "reading_index/payload_limits.h"

namespace vokta {

// Finds the first repeat of a list in O(n log n), reusing its scratch across lists.
class ReadingRepeats {
 public:
  // Index of the first reading equal to an earlier one, or readings.size().
  std::size_t first_repeat(std::span<const std::string_view> readings);

 private:
  std::vector<std::uint32_t> order_;
};

// The rule of a language whose readings have no form of their own to keep.
template <class Error>
struct AnyReading {
  std::optional<Error> operator()(std::string_view, std::string_view) const { return std::nullopt; }
};

// `Rule` is called as rule(surface, reading) and gives the language's error for a reading
// it refuses, or none.
template <class Error, class Rule = AnyReading<Error>>
class ReadingsCheck {
 public:
  explicit ReadingsCheck(Rule rule = {}) : rule_(std::move(rule)) {}

  // The first failure of `readings` (at most 256 of them) of `surface`.
  Result<Unit, Error> check(std::string_view surface, std::span<const std::string_view> readings) {
    const std::size_t repeat = repeats_.first_repeat(readings);
    for (std::size_t i = 0; i < readings.size(); ++i) {
      const std::string_view r = readings[i];
      if (r.size() > kMaxReadingBytes) return Err{Error::limit_exceeded("reading_bytes", r.size(), kMaxReadingBytes)};
      if (r.empty()) return Err{Error::empty_reading(surface, i)};
      if (auto refused = rule_(surface, r)) return Err{std::move(*refused)};
      if (i == repeat) return Err{Error::duplicate_reading(surface, r)};
    }
    return Unit{};
  }

 private:
  Rule rule_;
  ReadingRepeats repeats_;
};

}  // namespace vokta
