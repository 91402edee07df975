// Reader of the transducer section of the indexed payloads: a map from byte strings to
// unsigned 64-bit values, read in place from the section's bytes. `open` checks the whole
// reachable structure once, so lookups and streams afterwards never leave the section.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vokta {

// Every refusal of a section, and a stream that finds more or fewer keys than the section
// declares, or a key longer than its caller bounds them.
struct FstError {};
std::string display(const FstError&);  // "FST error"

class FstStream;

// Takes the bytes of a key longer than a stream's bound, in order, a piece at a time.
class FstLongKeySink {
 public:
  virtual void bytes(std::string_view piece) = 0;
  // `count` bytes that the walk counted rather than spelled out, every one below 0x80: a
  // run of one-byte nodes, whose inputs are all ASCII.
  virtual void ascii(std::uint64_t count) = 0;

 protected:
  ~FstLongKeySink() = default;
};

class FstMap {
 public:
  // Takes the section (the map keeps it). Refuses, in this order: fewer than 36 bytes;
  // fst_version 0 or above 3; root_address 0 unless the section is a 36-byte version-3
  // one; then, since the file may be hostile, any reachable node that is malformed or
  // leads to no key (details in fst_map.cpp).
  static Result<FstMap, FstError> open(std::vector<std::uint8_t> section);
  // The section of `size` bytes at `offset`, inside a buffer that others share, read in
  // place: the map keeps the buffer alive rather than a copy of the section.
  static Result<FstMap, FstError> open(std::shared_ptr<const std::vector<std::uint8_t>> buffer, std::uint64_t offset,
                                       std::uint64_t size);

  // The footer's key count. Open does not count the keys (that would take memory per
  // node); a stream that finds more or fewer fails, so a map whose stream has been read to
  // its end without error holds exactly len() keys.
  std::uint64_t len() const { return key_count_; }
  std::uint64_t version() const { return version_; }
  std::uint64_t type_word() const { return type_word_; }
  std::uint64_t root_address() const { return root_; }
  // Version 3 only; 0 in versions 1 and 2. Kept, never verified.
  std::uint32_t checksum_word() const { return checksum_word_; }

  std::optional<std::uint64_t> get(std::span<const std::uint8_t> key) const;
  std::optional<std::uint64_t> get(std::string_view key) const;

  // Every key with its value in ascending byte order, each key before its extensions.
  FstStream stream() const;
  // The same for a caller that bounds its keys to `max_key_bytes`: a longer key is not
  // kept but handed to `long_key` as the walk finds its bytes, and ends the stream (see
  // FstStream::next). The walk then holds no more than the bound, however deep a hostile
  // section's keys go.
  FstStream stream(std::uint64_t max_key_bytes, FstLongKeySink& long_key) const;

 private:
  friend class FstStream;

  // A decoded node header; transitions are read from the section on demand.
  struct Node {
    const std::uint8_t* bytes = nullptr;
    std::uint64_t end = 0;  // lowest byte
    bool final = false;
    std::uint64_t final_output = 0;
    std::uint32_t count = 0;
    // One-transition forms keep their transition here.
    bool single = false;
    std::uint8_t one_input = 0;
    std::uint64_t one_output = 0;
    std::uint64_t one_target = 0;
    // Multi-transition form: the positions right above each block.
    unsigned t_size = 0, o_size = 0;
    std::uint64_t inputs_top = 0, deltas_top = 0, outputs_top = 0;
    std::uint64_t table = 0;  // 0: none

    std::uint64_t target_of(std::uint64_t delta) const;
    std::uint8_t input(std::uint32_t i) const;
    std::uint64_t output(std::uint32_t i) const;
    std::uint64_t target(std::uint32_t i) const;
    // Index of the transition on byte b, or count when there is none.
    std::uint32_t find(std::uint8_t b) const;
  };

  // The transition of a node that is not final and has exactly one.
  struct OneTransition {
    std::uint8_t input;
    std::uint64_t output;
    std::uint64_t target;
  };

  // A node with exactly one transition that is not final, as decode reads it.
  struct OneTransitionNode {
    std::uint8_t input;
    std::uint64_t output;
    std::uint64_t end;
    std::uint64_t target;
  };

  FstMap() = default;
  bool decode(std::uint64_t address, Node& n) const;
  bool decode_one_transition(std::uint64_t address, OneTransitionNode& n) const;
  // For a node of `bytes` that open has checked: its transition when it has exactly one
  // and is not final (false otherwise), read straight from the bytes.
  static bool one_transition(const std::uint8_t* bytes, std::uint64_t address, OneTransition& t);
  bool check_node(const Node& n) const;
  bool check_reachable() const;

  std::shared_ptr<const std::vector<std::uint8_t>> buffer_;  // holds the section
  const std::uint8_t* bytes_ = nullptr;                      // the section's first byte
  std::uint64_t version_ = 0;
  std::uint64_t type_word_ = 0;
  std::uint64_t key_count_ = 0;
  std::uint64_t root_ = 0;
  std::uint32_t checksum_word_ = 0;
  std::uint64_t nodes_end_ = 0;  // first byte of the footer
};

struct FstEntry {
  std::string_view key;  // valid until the next call of `next`; empty for a key past the bound
  std::uint64_t value = 0;
  // key.size(), or the length of a key past the bound, whose bytes went to the sink.
  std::uint64_t key_length = 0;
};

// A depth-first walk with an explicit stack. It borrows its map, which must outlive it
// and stay in place. Use:
//   for (FstStream s = map.stream();;) {
//     auto e = s.next();
//     if (!e.ok()) return the error;
//     if (!*e) break;
//     use((*e)->key, (*e)->value);
//   }
class FstStream {
 public:
  explicit FstStream(const FstMap& map);
  FstStream(const FstMap& map, std::uint64_t max_key_bytes, FstLongKeySink& long_key);

  // The next entry; none after the last one; FstError in place of that none when the
  // walk has found fewer keys than the map's `len`, and FstError after a key beyond
  // `len` or after one longer than the bound (that entry itself is still given, so that a
  // caller's own checks of it come first; every later call gives the error too).
  Result<std::optional<FstEntry>, FstError> next();

 private:
  // A node of the current path with transitions still to take, decoded once.
  struct Frame {
    FstMap::Node node;
    std::uint64_t output;     // sum of the outputs on the way here
    std::uint64_t key_bytes;  // length of the key here
    std::uint32_t next_transition;
  };

  Result<std::optional<FstEntry>, FstError> descend(std::uint64_t address, std::uint64_t output);
  Result<std::optional<FstEntry>, FstError> follow_long_key(std::uint64_t address, std::uint64_t output);
  Result<std::optional<FstEntry>, FstError> found(std::uint64_t value);
  // Grows the key buffer up to its capacity; false when the key has filled it.
  bool room_for_a_byte();

  const FstMap* map_;
  std::uint64_t max_key_bytes_ = UINT64_MAX;
  FstLongKeySink* long_key_ = nullptr;  // set with a bound
  std::size_t key_capacity_ = SIZE_MAX;
  std::vector<Frame> stack_;
  // The current key is the first key_bytes_ bytes. A plain buffer rather than a string,
  // so that the walk down a chain writes its bytes through a local pointer. With a bound
  // it stops growing at key_capacity_, and a longer key leaves it in pieces of that size.
  std::vector<char> key_;
  std::size_t key_bytes_ = 0;
  std::uint64_t yielded_ = 0;
  bool started_ = false;
  bool overlong_ = false;
};

}  // namespace vokta
