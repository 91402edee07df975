#include "reading_index/fst_map.h"

#include <bit>
#include <cstring>

namespace vokta {
namespace {

constexpr std::uint64_t kHeaderBytes = 16;
constexpr std::uint64_t kMinSectionBytes = 36;
constexpr std::uint32_t kTransitionIndexThreshold = 32;
// An address no node can have; a delta that points below the section gives it.
constexpr std::uint64_t kNoAddress = UINT64_MAX;
constexpr std::string_view kCommonInputs =
    "te/oasripcnw.hlm-du012g=:bf3y5&_4v9678k%?xCDASFIBEjPTzRNM+LOqHG";

std::uint64_t read_le(const std::uint8_t* p, unsigned width) {
  std::uint64_t v = 0;
  for (unsigned i = width; i-- > 0;) v = (v << 8) | p[i];
  return v;
}

// A field of at most 8 bytes that starts inside the node area. The footer (at least 16
// bytes) follows that area, so 8 bytes can always be loaded from the field's start.
std::uint64_t read_field(const std::uint8_t* p, unsigned width) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return width == 0 ? 0 : v & (~std::uint64_t{0} >> (64 - 8 * width));
}

// One bit per section position.
class Bits {
 public:
  explicit Bits(std::uint64_t n) : words_((n + 63) / 64) {}
  void set(std::uint64_t i) { words_[i / 64] |= std::uint64_t{1} << (i % 64); }
  bool test(std::uint64_t i) const { return (words_[i / 64] >> (i % 64)) & 1; }
  // Highest set position below `end`, or kNoAddress.
  std::uint64_t highest_below(std::uint64_t end) const {
    while (end > 0) {
      const std::uint64_t w = (end - 1) / 64;
      const unsigned keep = static_cast<unsigned>((end - 1) % 64) + 1;
      std::uint64_t bits = words_[w];
      if (keep < 64) bits &= (std::uint64_t{1} << keep) - 1;
      if (bits) return w * 64 + 63 - static_cast<unsigned>(std::countl_zero(bits));
      end = w * 64;
    }
    return kNoAddress;
  }
  // Lowest set position at or above `begin`, or kNoAddress.
  std::uint64_t lowest_from(std::uint64_t begin) const {
    for (std::uint64_t w = begin / 64; w < words_.size(); ++w) {
      std::uint64_t bits = words_[w];
      if (w == begin / 64) bits &= ~std::uint64_t{0} << (begin % 64);
      if (bits) return w * 64 + static_cast<unsigned>(std::countr_zero(bits));
    }
    return kNoAddress;
  }

 private:
  std::vector<std::uint64_t> words_;
};

}  // namespace

std::string display(const FstError&) { return "FST error"; }

std::uint64_t FstMap::Node::target_of(std::uint64_t delta) const {
  if (delta == 0) return 0;
  return delta <= end ? end - delta : kNoAddress;
}

std::uint8_t FstMap::Node::input(std::uint32_t i) const { return single ? one_input : bytes[inputs_top - 1 - i]; }

std::uint64_t FstMap::Node::output(std::uint32_t i) const {
  if (single) return one_output;
  return o_size ? read_field(bytes + outputs_top - (i + 1) * o_size, o_size) : 0;
}

std::uint64_t FstMap::Node::target(std::uint32_t i) const {
  return single ? one_target : target_of(read_field(bytes + deltas_top - (i + 1) * t_size, t_size));
}

std::uint32_t FstMap::Node::find(std::uint8_t b) const {
  if (single) return one_input == b ? 0 : count;
  if (table) {
    const std::uint32_t i = bytes[table + b];
    return i < count ? i : count;
  }
  // Inputs ascend with the index (checked when the map was opened).
  std::uint32_t lo = 0, hi = count;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    if (input(mid) < b) lo = mid + 1; else hi = mid;
  }
  return lo < count && input(lo) == b ? lo : count;
}

