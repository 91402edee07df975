// SHA-256 over a stream of byte chunks (OpenSSL's EVP interface), given as lowercase hex.
#pragma once

#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace vokta {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::string_view bytes);
  // 64 lowercase hex digits; the object is spent afterwards.
  std::string finish_hex();

 private:
  evp_md_ctx_st* ctx_;
};

std::string sha256_hex(std::string_view bytes);

}  // namespace vokta
