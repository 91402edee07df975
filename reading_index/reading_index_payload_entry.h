// One entry of a reading-index payload record, the same for every language: a surface
// and its readings in the order of the payload.
#pragma once

#include <string>
#include <vector>

namespace vokta {

struct ReadingIndexPayloadEntry {
  std::string surface;
  std::vector<std::string> readings;  // in the order of the file
  bool operator==(const ReadingIndexPayloadEntry&) const = default;
};

}  // namespace vokta