Result<FstMap, FstError> FstMap::open(std::vector<std::uint8_t> section) {
  const std::uint64_t n = section.size();
  if (n < kMinSectionBytes) return Err{FstError{}};
  FstMap m;
  m.version_ = read_le(section.data(), 8);
  if (m.version_ == 0 || m.version_ > 3) return Err{FstError{}};
  const std::uint64_t footer = m.version_ == 3 ? n - 20 : n - 16;
  m.type_word_ = read_le(section.data() + 8, 8);
  m.key_count_ = read_le(section.data() + footer, 8);
  m.root_ = read_le(section.data() + footer + 8, 8);
  if (m.version_ == 3) m.checksum_word_ = static_cast<std::uint32_t>(read_le(section.data() + n - 4, 4));
  if (m.root_ == 0 && !(m.version_ == 3 && n == kMinSectionBytes)) return Err{FstError{}};
  m.nodes_end_ = footer;
  m.bytes_ = std::move(section);
  if (!m.check_reachable()) return Err{FstError{}};
  return m;
}

// Decodes the node at `address` into `n`, whatever `n` held (the walks reuse one Node
// rather than zero a fresh one per node); false when any of its fields would lie outside
// the node area (between the header and the footer) or its pack sizes are out of range.
// Each form sets what its accessors read.
bool FstMap::decode(std::uint64_t address, Node& n) const {
  n.bytes = bytes_.data();
  n.final = false;
  n.final_output = 0;
  n.count = 0;
  n.single = false;
  n.one_output = 0;
  n.table = 0;
  if (address == 0) {  // the final state without transitions
    n.final = true;
    return true;
  }
  if (address < kHeaderBytes || address >= nodes_end_) return false;
  std::uint64_t top = address;  // every field still to read lies below top
  auto take = [&](std::uint64_t size) {
    if (top - kHeaderBytes < size) return false;
    top -= size;
    return true;
  };
  const std::uint8_t state = bytes_[address];
  const unsigned low = state & 0x3F;
  if (state & 0x80) {
    n.single = true;
    n.count = 1;
    if (low == 0) {
      if (!take(1)) return false;
      n.one_input = bytes_[top];
    } else {
      n.one_input = static_cast<std::uint8_t>(kCommonInputs[low - 1]);
    }
    if (state & 0x40) {  // the target lies right below
      n.end = top;
      n.one_target = top - 1;
      return true;
    }
    if (!take(1)) return false;
    const unsigned t = bytes_[top] >> 4, o = bytes_[top] & 0x0F;
    if (t < 1 || t > 8 || o > 8 || !take(t)) return false;
    const std::uint64_t delta = read_field(bytes_.data() + top, t);
    if (!take(o)) return false;
    n.one_output = read_field(bytes_.data() + top, o);
    n.end = top;
    n.one_target = n.target_of(delta);
    return true;
  }
  n.final = (state & 0x40) != 0;
  if (low == 0) {
    if (!take(1)) return false;
    n.count = bytes_[top] == 1 ? 256 : bytes_[top];
  } else {
    n.count = low;
  }
  if (!take(1)) return false;
  n.t_size = bytes_[top] >> 4;
  n.o_size = bytes_[top] & 0x0F;
  // A node without transitions never reads a delta, and writers give it width 0.
  if (n.t_size > 8 || n.o_size > 8 || (n.count > 0 && n.t_size == 0)) return false;
  if (version_ >= 2 && n.count > kTransitionIndexThreshold) {
    if (!take(256)) return false;
    n.table = top;
  }
  n.inputs_top = top;
  if (!take(n.count)) return false;
  n.deltas_top = top;
  if (!take(std::uint64_t{n.count} * n.t_size)) return false;
  n.outputs_top = top;
  if (!take(std::uint64_t{n.count} * n.o_size)) return false;
  if (n.final && n.o_size > 0) {
    if (!take(n.o_size)) return false;
    n.final_output = read_field(bytes_.data() + top, n.o_size);
  }
  n.end = top;
  return true;
}

