#include "core/lattice_distance.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "core/saturating.h"

namespace vokta {

std::optional<DistanceError> check_distance_cells(std::uint64_t left_nodes, std::uint64_t right_nodes) {
  std::uint64_t cells = 0;
  if (__builtin_mul_overflow(left_nodes, right_nodes, &cells) || cells > MAX_DISTANCE_CELLS) {
    return DistanceError{left_nodes, right_nodes, MAX_DISTANCE_CELLS};
  }
  return std::nullopt;
}

namespace {

std::optional<DistanceError> check_cells(const Lattice& left, const Lattice& right) {
  return check_distance_cells(left.node_count(), right.node_count());
}

// The bounded search's mark of an unreached cell: all one bits, so that memset resets.
constexpr std::uint64_t kUnreached = ~std::uint64_t{0};

}  // namespace

void DistanceWorkspace::PairQueue::push(std::uint64_t i, std::uint64_t j) {
  if (size_ == ring_.size()) {
    std::vector<std::uint64_t> grown(std::max<std::size_t>(16, ring_.size() * 2));
    for (std::size_t k = 0; k < size_; ++k) grown[k] = ring_[(head_ + k) & (ring_.size() - 1)];
    ring_ = std::move(grown);
    head_ = 0;
  }
  ring_[(head_ + size_) & (ring_.size() - 1)] = (i << 32) | j;
  ++size_;
}

std::pair<std::uint64_t, std::uint64_t> DistanceWorkspace::PairQueue::pop() {
  const std::uint64_t pair = ring_[head_];
  head_ = (head_ + 1) & (ring_.size() - 1);
  --size_;
  return {pair >> 32, pair & 0xFFFF'FFFF};
}

namespace {

// Calls emit(node, src, symbol) for every arc entering a node of start..end from inside
// that range, nodes counted from the start, in ascending node order. Whatever comes from
// before the start only ever carries DISTANCE_INFINITY, so leaving it out changes no minimum.
template <class Emit>
void for_each_entering_arc(const Lattice& lattice, Emit emit) {
  const std::uint64_t s = lattice.start();
  for (std::uint64_t n = s; n <= lattice.end(); ++n) {
    for (const Arc& arc : lattice.incoming_arcs(n)) {
      if (arc.src >= s) emit(n - s, static_cast<std::uint32_t>(arc.src - s), std::uint64_t{arc.symbol});
    }
  }
}

// The same for two-arc paths x1 x2 ending at a node: emit(node, x1.src, key) with
// key = x1.symbol << 32 | x2.symbol.
template <class Emit>
void for_each_entering_pair(const Lattice& lattice, Emit emit) {
  const std::uint64_t s = lattice.start();
  for_each_entering_arc(lattice, [&](std::uint64_t node, std::uint32_t mid, std::uint64_t second) {
    for (const Arc& first : lattice.incoming_arcs(mid + s)) {
      if (first.src < s) continue;
      emit(node, static_cast<std::uint32_t>(first.src - s), std::uint64_t{first.symbol} << 32 | second);
    }
  });
}

// What one row of the table reads: the rows its entering arcs come from with their
// symbols, and the right lattice's entering arcs per column.
struct RowInputs {
  const std::uint64_t* const* rows;
  const std::uint64_t* x_symbol;
  std::size_t arc_count;
  const std::size_t* y_offset;
  const std::uint32_t* y_src;
  const std::uint64_t* y_symbol;
};

// Match, substitution and deletion from earlier rows, insertion from earlier cells of
// this row, for columns first..width-1; Seeded starts each cell from its present value
// (a transposition candidate) instead of DISTANCE_INFINITY. Arity > 0 fixes the number
// of entering arcs so their loops unroll; 0 takes it from `in`.
template <std::size_t Arity, bool Seeded>
void levenshtein_row(const RowInputs& in, std::uint64_t* cur, std::size_t first, std::size_t width) {
  const std::size_t n = Arity > 0 ? Arity : in.arc_count;
  const std::uint64_t* rows[Arity > 0 ? Arity : 1];
  std::uint64_t x_symbol[Arity > 0 ? Arity : 1];
  if constexpr (Arity > 0) {
    for (std::size_t t = 0; t < Arity; ++t) {
      rows[t] = in.rows[t];
      x_symbol[t] = in.x_symbol[t];
    }
  }
  const auto row = [&](std::size_t t) { return Arity > 0 ? rows[t] : in.rows[t]; };
  const auto symbol = [&](std::size_t t) { return Arity > 0 ? x_symbol[t] : in.x_symbol[t]; };
  for (std::size_t j = first; j < width; ++j) {
    std::uint64_t best = Seeded ? cur[j] : DISTANCE_INFINITY;
#pragma GCC unroll 4
    for (std::size_t t = 0; t < n; ++t) best = std::min(best, row(t)[j] + 1);
    for (std::size_t y = in.y_offset[j], y_end = in.y_offset[j + 1]; y < y_end; ++y) {
      const std::uint32_t y_src = in.y_src[y];
      const std::uint64_t y_symbol = in.y_symbol[y];
      best = std::min(best, cur[y_src] + 1);
#pragma GCC unroll 4
      for (std::size_t t = 0; t < n; ++t) best = std::min(best, row(t)[y_src] + (symbol(t) != y_symbol));
    }
    cur[j] = best;
  }
}

template <bool Seeded>
void levenshtein_row_any(const RowInputs& in, std::uint64_t* cur, std::size_t first, std::size_t width) {
  switch (in.arc_count) {
    case 1:
      return levenshtein_row<1, Seeded>(in, cur, first, width);
    case 2:
      return levenshtein_row<2, Seeded>(in, cur, first, width);
    case 3:
      return levenshtein_row<3, Seeded>(in, cur, first, width);
    case 4:
      return levenshtein_row<4, Seeded>(in, cur, first, width);
    default:
      return levenshtein_row<0, Seeded>(in, cur, first, width);
  }
}

}  // namespace

void DistanceWorkspace::Entering::build(const Lattice& lattice, bool pairs) {
  offset.clear();
  src.clear();
  value.clear();
  const auto append = [&](std::uint64_t node, std::uint32_t from, std::uint64_t v) {
    while (offset.size() <= node) offset.push_back(src.size());
    src.push_back(from);
    value.push_back(v);
  };
  if (pairs) {
    for_each_entering_pair(lattice, append);
  } else {
    for_each_entering_arc(lattice, append);
  }
  while (offset.size() <= lattice.end() - lattice.start() + 1) offset.push_back(src.size());
}

// Keyed by the right path's symbols turned around, so that a left path x1 x2 finds the
// right paths y1 y2 with (y2, y1) = (x1, x2) by its own key.
void DistanceWorkspace::build_swaps(const Lattice& right) {
  swaps_.clear();
  for_each_entering_pair(right, [&](std::uint64_t column, std::uint32_t src, std::uint64_t key) {
    swaps_.push_back({std::rotl(key, 32), static_cast<std::uint32_t>(column), src});
  });
  std::sort(swaps_.begin(), swaps_.end(), [](const Swap& a, const Swap& b) { return a.key < b.key; });
}

// Row by row over the start..end box of the node-pair table, stored relative to the two
// starts (cells outside the box stay DISTANCE_INFINITY and are never read). Every cell
// read is final: arcs go to higher node numbers, and a row's transpositions, which read
// earlier rows only, are in place before its insertions read it. Cells never exceed
// DISTANCE_INFINITY, so adding one cannot wrap and the saturating sum is the plain one.
template <bool Damerau>
std::uint64_t DistanceWorkspace::full(const Lattice& left, const Lattice& right) {
  left_arcs_.build(left, false);
  right_arcs_.build(right, false);
  if constexpr (Damerau) {
    left_pairs_.build(left, true);
    build_swaps(right);
  }
  const std::size_t height = left.end() - left.start() + 1;
  const std::size_t width = right.end() - right.start() + 1;
  matrix_.resize(height * width);
  std::uint64_t* const d = matrix_.data();

  for (std::size_t i = 0; i < height; ++i) {
    std::uint64_t* const cur = d + i * width;
    const std::size_t first_arc = left_arcs_.offset[i];
    const std::size_t arc_count = left_arcs_.offset[i + 1] - first_arc;
    rows_.resize(arc_count);
    for (std::size_t t = 0; t < arc_count; ++t) rows_[t] = d + left_arcs_.src[first_arc + t] * width;
    const RowInputs in{rows_.data(),
                       left_arcs_.value.data() + first_arc,
                       arc_count,
                       right_arcs_.offset.data(),
                       right_arcs_.src.data(),
                       right_arcs_.value.data()};
    const std::size_t first = i == 0 ? 1 : 0;
    if (i == 0) cur[0] = 0;
    if constexpr (Damerau) {
      std::fill(cur + first, cur + width, DISTANCE_INFINITY);
      transpositions(i, cur, width);
      levenshtein_row_any<true>(in, cur, first, width);
    } else {
      levenshtein_row_any<false>(in, cur, first, width);
    }
  }
  return d[height * width - 1];
}

// The transposition candidates of row i: each left path x1 x2 into i meets exactly the
// right paths that swap it, whatever their column. The start cell has no paths into it.
void DistanceWorkspace::transpositions(std::size_t i, std::uint64_t* cur, std::size_t width) {
  for (std::size_t p = left_pairs_.offset[i]; p < left_pairs_.offset[i + 1]; ++p) {
    const std::uint64_t* const row = matrix_.data() + left_pairs_.src[p] * width;
    const std::uint64_t key = left_pairs_.value[p];
    auto it =
        std::lower_bound(swaps_.begin(), swaps_.end(), key, [](const Swap& s, std::uint64_t k) { return s.key < k; });
    for (; it != swaps_.end() && it->key == key; ++it) cur[it->column] = std::min(cur[it->column], row[it->src] + 1);
  }
}

// The label-correcting search from the start pair over the whole table; no stored value
// exceeds k. With StopAtEnd it returns true the first time the end pair leaves the queue.
template <bool Damerau, bool StopAtEnd>
bool DistanceWorkspace::search(const Lattice& left, const Lattice& right, std::uint64_t k) {
  const std::uint64_t width = right.node_count();
  const std::size_t cells = left.node_count() * width;
  // Unreached cells hold all one bits rather than DISTANCE_INFINITY, so that one memset
  // resets the table; a stored value is at most k and a real edit count, far below
  // either, so comparisons come out the same, and the end cell is read back as
  // DISTANCE_INFINITY.
  matrix_.resize(cells);
  std::memset(matrix_.data(), 0xFF, cells * sizeof(std::uint64_t));
  queued_.assign(cells, 0);
  queue_.clear();
  const auto relax = [&](std::uint64_t i, std::uint64_t j, std::uint64_t v) {
    const std::uint64_t c = i * width + j;
    if (v > k || v >= matrix_[c]) return;
    matrix_[c] = v;
    if (!queued_[c]) {
      queued_[c] = 1;
      queue_.push(i, j);
    }
  };
  matrix_[left.start() * width + right.start()] = 0;
  queued_[left.start() * width + right.start()] = 1;
  queue_.push(left.start(), right.start());
  while (!queue_.empty()) {
    const auto [i, j] = queue_.pop();
    if constexpr (StopAtEnd) {
      if (i == left.end() && j == right.end()) return true;
    }
    queued_[i * width + j] = 0;
    const std::uint64_t m = matrix_[i * width + j];
    const std::uint64_t m1 = saturating_add(m, 1);
    const ArcsView x_out = left.outgoing_arcs(i);
    const ArcsView y_out = right.outgoing_arcs(j);
    for (const Arc& y : y_out) relax(i, y.dst, m1);
    for (const Arc& x : x_out) relax(x.dst, j, m1);
    for (const Arc& x : x_out) {
      for (const Arc& y : y_out) relax(x.dst, y.dst, x.symbol == y.symbol ? m : m1);
    }
    if constexpr (Damerau) {
      for (const Arc& x1 : x_out) {
        for (const Arc& y1 : y_out) {
          for (const Arc& x2 : left.outgoing_arcs(x1.dst)) {
            if (x2.symbol != y1.symbol) continue;
            for (const Arc& y2 : right.outgoing_arcs(y1.dst)) {
              if (y2.symbol == x1.symbol) relax(x2.dst, y2.dst, m1);
            }
          }
        }
      }
    }
  }
  return false;
}

template <bool Damerau>
std::pair<bool, std::uint64_t> DistanceWorkspace::bounded(const Lattice& left, const Lattice& right, std::uint64_t k) {
  search<Damerau, false>(left, right, k);
  const std::uint64_t cell = matrix_[left.end() * right.node_count() + right.end()];
  const std::uint64_t value = cell == kUnreached ? DISTANCE_INFINITY : cell;
  return {value <= k, value};
}

template <bool Damerau>
bool DistanceWorkspace::within(const Lattice& left, const Lattice& right, std::uint64_t k) {
  DistanceWorkspace own;
  return own.search<Damerau, true>(left, right, k);
}

Result<std::uint64_t, DistanceError> DistanceWorkspace::try_distance(const Lattice& left, const Lattice& right) {
  if (auto error = check_cells(left, right)) return Err{*error};
  return full<false>(left, right);
}

Result<std::uint64_t, DistanceError> DistanceWorkspace::try_damerau_distance(const Lattice& left,
                                                                             const Lattice& right) {
  if (auto error = check_cells(left, right)) return Err{*error};
  return full<true>(left, right);
}

Result<std::pair<bool, std::uint64_t>, DistanceError> DistanceWorkspace::try_distance_with_cutoff(const Lattice& left,
                                                                                                  const Lattice& right,
                                                                                                  std::uint64_t k) {
  if (auto error = check_cells(left, right)) return Err{*error};
  return bounded<false>(left, right, k);
}

Result<std::pair<bool, std::uint64_t>, DistanceError> DistanceWorkspace::try_damerau_distance_with_cutoff(
    const Lattice& left, const Lattice& right, std::uint64_t k) {
  if (auto error = check_cells(left, right)) return Err{*error};
  return bounded<true>(left, right, k);
}

Result<bool, DistanceError> try_within_distance(const Lattice& left, const Lattice& right, std::uint64_t k) {
  if (auto error = check_cells(left, right)) return Err{*error};
  return DistanceWorkspace::within<false>(left, right, k);
}

Result<bool, DistanceError> try_within_damerau_distance(const Lattice& left, const Lattice& right, std::uint64_t k) {
  if (auto error = check_cells(left, right)) return Err{*error};
  return DistanceWorkspace::within<true>(left, right, k);
}

}  // namespace vokta
