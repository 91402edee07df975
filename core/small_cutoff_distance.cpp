#include "core/small_cutoff_distance.h"

#include <algorithm>
#include <array>

namespace vokta {

namespace {

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// ---- Edit scripts (k <= 3) ----
//
// Read from the front, a pair whose first symbols match costs what the rest costs:
// matching them is always optimal, for both distances. At the first mismatch one of the
// edits must be made there: a substitution, a deletion on either side, or (restricted
// Damerau) the swap of the next two symbols. Trying each with one edit less, depth first,
// enumerates every script of at most k edits; every try reads symbols only until its
// (k+1)-th mismatch.

std::size_t gap(std::size_t x, std::size_t y) { return x > y ? x - y : y - x; }

template <class Cursor>
bool same(Cursor a, Cursor b, std::size_t n) {
  for (; n != 0; --n, ++a, ++b) {
    if (*a != *b) return false;
  }
  return true;
}

// The cheapest cost of a script for a[0..ra) and b[0..rb) when it is at most kBudget,
// else some value above kBudget.
template <unsigned kBudget, bool kSwaps, class Cursor>
std::uint64_t cheapest_script(Cursor a, std::size_t ra, Cursor b, std::size_t rb) {
  while (ra != 0 && rb != 0 && *a == *b) {
    ++a, ++b;
    --ra, --rb;
  }
  if (ra == 0 || rb == 0) return ra + rb;
  if constexpr (kBudget == 0) {
    return 1;
  } else if constexpr (kBudget == 1) {
    // One edit here, and the rest must match exactly.
    Cursor a1 = a, b1 = b;
    ++a1, ++b1;
    if (ra == rb) {
      if (same(a1, b1, ra - 1)) return 1;
      if (kSwaps && ra >= 2 && *a1 == *b && *a == *b1) {
        ++a1, ++b1;
        if (same(a1, b1, ra - 2)) return 1;
      }
      return 2;
    }
    if (ra == rb + 1) return same(a1, b, rb) ? 1 : 2;
    if (rb == ra + 1) return same(a, b1, ra) ? 1 : 2;
    return 2;
  } else {
    // No script here costs less than this, so meeting it ends the search.
    const std::uint64_t floor = std::max<std::uint64_t>(1, gap(ra, rb));
    std::uint64_t best = kBudget + 1;
    // A rest that costs at least its length gap helps only if that is below best - 1.
    const auto attempt = [&](Cursor a2, std::size_t ra2, Cursor b2, std::size_t rb2) {
      if (best <= floor || gap(ra2, rb2) + 1 >= best) return;
      best = std::min(best, 1 + cheapest_script<kBudget - 1, kSwaps>(a2, ra2, b2, rb2));
    };
    Cursor a1 = a, b1 = b;
    ++a1, ++b1;
    // The edit that brings the lengths together first: it is the likelier to be cheapest.
    if (ra > rb) attempt(a1, ra - 1, b, rb);
    if (rb > ra) attempt(a, ra, b1, rb - 1);
    attempt(a1, ra - 1, b1, rb - 1);
    if (ra <= rb) attempt(a1, ra - 1, b, rb);
    if (rb <= ra) attempt(a, ra, b1, rb - 1);
    if constexpr (kSwaps) {
      if (ra >= 2 && rb >= 2 && *a1 == *b && *a == *b1) {
        ++a1, ++b1;
        attempt(a1, ra - 2, b1, rb - 2);
      }
    }
    return best;
  }
}

template <bool kSwaps, class Cursor>
std::optional<std::uint64_t> few_edits(Cursor a, std::size_t m, Cursor b, std::size_t n, std::uint64_t k) {
  std::uint64_t d = k + 1;
  switch (k) {
    case 0: d = cheapest_script<0, kSwaps>(a, m, b, n); break;
    case 1: d = cheapest_script<1, kSwaps>(a, m, b, n); break;
    case 2: d = cheapest_script<2, kSwaps>(a, m, b, n); break;
    default: d = cheapest_script<3, kSwaps>(a, m, b, n); break;
  }
  if (d > k) return std::nullopt;
  return d;
}

// ---- The band (larger k) ----
//
// Myers' bit-vector columns restricted to Ukkonen's band, in the diagonal form of Hyyrö
// (2003): the word slides one row down the pattern per text column, so that bit b always
// follows one diagonal. At column j, before its step, bit b stands for row j - 1 - up + b
// (rows count pattern symbols from 1; rows up to 0 are a virtual top whose cells equal
// the column number, which is what the top row of the program holds).
//
// Cells outside the band come out no lower than their true values: above the word's top
// the row is taken to grow by one per column, a row entering at the bottom gets a value
// that a step down or a diagonal step would give it, and rows below the band have no
// match bits yet. A path of cost at most k stays in the band, so every
// cell on it comes out exact. The last cell's diagonal never decreases, so once a cell of
// that diagonal exceeds k so does the answer.

// The match masks of the pattern rows in the band, per symbol, built as rows enter: each
// mask is kept as of the column that last changed it, and shifted by the columns since
// when read, since the rows it stands for move up one bit per column.
class SlidingMasks {
 public:
  SlidingMasks() { std::fill_n(keys_.begin(), kFirstSlots, kEmpty); }
  SlidingMasks(const SlidingMasks&) = delete;
  SlidingMasks& operator=(const SlidingMasks&) = delete;