// Inlined into the stream's walk down a chain, where it is most of the work per byte.
[[gnu::always_inline]] inline bool FstMap::one_transition(const std::uint8_t* b, std::uint64_t address,
                                                          OneTransition& t) {
  if (address == 0) return false;
  const std::uint8_t state = b[address];
  const unsigned low = state & 0x3F;
  std::uint64_t top = address;  // the lowest byte read so far
  unsigned t_size = 0, o_size = 0;
  if (state & 0x80) {
    t.input = low ? static_cast<std::uint8_t>(kCommonInputs[low - 1]) : b[--top];
    if (state & 0x40) {
      t.output = 0;
      t.target = top - 1;
      return true;
    }
    --top;
    t_size = b[top] >> 4;
    o_size = b[top] & 0x0F;
  } else {
    // Final, or not one transition: a count byte (low 0) gives 0, 256 or at least 2.
    if ((state & 0x40) || low != 1) return false;
    --top;
    t_size = b[top] >> 4;
    o_size = b[top] & 0x0F;
    t.input = b[--top];  // one transition: no index table
  }
  top -= t_size;
  const std::uint64_t delta = read_field(b + top, t_size);
  top -= o_size;
  t.output = read_field(b + top, o_size);
  t.target = delta == 0 ? 0 : top - delta;
  return true;
}

// What lookups and the stream rely on beyond the bounds: strictly ascending inputs (so
// keys are unique and come sorted) and an index table that agrees with them (so a lookup
// and the stream see the same map).
bool FstMap::check_node(const Node& n) const {
  for (std::uint32_t i = 1; i < n.count; ++i) {
    if (n.input(i - 1) >= n.input(i)) return false;
  }
  if (!n.table) return true;
  for (std::uint32_t i = 0; i < n.count; ++i) {
    if (bytes_[n.table + n.input(i)] != i) return false;
  }
  for (unsigned b = 0; b < 256; ++b) {
    const std::uint32_t i = bytes_[n.table + b];
    if (i < n.count && n.input(i) != b) return false;
  }
  return true;
}

// The structural walk of a hostile section, done once at open. Targets always lie below
// their node, so descending addresses are a topological order: one pass from the root
// down marks and checks every reachable node exactly once, with no stack. Nodes must not
// overlap (a writer lays them out one after another), which keeps the walk linear in the
// section's size however the nodes point at each other. A second pass
// upwards refuses any node from which no final state can be reached (bar a root without
// transitions, the map without keys). A valid transducer has no such node, and without
// them every step of the key stream leads to a key, so the stream cannot spend its time
// on dead paths: its work is bounded by the keys it yields.
bool FstMap::check_reachable() const {
  if (root_ == 0) return true;
  if (root_ < kHeaderBytes || root_ >= nodes_end_) return false;
  Bits reached(nodes_end_), live(nodes_end_);
  reached.set(root_);
  std::uint64_t floor = nodes_end_;  // lowest byte of the nodes checked so far
  Node n;
  for (std::uint64_t a = root_; a != kNoAddress; a = reached.highest_below(a)) {
    if (a >= floor || !decode(a, n) || !check_node(n)) return false;
    floor = n.end;
    for (std::uint32_t i = 0; i < n.count; ++i) {
      const std::uint64_t t = n.target(i);
      if (t == 0) continue;
      if (t < kHeaderBytes || t == kNoAddress) return false;
      reached.set(t);
    }
  }
  for (std::uint64_t a = reached.lowest_from(0); a != kNoAddress; a = reached.lowest_from(a + 1)) {
    decode(a, n);  // it passed above
    bool alive = n.final;
    for (std::uint32_t i = 0; i < n.count && !alive; ++i) {
      const std::uint64_t t = n.target(i);
      alive = t == 0 || live.test(t);
    }
    if (!alive && !(a == root_ && n.count == 0)) return false;
    live.set(a);
  }
  return true;
}

