// Test tooling: Chinese indexed payloads ("VOKTAZ01", view tone3) crafted to cost a reader
// as much as the formats allow: few bytes that stand for millions of keys, keys as long as
// a surface may be, one key as long as the file in each node form, and footers that lie
// about their count.
// The transducer sections are laid out by hand, since a general writer would take as long
// to build them as a naive reader takes to walk them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vokta {

struct HostilePayload {
  std::string_view name;
  std::string_view what;
  std::vector<std::uint8_t> (*make)();
};

// Every payload by name, in a fixed order.
std::span<const HostilePayload> hostile_payloads();

// The payload named `name`; an unknown name throws std::invalid_argument.
std::vector<std::uint8_t> hostile_payload(std::string_view name);

// A Chinese indexed payload as the Japanese one ("VOKTAI01", reserved word 0): the two
// layouts differ in nothing else.
std::vector<std::uint8_t> as_japanese_indexed(std::vector<std::uint8_t> payload);

// A key that is `length` bytes of 't' (a chain of one-byte nodes), ending in `last` when
// that is not 't', to one small record.
std::vector<std::uint8_t> deep_key_payload(std::uint64_t length, std::uint8_t last = 't');

}  // namespace vokta
