#include "tests/cpp/ja/largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> tracking{false};
std::atomic<std::size_t> largest{0};

}  // namespace

// The binary's operator new: malloc, noting the size while a LargestAllocation lives.
void* operator new(std::size_t n) {
  if (tracking.load(std::memory_order_relaxed)) {
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (n > seen && !largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
    }
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vokta {

LargestAllocation::LargestAllocation() {
  largest = 0;
  tracking = true;
}
LargestAllocation::~LargestAllocation() { tracking = false; }
std::size_t LargestAllocation::bytes() const { return largest.load(); }

}  // namespace vokta
