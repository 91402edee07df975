// Test tooling: the damaged copies a payload reader is fed, every proper prefix of a valid
// payload and every position of it with a few bits flipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vokta {

// fn(copy, n) for every prefix of n < bytes.size() bytes.
template <class Bytes, class Fn>
void for_each_truncation(const Bytes& bytes, Fn&& fn) {
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    fn(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)), n);
  }
}

// fn(copy, pos) for every position with its low bit, its high bit and all its bits flipped.
template <class Bytes, class Fn>
void for_each_byte_flip(const Bytes& bytes, Fn&& fn) {
  for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
    for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      Bytes damaged = bytes;
      damaged[pos] = static_cast<typename Bytes::value_type>(damaged[pos] ^ flip);
      fn(std::move(damaged), pos);
    }
  }
}

}  // namespace vokta
