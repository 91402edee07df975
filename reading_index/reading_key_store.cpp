#include "reading_index/reading_key_store.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace vokta {

namespace {

// Hashes are polynomials over the bytes modulo the prime 2^61 - 1, lowest power first,
// so that hash(head + tail) = hash(head) + base^len(head) * hash(tail).
constexpr std::uint64_t kModulus = (std::uint64_t{1} << 61) - 1;
constexpr std::uint64_t kBase = 0x1d3b9f0e6c4a257ULL;

constexpr std::uint64_t mul_mod(std::uint64_t a, std::uint64_t b) {
  __extension__ using Wide = unsigned __int128;
  const Wide p = static_cast<Wide>(a) * b;
  std::uint64_t r = static_cast<std::uint64_t>(p & kModulus) + static_cast<std::uint64_t>(p >> 61);
  while (r >= kModulus) r -= kModulus;
  return r;
}

constexpr std::uint64_t add_mod(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t r = a + b;
  return r >= kModulus ? r - kModulus : r;
}

// Bytes count from 1, so that a trailing zero byte still changes the hash.
std::uint64_t byte_value(char c) { return static_cast<unsigned char>(c) + std::uint64_t{1}; }

std::uint64_t sub_mod(std::uint64_t a, std::uint64_t b) { return a >= b ? a - b : a + kModulus - b; }

constexpr std::uint64_t pow_mod(std::uint64_t base, std::uint64_t exponent) {
  std::uint64_t r = 1;
  for (; exponent != 0; exponent >>= 1) {
    if (exponent & 1) r = mul_mod(r, base);
    base = mul_mod(base, base);
  }
  return r;
}

// The modulus is prime, so the base has an inverse: base^(modulus - 2).
constexpr std::uint64_t kInverseBase = pow_mod(kBase, kModulus - 2);
static_assert(mul_mod(kBase, kInverseBase) == 1);

KeyHead with_colon_first(KeyHead head) {
  head.colon_first = true;
  head.hash = add_mod(byte_value(':'), mul_mod(kBase, head.hash));
  head.power = mul_mod(kBase, head.power);
  return head;
}

}  // namespace

KeyHead make_key_head(std::string_view text) {
  KeyHead head{text};
  for (char c : text) {
    head.hash = add_mod(head.hash, mul_mod(byte_value(c), head.power));
    head.power = mul_mod(head.power, kBase);
  }
  return head;
}

KeyHead SuffixHeadHasher::head(std::size_t offset, bool colon_first) {
  while (start_ > offset) {
    --start_;
    hash_ = add_mod(byte_value(buffer_[start_]), mul_mod(kBase, hash_));
    power_ = mul_mod(kBase, power_);
  }
  const KeyHead head{buffer_.substr(offset), false, hash_, power_};
  return colon_first ? with_colon_first(head) : head;
}

SubstringHeadHasher::SubstringHeadHasher(std::string_view buffer, std::span<const std::size_t> cuts)
    : buffer_(buffer), cuts_(cuts) {
  prefix_.reserve(cuts.size());
  power_.reserve(cuts.size());
  inverse_power_.reserve(cuts.size());
  std::uint64_t hash = 0, power = 1, inverse = 1;
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    for (; at < cut; ++at) {
      hash = add_mod(hash, mul_mod(byte_value(buffer[at]), power));
      power = mul_mod(power, kBase);
      inverse = mul_mod(inverse, kInverseBase);
    }
    prefix_.push_back(hash);
    power_.push_back(power);
    inverse_power_.push_back(inverse);
  }
}

// hash(buffer[a .. b)) = (prefix(b) - prefix(a)) / base^a.
KeyHead SubstringHeadHasher::head(std::size_t from, std::size_t to) const {
  const std::uint64_t hash = mul_mod(sub_mod(prefix_[to], prefix_[from]), inverse_power_[from]);
  const std::uint64_t power = mul_mod(power_[to], inverse_power_[from]);
  return KeyHead{buffer_.substr(cuts_[from], cuts_[to] - cuts_[from]), false, hash, power};
}

// Walks the bytes of one key segment by segment: the head (":" first when flagged),
// then the heads along the chain of tails.
class ReadingKeyStore::Cursor {
 public:
  Cursor(const ReadingKeyStore& store, const Entry& first) : store_(store) { enter(first); }

  // Moves to the next non-empty segment within the current entry, if any.
  void settle() {
    if (segment_.empty()) std::swap(segment_, pending_);
  }
  bool at_boundary() const { return segment_.empty() && pending_.empty(); }
  bool ended() const { return at_boundary() && next_ == kNone; }
  std::size_t next() const { return next_; }
  bool advance_entry() {
    if (!at_boundary() || next_ == kNone) return false;
    enter(store_.entries_[next_]);
    return true;
  }
  std::string_view segment() const { return segment_; }
  void consume(std::size_t n) { segment_.remove_prefix(n); }

 private:
  void enter(const Entry& e) {
    const Head& head = store_.heads_[e.head];
    segment_ = head.colon_first ? std::string_view(":") : head.text;
    pending_ = head.colon_first ? head.text : std::string_view();
    next_ = e.tail;
  }