std::optional<std::uint64_t> FstMap::get(std::span<const std::uint8_t> key) const {
  // Open has checked every node a lookup can reach.
  Node n;
  decode(root_, n);
  std::uint64_t sum = 0;
  for (const std::uint8_t b : key) {
    const std::uint32_t i = n.find(b);
    if (i == n.count) return std::nullopt;
    sum += n.output(i);
    decode(n.target(i), n);
  }
  if (!n.final) return std::nullopt;
  return sum + n.final_output;
}

std::optional<std::uint64_t> FstMap::get(std::string_view key) const {
  return get(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
}

FstStream FstMap::stream(std::uint64_t max_key_bytes) const { return FstStream(*this, max_key_bytes); }

Result<std::optional<FstEntry>, FstError> FstStream::found(std::uint64_t value) {
  ++yielded_;
  return std::optional(FstEntry{std::string_view(key_.data(), key_bytes_), value});
}

// Frames are kept only where transitions are left, so a chain of one-transition nodes
// (a long key, or a long tail that many keys share) costs a short read per byte and
// nothing to come back up. Open has refused every reachable node that leads to no key, so
// a node that is not final has a transition and the walk down never turns back: past the
// key bound it goes on without frames to the key's end, and the stream stops after it.
Result<std::optional<FstEntry>, FstError> FstStream::descend(std::uint64_t address, std::uint64_t output) {
  const std::uint8_t* bytes = map_->bytes_.data();
  FstMap::Node n;
  for (;;) {
    // The chain below, in locals only: a store through a char pointer may alias anything,
    // so members would be read again at every byte.
    FstMap::OneTransition one;
    char* out = key_.data() + key_bytes_;
    char* end = key_.data() + key_.size();
    while (FstMap::one_transition(bytes, address, one)) {
      if (out == end) {
        key_bytes_ = static_cast<std::size_t>(out - key_.data());
        grow_key();
        out = key_.data() + key_bytes_;
        end = key_.data() + key_.size();
      }
      *out++ = static_cast<char>(one.input);
      output += one.output;
      address = one.target;
    }
    key_bytes_ = static_cast<std::size_t>(out - key_.data());
    // Decoded in place; the map was checked at open, so every reachable node decodes.
    map_->decode(address, n);
    if (key_bytes_ <= max_key_bytes_ && n.count > (n.final ? 0u : 1u)) {
      stack_.push_back(Frame{n, output, key_bytes_, n.final ? 0u : 1u});
    }
    if (n.final) {
      overlong_ = key_bytes_ > max_key_bytes_;
      return found(output + n.final_output);
    }
    push_key(static_cast<char>(n.input(0)));
    output += n.output(0);
    address = n.target(0);
  }
}

// A crafted section can share nodes so that its paths grow exponentially with its size;
// refusing once the walk has yielded more keys than the footer declares keeps a stream
// over it from running (practically) forever. The one extra key is still given, so that a
// caller's own checks of it come first.
Result<std::optional<FstEntry>, FstError> FstStream::next() {
  if (yielded_ > map_->key_count_ || overlong_) return Err{FstError{}};
  if (!started_) {
    started_ = true;
    FstMap::Node root;
    map_->decode(map_->root_, root);
    // Only a root may lead to no key: the map without keys.
    if (root.final || root.count > 0) return descend(map_->root_, 0);
  } else if (!stack_.empty()) {
    Frame& f = stack_.back();
    const std::uint32_t i = f.next_transition++;
    key_bytes_ = f.key_bytes;
    push_key(static_cast<char>(f.node.input(i)));
    const std::uint64_t output = f.output + f.node.output(i);
    const std::uint64_t target = f.node.target(i);
    if (f.next_transition == f.node.count) stack_.pop_back();
    return descend(target, output);
  }
  if (yielded_ != map_->key_count_) return Err{FstError{}};
  return std::optional<FstEntry>();
}

}  // namespace vokta