  void enter(Symbol c, std::uint64_t column, unsigned bit) {
    if (c < kAscii) {
      Entry& e = ascii_[c];
      e.mask = (ascii_set_[c] ? shifted(e, column) : 0) | (std::uint64_t{1} << bit);
      e.column = column;
      ascii_set_[c] = 1;
    } else {
      enter_wide(c, column, bit);
    }
  }

  std::uint64_t get(Symbol c, std::uint64_t column) const {
    if (c < kAscii) return ascii_set_[c] ? shifted(ascii_[c], column) : 0;
    return get_wide(c, column);
  }

 private:
  static constexpr Symbol kAscii = 128;
  static constexpr Symbol kEmpty = 0;  // never a key: keys are at least kAscii
  static constexpr std::size_t kFirstSlots = 16;
  static constexpr std::size_t kMaxSlots = 256;
  struct Entry {
    std::uint64_t mask, column;
  };

  static std::uint64_t shifted(const Entry& e, std::uint64_t column) {
    const std::uint64_t age = column - e.column;
    return age < 64 ? e.mask >> age : 0;
  }
  std::size_t home(Symbol c) const { return (c * 0x9E3779B1u) >> (32 - slot_bits_); }

  void enter_wide(Symbol c, std::uint64_t column, unsigned bit) {
    Entry& e = wide_entry(c, column);
    e.mask = shifted(e, column) | (std::uint64_t{1} << bit);
    e.column = column;
  }

  std::uint64_t get_wide(Symbol c, std::uint64_t column) const {
    const std::size_t last = capacity_ - 1;
    for (std::size_t s = home(c);; s = (s + 1) & last) {
      if (keys_[s] == c) return shifted(wide_[s], column);
      if (keys_[s] == kEmpty) return 0;
    }
  }

  // Open addressing over the symbols above ASCII, in a table that starts small, since
  // a far pair stops after a few columns. A table three quarters full is rebuilt from
  // the masks still alive (those changed in the last 63 columns), twice as large until
  // it reaches kMaxSlots. At most 127 masks live at once, so a rebuild always leaves
  // room for at least 65 new symbols.
  Entry& wide_entry(Symbol c, std::uint64_t column) {
    const std::size_t last = capacity_ - 1;
    for (std::size_t s = home(c);; s = (s + 1) & last) {
      if (keys_[s] == c) return wide_[s];
      if (keys_[s] == kEmpty) {
        if (4 * (used_ + 1) > 3 * capacity_) {
          rebuild(column);
          return wide_entry(c, column);
        }
        ++used_;
        keys_[s] = c;
        wide_[s] = {0, column};
        return wide_[s];
      }
    }
  }

  [[gnu::noinline]] void rebuild(std::uint64_t column) {
    std::array<Symbol, kMaxSlots> keys;
    std::array<Entry, kMaxSlots> entries;
    std::size_t alive = 0;
    for (std::size_t s = 0; s < capacity_; ++s) {
      if (keys_[s] != kEmpty && column - wide_[s].column < 64) {
        keys[alive] = keys_[s];
        entries[alive++] = wide_[s];
      }
    }
    if (capacity_ < kMaxSlots) {
      capacity_ *= 2;
      ++slot_bits_;
    }
    std::fill_n(keys_.begin(), capacity_, kEmpty);
    used_ = alive;
    const std::size_t last = capacity_ - 1;
    for (std::size_t i = 0; i < alive; ++i) {
      std::size_t s = home(keys[i]);
      while (keys_[s] != kEmpty) s = (s + 1) & last;
      keys_[s] = keys[i];
      wide_[s] = entries[i];
    }
  }

