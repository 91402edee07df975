// FNV-1a with 64 bits over a stream of byte chunks, given as 16 lowercase hex digits: the
// same update()/finish_hex() shape as Sha256, so that either digests a canonical stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vokta {

class Fnv1a64 {
 public:
  void update(std::string_view bytes) {
    for (const char c : bytes) {
      hash_ ^= static_cast<std::uint8_t>(c);
      hash_ *= kPrime;
    }
  }
  std::string finish_hex() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15, shift = 0; i >= 0; --i, shift += 4) out[i] = kHex[(hash_ >> shift) & 0xF];
    return out;
  }

 private:
  static constexpr std::uint64_t kPrime = 0x100000001b3;
  std::uint64_t hash_ = 0xcbf29ce484222325;
};

}  // namespace vokta
