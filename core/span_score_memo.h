// The answers of a partial alignment's span scorer by span text, for one call: a text
// that recurs in the text being aligned is read and scored once. The keys are views of
// that text, which outlives the call's memo. At most two generations of answers are
// kept: when the newer one fills up, the older one is dropped, so memory stays bounded
// whatever the number of spans.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vokta {

template <class Value>
class SpanScoreMemo {
 public:
  const Value* find(std::string_view text) const {
    if (const auto it = newer_.find(text); it != newer_.end()) return &it->second;
    if (const auto it = older_.find(text); it != older_.end()) return &it->second;
    return nullptr;
  }

  void insert(std::string_view text, Value value) {
    if (newer_.size() >= kGeneration) {
      older_ = std::move(newer_);
      newer_.clear();
    }
    newer_.emplace(text, std::move(value));
  }

 private:
  static constexpr std::size_t kGeneration = std::size_t{1} << 16;

  std::unordered_map<std::string_view, Value> newer_;
  std::unordered_map<std::string_view, Value> older_;
};

}  // namespace vokta
