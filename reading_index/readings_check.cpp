#include "reading_index/readings_check.h"

#include <algorithm>
#include <numeric>

namespace vokta {

std::size_t ReadingRepeats::first_repeat(std::span<const std::string_view> readings) {
  if (readings.size() < 2) return readings.size();
  // Sorting by (text, position) puts each repeat right after an earlier equal reading;
  // this stays O(n log n) where pairwise comparison would not.
  order_.resize(readings.size());
  std::iota(order_.begin(), order_.end(), 0U);
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    return readings[a] != readings[b] ? readings[a] < readings[b] : a < b;
  });
  std::size_t first = readings.size();
  for (std::size_t k = 1; k < order_.size(); ++k) {
    if (readings[order_[k]] == readings[order_[k - 1]]) first = std::min<std::size_t>(first, order_[k]);
  }
  return first;
}

}  // namespace vokta
