// Test tooling: the largest single allocation made through operator new while an object
// of this type lives, to show that a reader reserves no more than its input can hold.
#pragma once

#include <cstddef>

namespace vokta {

class LargestAllocation {
 public:
  LargestAllocation();
  ~LargestAllocation();
  LargestAllocation(const LargestAllocation&) = delete;
  LargestAllocation& operator=(const LargestAllocation&) = delete;

  std::size_t bytes() const;
};

}  // namespace vokta
