// The checks every stored reading list passes, shared by the YAML and the indexed
// loaders: per reading in order, its byte bound, emptiness, normal form under the view,
// and uniqueness within the list.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "zh/zh_artifact_payload_error.h"

namespace vokta {

class ReadingsCheck {
 public:
  explicit ReadingsCheck(bool tone_digits) : tone_digits_(tone_digits) {}

  // The first failure of `readings` (at most 256 of them) of `surface`.
  Result<Unit, ZhArtifactPayloadError> check(std::string_view surface, std::span<const std::string_view> readings);

 private:
  // Index of the first reading equal to an earlier one, or readings.size().
  std::size_t first_repeat(std::span<const std::string_view> readings);

  bool tone_digits_;
  std::vector<std::uint32_t> order_;  // reused across entries
};

}  // namespace vokta