  const ReadingKeyStore& store_;
  std::string_view segment_;
  std::string_view pending_;
  std::size_t next_ = kNone;
};

ReadingKeyStore::ReadingKeyStore() : slots_(16, 0) {
  heads_.push_back(Head{});
  entries_.push_back(Entry{});
}

void ReadingKeyStore::begin_group() {
  group_begin_ = entries_.size();
  ++groups_;
}

std::size_t ReadingKeyStore::add_head(const KeyHead& head) {
  heads_.push_back(Head{head.text, head.hash, head.power, groups_, head.colon_first});
  return heads_.size() - 1;
}

bool ReadingKeyStore::add(std::size_t head, std::size_t tail) {
  const Head& h = heads_[head];
  const std::uint64_t hash = add_mod(h.hash, mul_mod(h.power, entries_[tail].hash));
  entries_.push_back(Entry{head, tail, hash});
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = slot_of(hash);
  for (; slots_[s] != 0; s = (s + 1) & mask) {
    const Entry& other = entries_[group_begin_ + slots_[s] - 1];
    if (other.hash == hash && compare(entries_.back(), other) == 0) {
      entries_.pop_back();
      return false;
    }
  }
  slots_[s] = static_cast<std::uint32_t>(group_size());
  used_slots_.push_back(s);
  if (2 * used_slots_.size() > slots_.size()) grow_slots();
  return true;
}

// Keeps the table at most half full; the keys of the open group are distinct, so they
// go back in without comparisons.
void ReadingKeyStore::grow_slots() {
  for (std::size_t s : used_slots_) slots_[s] = 0;
  slots_.resize(2 * slots_.size());
  used_slots_.clear();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t k = group_begin_; k < entries_.size(); ++k) {
    std::size_t s = slot_of(entries_[k].hash);
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = static_cast<std::uint32_t>(k - group_begin_ + 1);
    used_slots_.push_back(s);
  }
}

ReadingKeyStore::Range ReadingKeyStore::end_group() {
  for (std::size_t s : used_slots_) slots_[s] = 0;
  used_slots_.clear();
  sort_group();
  return {group_begin_, entries_.size()};
}

// A group is made of runs that are in order already (one head over the sorted keys of
// an earlier group), so a natural merge sort mostly confirms the order.
void ReadingKeyStore::sort_group() {
  const auto less = [this](const Entry& a, const Entry& b) { return compare(a, b) < 0; };
  const auto at = [this](std::size_t k) { return entries_.begin() + static_cast<std::ptrdiff_t>(k); };
  run_starts_.assign(1, group_begin_);
  for (std::size_t k = group_begin_ + 1; k < entries_.size(); ++k) {
    if (less(entries_[k], entries_[k - 1])) run_starts_.push_back(k);
  }
  run_starts_.push_back(entries_.size());
  while (run_starts_.size() > 2) {
    scratch_.clear();
    std::size_t kept = 1;
    for (std::size_t r = 0; r + 1 < run_starts_.size(); r += 2) {
      const std::size_t last = r + 2 < run_starts_.size() ? run_starts_[r + 2] : run_starts_[r + 1];
      std::merge(at(run_starts_[r]), at(run_starts_[r + 1]), at(run_starts_[r + 1]), at(last),
                 std::back_inserter(scratch_), less);
      run_starts_[kept++] = group_begin_ + scratch_.size();
    }
    run_starts_.resize(kept);
    std::copy(scratch_.begin(), scratch_.end(), at(group_begin_));
  }
}

std::size_t ReadingKeyStore::slot_of(std::uint64_t hash) const {
  // Fibonacci hashing spreads the polynomial's bits over the table.
  return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> (64 - std::countr_zero(slots_.size())));
}

int ReadingKeyStore::compare(const Entry& a, const Entry& b) const {
  Cursor x(*this, a), y(*this, b);
  for (;;) {
    for (;;) {
      x.settle();
      y.settle();
      if (x.at_boundary() && y.at_boundary()) {
        // What is left of each key is the key of a stored entry, and a finished
        // group is sorted and holds no key twice.
        if (x.next() == y.next()) return 0;
        if (x.next() != kNone && y.next() != kNone && group_of(x.next()) == group_of(y.next())) {
          return x.next() < y.next() ? -1 : 1;
        }
      }
      const bool moved_x = x.advance_entry();
      const bool moved_y = y.advance_entry();
      if (!moved_x && !moved_y) break;
    }
    if (x.ended()) return y.ended() ? 0 : -1;
    if (y.ended()) return 1;
    const std::size_t n = std::min(x.segment().size(), y.segment().size());
    // Keys of one group mostly share their head, byte for byte at the same address.
    if (x.segment().data() != y.segment().data()) {
      const int c = std::memcmp(x.segment().data(), y.segment().data(), n);
      if (c != 0) return c < 0 ? -1 : 1;
    }
    x.consume(n);
    y.consume(n);
  }
}

void ReadingKeyStore::append_key(std::size_t e, std::string& out) const {
  for (; e != kNone; e = entries_[e].tail) {
    const Head& h = heads_[entries_[e].head];
    if (h.colon_first) out.push_back(':');
    out.append(h.text);
  }
}

}  // namespace vokta
