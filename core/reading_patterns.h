// The best normalized Levenshtein similarity over all pairs of two lists of readings,
// exactly the value of comparing every pair and keeping the largest, for lists of any
// size. A ReadingSet is one list decoded, with its readings grouped by length and each
// group's minimized lattice made when a search first wants it; ReadingPatterns holds the
// Levenshtein pattern of each reading of the left list, built once, and searches any
// number of right lists with them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/cached_levenshtein.h"
#include "core/lattice.h"
#include "core/lattice_distance.h"
#include "core/string_distance.h"
#include "core/symbol_lists.h"

namespace vokta {

// The reading strings of one text.
using PathSet = std::vector<std::string>;

// The best of `similarity(i, j, best)` over all pairs, i outermost, stopping at the first
// perfect pair; 0.0 when either count is 0. `best` is the best so far, which a pair's
// similarity only needs to be compared with.
template <class Similarity>
double best_pair_similarity(std::size_t left_count, std::size_t right_count, Similarity&& similarity) {
  double best = 0.0;
  for (std::size_t i = 0; i < left_count; ++i) {
    for (std::size_t j = 0; j < right_count; ++j) {
      best = std::max(best, similarity(i, j, best));
      if (best == 1.0) return best;
    }
  }
  return best;
}

class ReadingSet {
 public:
  explicit ReadingSet(const std::vector<std::string>& readings) : readings_(readings) {}
  ReadingSet(const ReadingSet&) = delete;
  ReadingSet& operator=(const ReadingSet&) = delete;
  ReadingSet(ReadingSet&&) = default;
  ReadingSet& operator=(ReadingSet&&) = default;

  std::size_t size() const { return readings_.size(); }
  Symbols operator[](std::size_t i) const { return readings_[i]; }

 private:
  friend class ReadingPatterns;

  // The limits of Lattice::compact_within.
  struct Limits {
    std::uint64_t max_nodes = 0, max_trie_nodes = 0;
  };
  // The readings of one length, members_[first .. first + count) in list order.
  struct Group {
    std::uint64_t length = 0;
    std::size_t first = 0, count = 0;
    std::optional<Lattice> lattice;
    Limits refused;  // the limits under which a build last gave up
  };

  // Grouped on first use, by ascending length.
  std::vector<Group>& groups();
  // The group's minimized lattice within the limits of Lattice::compact_within, else
  // nothing; a build that gave up is not tried again under limits no larger.
  const Lattice* lattice(Group& group, std::uint64_t max_nodes, std::uint64_t max_trie_nodes);

  SymbolLists readings_;
  std::vector<Group> groups_;
  std::vector<std::size_t> members_;
  bool grouped_ = false;
};

class ReadingPatterns {
 public:
  // `left` stays the caller's and is read until the next assign.
  void assign(ReadingSet& left);
  // The largest normalized_similarity_from_distance over all pairs of a left and a right
  // reading, 1.0 as soon as a pair reaches it; 0.0 when either list is empty.
  double best_similarity(ReadingSet& right);

 private:
  struct GroupPair {
    double bound;  // the similarity of the two lengths' difference as a distance
    std::size_t left, right;
  };

  double pairwise(ReadingSet& right);
  double grouped(ReadingSet& right);
  // The smallest distance over the pairs of two groups when it is at most k, else nothing;
  // k is at least the groups' length difference.
  std::optional<std::uint64_t> nearest(ReadingSet::Group& a, ReadingSet& right, ReadingSet::Group& b,
                                       std::uint64_t k);
  std::optional<std::uint64_t> nearest_by_pairs(const ReadingSet::Group& a, ReadingSet& right,
                                                const ReadingSet::Group& b, std::uint64_t k);
  std::optional<std::uint64_t> nearest_by_lattices(ReadingSet::Group& a, ReadingSet& right, ReadingSet::Group& b,
                                                   std::uint64_t k);
  // The distance of left reading i to `text` when it is at most k, else nothing. The
  // reading's pattern is built for a search that compares it with `texts` > 1 texts, or
  // when it was compared before in this list's searches; until then a plain bounded
  // distance is cheaper.
  std::optional<std::uint64_t> distance(std::size_t i, Symbols text, std::uint64_t k, std::size_t texts);
  // Room in patterns_ for every left reading; done once per search, before distance().
  void make_pattern_slots();

  // The pattern of left reading i is patterns_[i]: it belongs to the present list when
  // its generation is generation_, and then `built` tells whether it is built and `seen`
  // whether the reading was compared before. Storage is kept across lists.
  struct Pattern {
    CachedLevenshtein levenshtein;
    std::uint64_t generation = 0;
    bool built = false, seen = false;
  };

  ReadingSet* left_ = nullptr;
  std::vector<Pattern> patterns_;
  std::uint64_t generation_ = 0;
  std::vector<GroupPair> pairs_;
  std::optional<DistanceWorkspace> lattices_;  // made when lattices are first compared
  StringDistanceWorkspace strings_;
};

}  // namespace vokta
