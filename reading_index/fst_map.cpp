#include "reading_index/fst_map.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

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
  static constexpr std::uint64_t kMasks[9] = {0,          0xFF,         0xFFFF,         0xFFFFFF,        0xFFFFFFFF,
                                              0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF, ~std::uint64_t{0}};
  std::uint64_t v = 0;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v & kMasks[width];
}

// A node's fields read downwards from its state byte: `top` is the lowest byte read so
// far, and a field that would reach into the header is refused.
struct Fields {
  std::uint64_t top;
  bool take(std::uint64_t size) {
    if (top - kHeaderBytes < size) return false;
    top -= size;
    return true;
  }
};

// The state byte of a MultiTransitionNode with one transition that is not final.
constexpr std::uint8_t kOneOfMulti = 0x01;

// A NextTransitionNode with a common input: its state byte is all of it.
inline bool is_one_byte_node(std::uint8_t state) { return state > 0xC0; }

// Below `a`, eight one-byte nodes at a time while all of them lie above `floor`: the
// first position from which fewer than eight follow. A run lies in consecutive bytes.
inline std::uint64_t past_one_byte_runs_of_eight(const std::uint8_t* bytes, std::uint64_t a, std::uint64_t floor) {
  constexpr std::uint64_t kHigh = 0x8080808080808080u, kLow6 = 0x3F3F3F3F3F3F3F3Fu;
  while (a >= floor + 9) {
    std::uint64_t w;
    std::memcpy(&w, bytes + a - 7, 8);
    // Per byte: bits 7 and 6 set, and some bit of the low six (which adding 0x3F carries
    // into bit 6, never further).
    const std::uint64_t one_byte = w & (w << 1) & (((w & kLow6) + kLow6) << 1) & kHigh;
    if (one_byte != kHigh) break;
    a -= 8;
  }
  return a;
}

// The same for two-byte nodes, four at a time: their state bytes are 0xC0.
inline std::uint64_t past_two_byte_runs_of_four(const std::uint8_t* bytes, std::uint64_t a, std::uint64_t floor) {
  constexpr std::uint64_t kStates = 0xFF00FF00FF00FF00u, kNext = 0xC000C000C000C000u;
  while (a >= floor + 9) {
    std::uint64_t w;
    std::memcpy(&w, bytes + a - 7, 8);
    if ((w & kStates) != kNext) break;
    a -= 8;
  }
  return a;
}

// One bit per section position, from calloc: its zeroed pages stay untouched until a
// bit in them is set, so a walk that marks little costs little memory.
class Bits {
 public:
  explicit Bits(std::uint64_t n) : words_(static_cast<std::uint64_t*>(std::calloc((n + 63) / 64, 8))) {
    if (!words_) throw std::bad_alloc();
  }
  void set(std::uint64_t i) { words_[i / 64] |= std::uint64_t{1} << (i % 64); }
  // Highest set position below `end`, or 0 when there is none.
  std::uint64_t highest_below(std::uint64_t end) const {
    while (end > 0) {
      const std::uint64_t w = (end - 1) / 64;
      const unsigned keep = static_cast<unsigned>((end - 1) % 64) + 1;
      std::uint64_t bits = words_[w];
      if (keep < 64) bits &= (std::uint64_t{1} << keep) - 1;
      if (bits) return w * 64 + 63 - static_cast<unsigned>(std::countl_zero(bits));
      end = w * 64;
    }
    return 0;
  }