  // Left unset but for the symbols that have entered, which is cheaper than zeroing.
  std::array<Entry, kAscii> ascii_;
  std::array<std::uint8_t, kAscii> ascii_set_{};
  std::size_t capacity_ = kFirstSlots;
  unsigned slot_bits_ = 4;
  std::size_t used_ = 0;
  // Only the first capacity_ slots are in use; the others are left unset.
  std::array<Symbol, kMaxSlots> keys_;
  std::array<Entry, kMaxSlots> wide_;
};

struct Band {
  unsigned up, down;  // diagonals above and below the main one that a path within k can use
};

// With d = m - n the diagonal of the last cell, a path through diagonal e costs at least
// |e| + |e - d|.
Band band_of(std::uint64_t k, std::size_t m, std::size_t n) {
  const std::uint64_t gap_mn = gap(m, n);
  const std::uint64_t wide_side = std::min<std::uint64_t>((k + gap_mn) / 2, 64);
  const std::uint64_t narrow_side = std::min<std::uint64_t>((k - gap_mn) / 2, 64);
  return m >= n ? Band{static_cast<unsigned>(narrow_side), static_cast<unsigned>(wide_side)}
                : Band{static_cast<unsigned>(wide_side), static_cast<unsigned>(narrow_side)};
}

// The bits at or below the band's bottom row must stay in the word during a step.
constexpr unsigned kMaxBand = 62;

template <bool kSwaps, class Cursor>
std::optional<std::uint64_t> banded(Cursor rows, std::size_t m, Cursor columns, std::size_t n, std::uint64_t k) {
  const auto [up, down] = band_of(k, m, n);
  SlidingMasks masks;
  // Rows 1..down+1 are in the band of column 1; then row j + down enters at column j,
  // at the bit just below the band, until the pattern runs out.
  const std::size_t first_rows = std::min<std::size_t>(m, down + 1);
  for (std::size_t i = 0; i < first_rows; ++i, ++rows) masks.enter(*rows, 1, up + 1 + static_cast<unsigned>(i));
  const unsigned entry_bit = up + down + 1;
  const std::uint64_t last_entry = m > down ? m - down : 1;  // the last column at which a row enters
  // The last cell's diagonal, row - column = m - n: its bit, and its value at column 0.
  const unsigned diagonal_bit = static_cast<unsigned>(up + 1 + m - n);
  std::uint64_t value = m > n ? m - n : 0;
  std::uint64_t vp = kAllOnes << (up + 1);  // rows from 1 on: one more than the row above
  std::uint64_t vn = 0;
  std::uint64_t previous_d0 = 0, previous_match = 0;
  Symbol previous = 0;
  for (std::uint64_t j = 1; j <= n; ++j, ++columns) {
    std::uint64_t entering = 0;  // the bit of the row that enters now, if its symbol is the previous one
    if (j > 1 && j <= last_entry) {
      const Symbol c = *rows;
      ++rows;
      masks.enter(c, j, entry_bit);
      if (kSwaps && c == previous) entering = std::uint64_t{1} << entry_bit;
    }
    const Symbol c = *columns;
    const std::uint64_t match = masks.get(c, j);
    std::uint64_t d0 = (((match & vp) + vp) ^ vp) | match | vn;
    if constexpr (kSwaps) {
      // A swap ends at row i when row i-1 matches this symbol, row i the previous one,
      // and the diagonal one step back rose. The previous column's bits sit one higher,
      // and lack the row that has just entered.
      d0 |= ~previous_d0 & (match << 1) & ((previous_match >> 1) | entering);
      previous_d0 = d0;
      previous_match = match;
      previous = c;
    }
    const std::uint64_t hp = vn | ~(d0 | vp);
    const std::uint64_t hn = d0 & vp;
    value += ((d0 >> diagonal_bit) & 1) ^ 1;
    if (value > k) return std::nullopt;
    // The new column's vertical deltas, moved up one bit as the band moves down one row.
    vp = hn | ~((d0 >> 1) | hp);
    vn = hp & (d0 >> 1);
  }
  return value;
}

template <bool kSwaps, class Cursor>
std::optional<std::uint64_t> small_cutoff(Cursor a, std::size_t m, Cursor b, std::size_t n, std::uint64_t k) {
  if (k <= 3) return few_edits<kSwaps>(a, m, b, n, k);
  return banded<kSwaps>(a, m, b, n, k);
}

template <bool kSwaps>
std::optional<std::uint64_t> small_cutoff_text(const Utf8Symbols& a, const Utf8Symbols& b, std::uint64_t k) {
  if (a.count == a.bytes.size() && b.count == b.bytes.size()) {  // ASCII: each byte is a symbol
    return small_cutoff<kSwaps>(reinterpret_cast<const unsigned char*>(a.bytes.data()), a.count,
                                reinterpret_cast<const unsigned char*>(b.bytes.data()), b.count, k);
  }
  return small_cutoff<kSwaps>(Utf8Cursor(a.bytes.data()), a.count, Utf8Cursor(b.bytes.data()), b.count, k);
}

}  // namespace

bool small_cutoff_applies(std::uint64_t k, std::size_t m, std::size_t n) {
  if (k <= 3) return true;
  if (k >= std::max(m, n)) return false;
  const Band band = band_of(k, m, n);
  return band.up + band.down <= kMaxBand;
}

std::optional<std::uint64_t> small_cutoff_levenshtein(std::span<const Symbol> a, std::span<const Symbol> b,
                                                      std::uint64_t k) {
  return small_cutoff<false>(a.data(), a.size(), b.data(), b.size(), k);
}

std::optional<std::uint64_t> small_cutoff_levenshtein(const Utf8Symbols& a, const Utf8Symbols& b, std::uint64_t k) {
  return small_cutoff_text<false>(a, b, k);
}

std::optional<std::uint64_t> small_cutoff_damerau(std::span<const Symbol> a, std::span<const Symbol> b,
                                                  std::uint64_t k) {
  return small_cutoff<true>(a.data(), a.size(), b.data(), b.size(), k);
}

std::optional<std::uint64_t> small_cutoff_damerau(const Utf8Symbols& a, const Utf8Symbols& b, std::uint64_t k) {
  return small_cutoff_text<true>(a, b, k);
}

}  // namespace vokta
