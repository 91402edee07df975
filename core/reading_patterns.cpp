#include "core/reading_patterns.h"

#include <numeric>

#include "core/string_distance.h"

namespace vokta {

namespace {

// Up to this many pairs the pairs are simply taken in list order: grouping would cost
// more than it saves.
constexpr std::size_t kPairwisePairs = 64;
// Up to this many pairs of groups are visited best first.
constexpr std::size_t kOrderedGroupPairs = std::size_t{1} << 16;
// Fewer pairs than this between two groups are compared one by one.
constexpr std::size_t kLatticePairs = 256;

// Rough costs in one unit (about a nanosecond), to choose between comparing two groups
// pair by pair and through their lattices: one bounded pair, plus one text column per
// 64 pattern symbols; one cell of the lattice table; a lattice build's pass over each
// symbol to order the readings, each node of the prefix trie that it walks, and each
// distinct node that it makes. The lattice table is used only when it costs at most
// half of the pairs it replaces, and a build is tried only within limits that keep even
// a build that gives up at a quarter of them, so a wrong guess costs little.
constexpr std::uint64_t kPairCost = 50;
constexpr std::uint64_t kColumnCost = 8;
constexpr std::uint64_t kCellCost = 15;
constexpr std::uint64_t kBuildSymbolCost = 4;
constexpr std::uint64_t kBuildTrieNodeCost = 100;
constexpr std::uint64_t kBuildNodeCost = 400;
constexpr std::uint64_t kTableShare = 2;
constexpr std::uint64_t kBuildShare = 4;
// The bounded lattice search beats the full table only for very small cutoffs.
constexpr std::uint64_t kBoundedLatticeCutoff = 2;

std::uint64_t length_gap(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

// Saturating products, so that huge lists only make a cost large.
std::uint64_t times(std::uint64_t a, std::uint64_t b) {
  std::uint64_t p = 0;
  return __builtin_mul_overflow(a, b, &p) ? ~std::uint64_t{0} : p;
}

}  // namespace

std::vector<ReadingSet::Group>& ReadingSet::groups() {
  if (grouped_) return groups_;
  grouped_ = true;
  members_.resize(size());
  std::iota(members_.begin(), members_.end(), std::size_t{0});
  // Ties by list position, so each group keeps list order (std::stable_sort's buffer
  // trips the address sanitizer with this standard library).
  std::sort(members_.begin(), members_.end(), [&](std::size_t x, std::size_t y) {
    const std::size_t lx = readings_[x].size(), ly = readings_[y].size();
    return lx != ly ? lx < ly : x < y;
  });
  for (std::size_t k = 0; k < members_.size(); ++k) {
    const std::uint64_t length = readings_[members_[k]].size();
    if (groups_.empty() || groups_.back().length != length) groups_.push_back(Group{length, k, 0, {}, {}});
    ++groups_.back().count;
  }
  return groups_;
}

const Lattice* ReadingSet::lattice(Group& group, std::uint64_t max_nodes, std::uint64_t max_trie_nodes) {
  if (group.lattice) return group.lattice->node_count() <= max_nodes ? &*group.lattice : nullptr;
  if (max_nodes <= group.refused.max_nodes && max_trie_nodes <= group.refused.max_trie_nodes) return nullptr;
  std::vector<Symbols> paths(group.count);
  for (std::size_t k = 0; k < group.count; ++k) paths[k] = readings_[members_[group.first + k]];
  group.lattice = Lattice::compact_within(paths, max_nodes, max_trie_nodes);
  if (!group.lattice) group.refused = {max_nodes, max_trie_nodes};
  return group.lattice ? &*group.lattice : nullptr;
}

void ReadingPatterns::assign(ReadingSet& left) {
  left_ = &left;
  ++generation_;
}

void ReadingPatterns::make_pattern_slots() {
  if (patterns_.size() < left_->size()) patterns_.resize(left_->size());
}

std::optional<std::uint64_t> ReadingPatterns::distance(std::size_t i, Symbols text, std::uint64_t k,
                                                       std::size_t texts) {
  Pattern& p = patterns_[i];
  if (p.generation != generation_) {
    p.generation = generation_;
    p.built = p.seen = false;
  }
  if (!p.built && (texts > 1 || p.seen)) {
    p.levenshtein.assign((*left_)[i]);
    p.built = true;
  }
  p.seen = true;
  return p.built ? p.levenshtein.distance_with_cutoff(text, k) : strings_.levenshtein_with_cutoff((*left_)[i], text, k);
}

double ReadingPatterns::best_similarity(ReadingSet& right) {
  if (left_->size() == 0 || right.size() == 0) return 0.0;
  make_pattern_slots();
  if (left_->size() * right.size() <= kPairwisePairs) return pairwise(right);
  return grouped(right);
}

// Each pair is bounded by the largest distance that would beat the best so far, and a
// pair whose length difference exceeds it is never looked at. Neighbouring pairs often
// share their lengths and the best, and then their bound.
double ReadingPatterns::pairwise(ReadingSet& right) {
  struct {
    double best = -1.0;
    std::uint64_t a = 0, b = 0;
    std::optional<std::uint64_t> k;
  } bound;
  return best_pair_similarity(left_->size(), right.size(), [&](std::size_t i, std::size_t j, double best) {
    const std::uint64_t a = (*left_)[i].size(), b = right[j].size();
    if (bound.best != best || bound.a != a || bound.b != b) {
      bound = {best, a, b, max_distance_above_similarity(best, a, b)};
    }
    if (!bound.k || *bound.k < length_gap(a, b)) return best;
    const std::optional<std::uint64_t> d = distance(i, right[j], *bound.k, right.size());
    return d ? std::max(best, normalized_similarity_from_distance(*d, a, b)) : best;
  });
}

// All pairs of two groups share their lengths, so the best of them is the similarity of
// the smallest distance among them. Group pairs are taken by the best their lengths
// allow, and the search ends where that cannot beat what was found.
double ReadingPatterns::grouped(ReadingSet& right) {
  std::vector<ReadingSet::Group>& lefts = left_->groups();
  std::vector<ReadingSet::Group>& rights = right.groups();
  double best = 0.0;
  // Whether the search is over.
  const auto visit = [&](double bound, ReadingSet::Group& a, ReadingSet::Group& b) {
    if (bound <= best) return false;
    const std::optional<std::uint64_t> k = max_distance_above_similarity(best, a.length, b.length);
    if (!k || *k < length_gap(a.length, b.length)) return false;
    const std::optional<std::uint64_t> d = nearest(a, right, b, *k);
    if (d) best = std::max(best, normalized_similarity_from_distance(*d, a.length, b.length));
    return best == 1.0;
  };
  const auto bound = [&](std::size_t l, std::size_t r) {
    const std::uint64_t a = lefts[l].length, b = rights[r].length;
    return normalized_similarity_from_distance(length_gap(a, b), a, b);
  };
  // Lists of many lengths on both sides (possible only for explicit path lists) are
  // walked in list order rather than ordered, which would take memory per pair.
  if (lefts.size() * rights.size() > kOrderedGroupPairs) {
    for (std::size_t l = 0; l < lefts.size(); ++l) {
      for (std::size_t r = 0; r < rights.size(); ++r) {
        if (visit(bound(l, r), lefts[l], rights[r])) return best;
      }
    }
    return best;
  }
  pairs_.clear();
  for (std::size_t l = 0; l < lefts.size(); ++l) {
    for (std::size_t r = 0; r < rights.size(); ++r) pairs_.push_back({bound(l, r), l, r});
  }
  std::sort(pairs_.begin(), pairs_.end(), [](const GroupPair& x, const GroupPair& y) {
    if (x.bound != y.bound) return x.bound > y.bound;
    return x.left != y.left ? x.left < y.left : x.right < y.right;
  });
  for (const GroupPair& p : pairs_) {
    // Every later pair allows no more than this one.
    if (p.bound <= best) break;
    if (visit(p.bound, lefts[p.left], rights[p.right])) break;
  }
  return best;
}

std::optional<std::uint64_t> ReadingPatterns::nearest(ReadingSet::Group& a, ReadingSet& right, ReadingSet::Group& b,
                                                      std::uint64_t k) {
  if (a.length == 0 || b.length == 0) return length_gap(a.length, b.length);
  if (a.count * b.count >= kLatticePairs) {
    if (const std::optional<std::uint64_t> d = nearest_by_lattices(a, right, b, k); d) {
      return *d <= k ? d : std::nullopt;
    }
  }
  return nearest_by_pairs(a, right, b, k);
}

// Each pair is bounded by the distance it has to beat: below the nearest found so far.
// The length difference is the least any pair can have, so reaching it ends the search.
std::optional<std::uint64_t> ReadingPatterns::nearest_by_pairs(const ReadingSet::Group& a, ReadingSet& right,
                                                               const ReadingSet::Group& b, std::uint64_t k) {
  const std::vector<std::size_t>& lefts = left_->members_;
  const std::vector<std::size_t>& rights = right.members_;
  const std::uint64_t least = length_gap(a.length, b.length);
  std::optional<std::uint64_t> nearest;
  for (std::size_t x = a.first; x < a.first + a.count; ++x) {
    for (std::size_t y = b.first; y < b.first + b.count; ++y) {
      const std::optional<std::uint64_t> d = distance(lefts[x], right[rights[y]], k, b.count);
      if (!d) continue;
      nearest = d;
      if (*d == least) return nearest;
      k = *d - 1;
    }
  }
  return nearest;
}

// Nothing when the lattices are not worth building or too large for the table, so that
// the caller compares the pairs instead; else the lattice distance, which is the smallest
// distance over all pairs of the two groups, when it is at most k, or a larger value.
std::optional<std::uint64_t> ReadingPatterns::nearest_by_lattices(ReadingSet::Group& a, ReadingSet& right,
                                                                  ReadingSet::Group& b, std::uint64_t k) {
  const std::uint64_t pair_cost = kPairCost + kColumnCost * b.length * ((a.length + 63) / 64);
  const std::uint64_t pairs_cost = times(times(a.count, b.count), pair_cost);
  const std::uint64_t max_cells = std::min<std::uint64_t>(MAX_DISTANCE_CELLS, pairs_cost / kTableShare / kCellCost);
  // The lattice of a group with at most `max_nodes` nodes, when it is built or can be
  // within the budget: half of what the scan leaves for walking the trie, half for
  // making nodes.
  const auto lattice = [&](ReadingSet& set, ReadingSet::Group& g, std::uint64_t max_nodes) -> const Lattice* {
    const std::uint64_t scan = times(times(g.count, g.length), kBuildSymbolCost);
    const std::uint64_t budget = pairs_cost / kBuildShare;
    const std::uint64_t rest = scan < budget ? (budget - scan) / 2 : 0;
    return set.lattice(g, std::min(max_nodes, rest / kBuildNodeCost), rest / kBuildTrieNodeCost);
  };
  // A lattice of readings of length n has at least n + 1 nodes.
  const std::uint64_t b_least = b.lattice ? b.lattice->node_count() : b.length + 1;
  const Lattice* la = lattice(*left_, a, max_cells / b_least);
  if (!la) return std::nullopt;
  const Lattice* lb = lattice(right, b, max_cells / la->node_count());
  if (!lb) return std::nullopt;
  if (!lattices_) lattices_.emplace();
  if (k <= kBoundedLatticeCutoff) {
    const auto bounded = lattices_->try_distance_with_cutoff(*la, *lb, k);
    if (!bounded) return std::nullopt;
    return bounded->second;
  }
  const auto full = lattices_->try_distance(*la, *lb);
  if (!full) return std::nullopt;
  return *full;
}

}  // namespace vokta
