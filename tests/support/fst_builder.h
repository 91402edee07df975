// Test tooling: builds transducer sections that zh/fst_map.h reads. The transducer is
// minimal (equal suffix states are stored once) and its outputs are pushed toward the
// root, so a key's value is the sum of the outputs on its path plus its final output.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vokta {

class FstBuilder {
 public:
  // fst_version 1, 2 or 3; anything else throws std::invalid_argument.
  explicit FstBuilder(std::uint64_t fst_version = 3);

  // Keys must come in strictly ascending byte order; a key out of order throws
  // std::invalid_argument.
  void insert(std::string_view key, std::uint64_t value);

  // The whole section. The builder must not be used afterwards.
  std::vector<std::uint8_t> finish();

 private:
  struct Transition {
    std::uint8_t input;
    std::uint64_t output;
    std::uint64_t target;
  };
  struct Pending {  // a node whose last transition's target is still being built
    bool final = false;
    std::uint64_t final_output = 0;
    std::vector<Transition> transitions;
    bool has_last = false;
    std::uint8_t last_input = 0;
    std::uint64_t last_output = 0;
  };

  void freeze_down_to(std::size_t depth);
  std::uint64_t compile(const Pending& node);
  void emit_one(const Transition& t);
  void emit_multi(const Pending& node);

  std::uint64_t version_;
  std::vector<std::uint8_t> out_;
  std::vector<Pending> stack_;  // stack_[i]: the node after i bytes of the previous key
  std::string previous_;
  bool any_key_ = false;
  std::uint64_t key_count_ = 0;
  std::uint64_t last_address_;  // of the node compiled last
  std::unordered_map<std::string, std::uint64_t> registry_;  // node content to address
};

// Appends the lowest `width` bytes of `v`, least significant first: the byte order of
// every number in the sections and payloads.
void push_le(std::vector<std::uint8_t>& out, std::uint64_t v, unsigned width);

// Builds the section of `entries`, which must be sorted by key without repeats.
std::vector<std::uint8_t> build_fst(std::span<const std::pair<std::string, std::uint64_t>> entries,
                                    std::uint64_t fst_version = 3);

}  // namespace vokta
