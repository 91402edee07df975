#include "zh/readings_check.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "reading_index/payload_limits.h"
#include "zh/pinyin.h"

namespace vokta {

using Error = ZhArtifactPayloadError;

namespace {

// Readings made only of ASCII small letters (and, keeping tone digits, digits) are their
// own normal form: lowercasing keeps them, and they hold no "u:", U+00FC, white space or
// strippable digit. Nearly every stored reading is such, and this spares normalizing it.
bool plainly_normal(std::string_view reading, bool tone_digits) {
  for (const char c : reading) {
    if (!((c >= 'a' && c <= 'z') || (tone_digits && c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

std::size_t ReadingsCheck::first_repeat(std::span<const std::string_view> readings) {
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

Result<Unit, Error> ReadingsCheck::check(std::string_view surface, std::span<const std::string_view> readings) {
  const std::size_t repeat = first_repeat(readings);
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const std::string_view r = readings[i];
    if (r.size() > kMaxReadingBytes) return Err{Error::limit_exceeded("reading_bytes", r.size(), kMaxReadingBytes)};
    if (r.empty()) return Err{Error::empty_reading(surface, i)};
    if (!plainly_normal(r, tone_digits_)) {
      std::string normalized = normalize_artifact_reading(r, tone_digits_);
      if (normalized != r) return Err{Error::reading_not_normalized(surface, r, std::move(normalized))};
    }
    if (i == repeat) return Err{Error::duplicate_reading(surface, r)};
  }
  return Unit{};
}

}  // namespace vokta