 private:
  struct Free {
    void operator()(std::uint64_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint64_t[], Free> words_;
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
  return open(std::make_shared<const std::vector<std::uint8_t>>(std::move(section)), 0, n);
}

Result<FstMap, FstError> FstMap::open(std::shared_ptr<const std::vector<std::uint8_t>> buffer, std::uint64_t offset,
                                      std::uint64_t n) {
  if (n < kMinSectionBytes) return Err{FstError{}};
  const std::uint8_t* section = buffer->data() + offset;
  FstMap m;
  m.version_ = read_le(section, 8);
  if (m.version_ == 0 || m.version_ > 3) return Err{FstError{}};
  const std::uint64_t footer = m.version_ == 3 ? n - 20 : n - 16;
  m.type_word_ = read_le(section + 8, 8);
  m.key_count_ = read_le(section + footer, 8);
  m.root_ = read_le(section + footer + 8, 8);
  if (m.version_ == 3) m.checksum_word_ = static_cast<std::uint32_t>(read_le(section + n - 4, 4));
  if (m.root_ == 0 && !(m.version_ == 3 && n == kMinSectionBytes)) return Err{FstError{}};
  m.nodes_end_ = footer;
  m.buffer_ = std::move(buffer);
  m.bytes_ = section;
  if (!m.check_reachable()) return Err{FstError{}};
  return m;
}

// The node at `address`, inside the node area, whose state byte has its high bit set or
// is kOneOfMulti; false as for decode.
[[gnu::always_inline]] inline bool FstMap::decode_one_transition(std::uint64_t address, OneTransitionNode& n) const {
  Fields fields{address};
  std::uint64_t& top = fields.top;
  const std::uint8_t state = bytes_[address];
  const unsigned low = state & 0x3F;
  unsigned pack;
  if (state == kOneOfMulti) {  // the pack sizes, then its one input
    if (!fields.take(2)) return false;
    pack = bytes_[top + 1];
    n.input = bytes_[top];
  } else {
    if (low == 0) {
      if (!fields.take(1)) return false;
      n.input = bytes_[top];
    } else {
      n.input = static_cast<std::uint8_t>(kCommonInputs[low - 1]);
    }
    if (state & 0x40) {  // the target lies right below
      n.output = 0;
      n.end = top;
      n.target = top - 1;
      return true;
    }
    if (!fields.take(1)) return false;
    pack = bytes_[top];
  }
  const unsigned t = pack >> 4, o = pack & 0x0F;
  if (t < 1 || t > 8 || o > 8 || !fields.take(t)) return false;
  const std::uint64_t delta = read_field(bytes_ + top, t);
  if (!fields.take(o)) return false;
  n.output = read_field(bytes_ + top, o);
  n.end = top;
  n.target = delta == 0 ? 0 : delta <= top ? top - delta : kNoAddress;
  return true;
}

// Decodes the node at `address` into `n`, whatever `n` held (the walks reuse one Node
// rather than zero a fresh one per node); false when any of its fields would lie outside
// the node area (between the header and the footer) or its pack sizes are out of range.
// Each form sets what its accessors read.
bool FstMap::decode(std::uint64_t address, Node& n) const {
  n.bytes = bytes_;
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
  Fields fields{address};
  std::uint64_t& top = fields.top;
  const std::uint8_t state = bytes_[address];
  const unsigned low = state & 0x3F;
  if (state & 0x80) {
    OneTransitionNode one;
    if (!decode_one_transition(address, one)) return false;
    n.single = true;
    n.count = 1;
    n.one_input = one.input;
    n.one_output = one.output;
    n.end = one.end;
    n.one_target = one.target;
    return true;
  }
  n.final = (state & 0x40) != 0;
  if (low == 0) {
    if (!fields.take(1)) return false;
    n.count = bytes_[top] == 1 ? 256 : bytes_[top];
  } else {
    n.count = low;
  }
  if (!fields.take(1)) return false;
  n.t_size = bytes_[top] >> 4;
  n.o_size = bytes_[top] & 0x0F;
  // A node without transitions never reads a delta, and writers give it width 0.
  if (n.t_size > 8 || n.o_size > 8 || (n.count > 0 && n.t_size == 0)) return false;
  if (version_ >= 2 && n.count > kTransitionIndexThreshold) {
    if (!fields.take(256)) return false;
    n.table = top;
  }
  n.inputs_top = top;
  if (!fields.take(n.count)) return false;
  n.deltas_top = top;
  if (!fields.take(std::uint64_t{n.count} * n.t_size)) return false;
  n.outputs_top = top;
  if (!fields.take(std::uint64_t{n.count} * n.o_size)) return false;
  if (n.final && n.o_size > 0) {
    if (!fields.take(n.o_size)) return false;
    n.final_output = read_field(bytes_ + top, n.o_size);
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
// section's size however the nodes point at each other. A node from which no final state
// can be reached is refused too (bar a root without transitions, the map without keys): a
// valid transducer has none, and without them every step of the key stream leads to a
// key, so the stream cannot spend its time on dead paths: its work is bounded by the keys
// it yields. Such a node is one that is neither final nor has a transition, since a
// transition leads to a node below, which the same check has found leading on.
bool FstMap::check_reachable() const {
  if (root_ == 0) return true;
  if (root_ < kHeaderBytes || root_ >= nodes_end_) return false;
  // `a` is the node to check and `below` the highest address marked below it (0: none;
  // no node lies that low). A node whose one target lies above `below` leads straight
  // there unmarked, so a chain costs no bits; a node overlaps another when `below` lies
  // inside it.
  Bits marked(nodes_end_);
  std::uint64_t a = root_;
  std::uint64_t below = 0;
  Node n;
  for (;;) {
    // Runs of next-transition nodes of one byte (common input) or two (input below the
    // state byte), each leading to the byte right below it: checked from the state byte.
    for (;;) {
      const std::uint8_t state = bytes_[a];
      std::uint64_t end;
      if (is_one_byte_node(state)) {
        if (const std::uint64_t past = past_one_byte_runs_of_eight(bytes_, a, std::max(below, kHeaderBytes)); past != a) {
          a = past;
          continue;
        }
        end = a;
      } else if (state == 0xC0) {
        if (const std::uint64_t past = past_two_byte_runs_of_four(bytes_, a, std::max(below, kHeaderBytes));
            past != a) {
          a = past;
          continue;
        }
        end = a - 1;
      } else if ((state & 0x80) || state == kOneOfMulti) {
        // Other nodes of one transition, decoded without the rest of a Node; a chain's
        // last one, and one that meets a node marked before, are left to the general case.
        OneTransitionNode one;
        if (!decode_one_transition(a, one) || below >= one.end) return false;
        if (one.target <= below) break;
        if (one.target < kHeaderBytes || one.target == kNoAddress) return false;
        a = one.target;
        continue;
      } else {
        break;
      }
      // A target in the header, or a marked node inside this one.
      if (end <= kHeaderBytes || below >= end) return false;
      a = end - 1;
      if (a == below) below = marked.highest_below(a);
    }
    // A multi-transition node, or one of the one-transition nodes left above.
    if (!decode(a, n) || below >= n.end || !check_node(n)) return false;
    if (!n.final && n.count == 0 && a != root_) return false;
    for (std::uint32_t i = 0; i < n.count; ++i) {
      const std::uint64_t t = n.target(i);
      if (t != 0 && (t < kHeaderBytes || t == kNoAddress)) return false;
    }
    if (n.count == 1 && n.target(0) > below) {  // a chain of multi-transition nodes
      a = n.target(0);
      continue;
    }
    for (std::uint32_t i = 0; i < n.count; ++i) {
      if (const std::uint64_t t = n.target(i)) marked.set(t);
    }
    a = marked.highest_below(a);
    if (a == 0) return true;
    below = marked.highest_below(a);
  }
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

FstStream FstMap::stream() const { return FstStream(*this); }

FstStream FstMap::stream(std::uint64_t max_key_bytes, FstLongKeySink& long_key) const {
  return FstStream(*this, max_key_bytes, long_key);
}

FstStream::FstStream(const FstMap& map) : map_(&map), key_(64) {}

// The key buffer holds the bound and at least a few KiB, the pieces of a longer key. A
// bound of a GiB or more is taken as none: such keys are kept whole.
FstStream::FstStream(const FstMap& map, std::uint64_t max_key_bytes, FstLongKeySink& long_key)
    : map_(&map), max_key_bytes_(max_key_bytes), long_key_(&long_key), key_(64) {
  if (max_key_bytes < (std::uint64_t{1} << 30)) {
    key_capacity_ = static_cast<std::size_t>(std::max<std::uint64_t>(max_key_bytes, 4095) + 1);
  }
}

bool FstStream::room_for_a_byte() {
  if (key_bytes_ < key_.size()) return true;
  if (key_.size() == key_capacity_) return false;
  key_.resize(std::min(2 * key_.size(), key_capacity_));
  return true;
}

Result<std::optional<FstEntry>, FstError> FstStream::found(std::uint64_t value) {
  ++yielded_;
  if (key_bytes_ > max_key_bytes_) {
    long_key_->bytes(std::string_view(key_.data(), key_bytes_));
    overlong_ = true;
    return std::optional(FstEntry{{}, value, key_bytes_});
  }
  return std::optional(FstEntry{std::string_view(key_.data(), key_bytes_), value, key_bytes_});
}

// Frames are kept only where transitions are left, so a chain of one-transition nodes
// (a long key, or a long tail that many keys share) costs a short read per byte and
// nothing to come back up. Open has refused every reachable node that leads to no key, so
// a node that is not final has a transition and the walk down never turns back.
Result<std::optional<FstEntry>, FstError> FstStream::descend(std::uint64_t address, std::uint64_t output) {
  const std::uint8_t* bytes = map_->bytes_;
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
        if (!room_for_a_byte()) return follow_long_key(address, output);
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
    if (n.final) return found(output + n.final_output);
    if (!room_for_a_byte()) return follow_long_key(address, output);
    key_[key_bytes_++] = static_cast<char>(n.input(0));
    output += n.output(0);
    address = n.target(0);
  }
}

// The rest of a key past the bound, from the node at `address`, with the buffer full of
// its first bytes. Nothing is kept for later (the stream ends after this key): the bytes
// go to the sink a buffer at a time, and a run of one-byte nodes is only counted.
Result<std::optional<FstEntry>, FstError> FstStream::follow_long_key(std::uint64_t address, std::uint64_t output) {
  const std::uint8_t* bytes = map_->bytes_;
  // The buffer in locals, as in descend; it keeps its size from here on.
  char* const buffer = key_.data();
  const std::size_t size = key_.size();
  std::size_t held = key_bytes_;  // bytes in the buffer not handed over yet
  std::uint64_t length = 0;       // bytes handed over
  auto hand_over = [&] {
    if (held > 0) long_key_->bytes(std::string_view(buffer, held));
    length += held;
    held = 0;
  };
  FstMap::Node n;
  for (;;) {
    // Open has found that every run ends in a node above the header, and address 0
    // (the final state) holds the version, which no run starts with.
    if (is_one_byte_node(bytes[address])) {
      const std::uint64_t top = address;
      address = past_one_byte_runs_of_eight(bytes, address, 0);
      while (is_one_byte_node(bytes[address])) --address;
      hand_over();
      long_key_->ascii(top - address);
      length += top - address;
      continue;
    }
    if (held == size) hand_over();
    if (bytes[address] == 0xC0) {  // a two-byte node: the input right below
      buffer[held++] = static_cast<char>(bytes[address - 1]);
      address -= 2;
      continue;
    }
    FstMap::OneTransition one;
    if (!FstMap::one_transition(bytes, address, one)) {
      map_->decode(address, n);
      if (n.final) break;
      one = {n.input(0), n.output(0), n.target(0)};
    }
    buffer[held++] = static_cast<char>(one.input);
    output += one.output;
    address = one.target;
  }
  hand_over();
  ++yielded_;
  overlong_ = true;
  return std::optional(FstEntry{{}, output + n.final_output, length});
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
    room_for_a_byte();  // a frame's key is within the bound, so below the capacity
    key_[key_bytes_++] = static_cast<char>(f.node.input(i));
    const std::uint64_t output = f.output + f.node.output(i);
    const std::uint64_t target = f.node.target(i);
    if (f.next_transition == f.node.count) stack_.pop_back();
    return descend(target, output);
  }
  if (yielded_ != map_->key_count_) return Err{FstError{}};
  return std::optional<FstEntry>();
}

}  // namespace vokta
