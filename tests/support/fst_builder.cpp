/*
 * Turns keys and their numbers into the bytes of one transducer section. insert() keeps the path
 * of the previous key in stack_; once a new key branches off, freeze_down_to() compiles the nodes
 * below the branch, deepest first, so a target has its address before a node that points to it is
 * written. compile() looks nodes up in registry_ and appends one to out_ only if no equal node is
 * there. finish() must come last: it compiles what is left and adds the footer.
 */
#include "tests/support/fst_builder.h"

#include <algorithm>
#include <stdexcept>

namespace vokta {
namespace {

// Equals no address, so the first node written cannot pass for a neighbour of an earlier one. Zero
// would not do, as compile() gives it to a final node without output or transitions.
constexpr std::uint64_t kNone = UINT64_MAX;
constexpr std::size_t kTransitionIndexThreshold = 32;
constexpr std::string_view kCommonInputs =
    "te/oasripcnw.hlm-du012g=:bf3y5&_4v9678k%?xCDASFIBEjPTzRNM+LOqHG";

// Zero still takes one byte; 255 takes one and 256 two. The loop ends at 8 because shifting by 64
// bits is undefined.
unsigned pack_size(std::uint64_t v) {
  unsigned n = 1;
  while (n < 8 && (v >> (8 * n)) != 0) ++n;
  return n;
}

// The 6-bit code of a one-transition node's input: its position + 1 in the common
// inputs, or 0 when the byte is stored explicitly.
unsigned common_code(std::uint8_t input) {
  const auto i = kCommonInputs.find(static_cast<char>(input));
  return i == std::string_view::npos ? 0 : static_cast<unsigned>(i) + 1;
}

// CRC-32C; readers keep the checksum word without verifying it.
std::uint32_t crc32c(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0x82F63B78u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace

void push_le(std::vector<std::uint8_t>& out, std::uint64_t v, unsigned width) {
  for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

FstBuilder::FstBuilder(std::uint64_t fst_version) : version_(fst_version), last_address_(kNone) {
  if (fst_version < 1 || fst_version > 3) throw std::invalid_argument("fst version must be 1, 2 or 3");
  push_le(out_, version_, 8);
  push_le(out_, 0, 8);  // type word
  stack_.emplace_back();
}

void FstBuilder::insert(std::string_view key, std::uint64_t value) {
  if (any_key_ && !(std::string_view(previous_) < key)) {
    throw std::invalid_argument("keys must be inserted in strictly ascending order");
  }
  any_key_ = true;
  ++key_count_;
  // An empty key can only come first, while the root is alone on the stack, so its whole value
  // stays there.
  if (key.empty()) {
    stack_[0].final = true;
    stack_[0].final_output = value;
    return;
  }
  const std::size_t prefix = static_cast<std::size_t>(
      std::mismatch(previous_.begin(), previous_.end(), key.begin(), key.end()).first - previous_.begin());
  // Along the shared prefix each transition keeps what both keys have in common (the
  // smaller output); the excess moves one node down onto every way out of it.
  for (std::size_t i = 0; i < prefix; ++i) {
    Pending& p = stack_[i];
    // With "ab" -> 5 stored and "ac" -> 3 added, 'a' keeps 3, the excess 2 moves onto 'b', and 'c'
    // gets 0.
    const std::uint64_t common = std::min(p.last_output, value);
    const std::uint64_t excess = p.last_output - common;
    p.last_output = common;
    value -= common;
    if (excess == 0) continue;
    Pending& below = stack_[i + 1];
    if (below.final) below.final_output += excess;
    for (Transition& t : below.transitions) t.output += excess;
    if (below.has_last) below.last_output += excess;
  }
  // Must follow the loop, since it copies last_output, with any excess just added, into the
  // finished transitions.
  freeze_down_to(prefix);
  Pending& fork = stack_[prefix];
  fork.has_last = true;
  fork.last_input = static_cast<std::uint8_t>(key[prefix]);
  fork.last_output = value;
  for (std::size_t j = prefix + 1; j < key.size(); ++j) {
    Pending p;
    p.has_last = true;
    p.last_input = static_cast<std::uint8_t>(key[j]);
    stack_.push_back(p);
  }
  Pending leaf;
  leaf.final = true;
  stack_.push_back(leaf);
  previous_.assign(key);
}

// Compiles the nodes deeper than `depth`: no later key can pass through them.
void FstBuilder::freeze_down_to(std::size_t depth) {
  while (stack_.size() > depth + 1) {
    const std::uint64_t address = compile(stack_.back());
    stack_.pop_back();
    Pending& parent = stack_.back();
    parent.transitions.push_back({parent.last_input, parent.last_output, address});
    parent.has_last = false;
  }
}

std::uint64_t FstBuilder::compile(const Pending& node) {
  if (node.final && node.transitions.empty() && node.final_output == 0) return 0;
  // The fields have fixed widths, 9 bytes and then 17 per transition, so equal strings mean equal
  // nodes. Targets were merged before, so equal target addresses stand for equal suffixes.
  std::string content(1, node.final ? '\1' : '\0');
  auto add = [&content](std::uint64_t v) { content.append(reinterpret_cast<const char*>(&v), sizeof v); };
  add(node.final_output);
  for (const Transition& t : node.transitions) {
    content.push_back(static_cast<char>(t.input));
    add(t.output);
    add(t.target);
  }
  if (const auto it = registry_.find(content); it != registry_.end()) return it->second;
  // The one-transition layouts have no room for a final flag or final output, so a final node goes
  // to emit_multi() even with one transition.
  if (!node.final && node.transitions.size() == 1) {
    emit_one(node.transitions[0]);
  } else {
    emit_multi(node);
  }
  last_address_ = out_.size() - 1;
  registry_.emplace(std::move(content), last_address_);
  return last_address_;
}

void FstBuilder::emit_one(const Transition& t) {
  const unsigned code = common_code(t.input);
  if (t.target == last_address_ && t.output == 0) {
    if (code == 0) out_.push_back(t.input);
    out_.push_back(static_cast<std::uint8_t>(0xC0 | code));
    return;
  }
  // Measured before this node's bytes are pushed. A written target gives at least 1, which leaves
  // 0 to mean address 0. With 50 bytes in out_, target 40 and output 300, the delta 10 takes one
  // byte, the output two, and the sizes byte is 0x12.
  const std::uint64_t delta = t.target == 0 ? 0 : out_.size() - t.target;
  const unsigned t_size = pack_size(delta);
  const unsigned o_size = t.output == 0 ? 0 : pack_size(t.output);
  push_le(out_, t.output, o_size);
  push_le(out_, delta, t_size);
  out_.push_back(static_cast<std::uint8_t>(t_size << 4 | o_size));
  if (code == 0) out_.push_back(t.input);
  out_.push_back(static_cast<std::uint8_t>(0x80 | code));
}

void FstBuilder::emit_multi(const Pending& node) {
  const auto& ts = node.transitions;
  const std::uint64_t end = out_.size();
  auto delta = [end](const Transition& t) { return t.target == 0 ? 0 : end - t.target; };
  // The deltas share one width and the outputs another, each set by the largest value. If no
  // output is above 0, o_size stays 0 and the output blocks take no bytes.
  unsigned t_size = 0, o_size = 0;
  bool any_output = node.final && node.final_output != 0;
  for (const Transition& t : ts) {
    t_size = std::max(t_size, pack_size(delta(t)));
    any_output = any_output || t.output != 0;
  }
  if (any_output) {
    if (node.final) o_size = pack_size(node.final_output);
    for (const Transition& t : ts) o_size = std::max(o_size, pack_size(t.output));
  }
  // Each block lists the transitions from the last to the first, so the first lies highest.
  if (node.final && o_size > 0) push_le(out_, node.final_output, o_size);
  for (auto t = ts.rbegin(); t != ts.rend(); ++t) push_le(out_, t->output, o_size);
  for (auto t = ts.rbegin(); t != ts.rend(); ++t) push_le(out_, delta(*t), t_size);
  for (auto t = ts.rbegin(); t != ts.rend(); ++t) out_.push_back(t->input);
  if (version_ >= 2 && ts.size() > kTransitionIndexThreshold) {
    std::uint8_t table[256];
    std::fill(std::begin(table), std::end(table), std::uint8_t{255});
    // Maps an input byte to its index in ts. 255 marks an absent byte and is a real index only
    // when all 256 are present.
    for (std::size_t i = 0; i < ts.size(); ++i) table[ts[i].input] = static_cast<std::uint8_t>(i);
    out_.insert(out_.end(), std::begin(table), std::end(table));
  }
  out_.push_back(static_cast<std::uint8_t>(t_size << 4 | o_size));
  // Counts 1 to 63 fit the low six bits of the state; 0 there means the count has its own byte.
  // That byte cannot hold 256, so 1 stands for it, which is free because a real 1 goes in the
  // state.
  const bool counted_in_state = !ts.empty() && ts.size() <= 63;
  if (!counted_in_state) out_.push_back(static_cast<std::uint8_t>(ts.size() == 256 ? 1 : ts.size()));
  out_.push_back(static_cast<std::uint8_t>((node.final ? 0x40 : 0) | (counted_in_state ? ts.size() : 0)));
}

std::vector<std::uint8_t> FstBuilder::finish() {
  freeze_down_to(0);
  const std::uint64_t root = compile(stack_[0]);
  push_le(out_, key_count_, 8);
  push_le(out_, root, 8);
  // The checksum covers everything before it, key count and root address included, and makes the
  // footer 20 bytes instead of 16.
  if (version_ == 3) push_le(out_, crc32c(out_), 4);
  return std::move(out_);
}

std::vector<std::uint8_t> build_fst(std::span<const std::pair<std::string, std::uint64_t>> entries,
                                    std::uint64_t fst_version) {
  FstBuilder b(fst_version);
  for (const auto& [key, value] : entries) b.insert(key, value);
  return b.finish();
}

}  // namespace vokta
