/*
 * Replaces the program's global allocation operators with malloc and free and records the largest
 * size requested while a LargestAllocation lives. The operators funnel into allocate, which raises
 * a shared atomic maximum when tracking is on; the constructor clears that maximum before it turns
 * tracking on, and the destructor turns tracking off. The state is global, so requests from other
 * threads count too, and two objects must not live at once.
 */
#include "tests/cpp/ja/largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> tracking{false};
std::atomic<std::size_t> largest{0};

}  // namespace

namespace {

void* allocate(std::size_t n) noexcept {
  if (tracking.load(std::memory_order_relaxed)) {
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads `seen`, so the loop also ends when another thread has stored a
    // larger size.
    while (n > seen && !largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
    }
  }
  // malloc(0) may return null, which allocate_or_throw would report as std::bad_alloc.
  return std::malloc(n ? n : 1);
}

void* allocate_or_throw(std::size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}

}  // namespace

// The binary's operators new and delete, every unaligned form, so that they pair with
// each other: malloc, noting the size while a LargestAllocation lives.
void* operator new(std::size_t n) { return allocate_or_throw(n); }
void* operator new[](std::size_t n) { return allocate_or_throw(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace vokta {

LargestAllocation::LargestAllocation() {
  largest = 0;
  tracking = true;
}
LargestAllocation::~LargestAllocation() { tracking = false; }
std::size_t LargestAllocation::bytes() const { return largest.load(); }

}  // namespace vokta
