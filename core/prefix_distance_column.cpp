#include "core/prefix_distance_column.h"

namespace vokta {

PrefixDistanceColumn::PrefixDistanceColumn(std::string_view query, std::string_view text)
    : query_(to_symbols(query)), text_(to_symbols(text)), words_((query_.size() + 63) / 64) {
  if (words_ > 0) match_.build_for_any_text(query_);
  if (words_ == 1) {
    text_masks_.reserve(text_.size());
    for (const Symbol c : text_) text_masks_.push_back(match_.get(0, c));
  }
  plus_.resize(words_);
  minus_.resize(words_);
  restart(0);
}

void PrefixDistanceColumn::restart(std::uint64_t start) {
  start_ = start;
  end_ = start;
  distance_ = query_.size();
  // Each query prefix is one longer than the last: every vertical delta is +1.
  for (std::size_t w = 0; w < words_; ++w) {
    plus_[w] = ~std::uint64_t{0};
    minus_[w] = 0;
  }
}

namespace {

// What a word hands the next within a column: the addition's carry and the horizontal
// deltas of its last row. Above the first word lies the empty query prefix, one further
// from each longer span.
struct Carries {
  std::uint64_t add = 0, hp = 1, hn = 0;
};

struct Horizontal {
  std::uint64_t hp, hn;
};

// One word of the column advanced by a text character whose match mask is `eq`.
inline Horizontal step(std::uint64_t eq, std::uint64_t& vp, std::uint64_t& vn, Carries& c) {
  const std::uint64_t sum = (eq & vp) + vp;
  const std::uint64_t total = sum + c.add;
  c.add = static_cast<std::uint64_t>(sum < vp) | static_cast<std::uint64_t>(total < sum);
  const std::uint64_t d0 = (total ^ vp) | eq | vn;
  const std::uint64_t hp = vn | ~(d0 | vp);
  const std::uint64_t hn = d0 & vp;
  const std::uint64_t hp_in = (hp << 1) | c.hp;
  const std::uint64_t hn_in = (hn << 1) | c.hn;
  c.hp = hp >> 63;
  c.hn = hn >> 63;
  vp = hn_in | ~(d0 | hp_in);
  vn = hp_in & d0;
  return {hp, hn};
}

}  // namespace

void PrefixDistanceColumn::extend() {
  const std::uint64_t last_bit = std::uint64_t{1} << ((query_.size() - 1) % 64);
  Carries carries;
  Horizontal h{};
  if (words_ == 1) {
    h = step(text_masks_[end_], plus_[0], minus_[0], carries);
  } else {
    const Symbol c = text_[end_];
    const std::uint64_t* direct = match_.direct(c);
    for (std::size_t w = 0; w < words_; ++w) {
      h = step(direct ? direct[w] : match_.wide(w, c), plus_[w], minus_[w], carries);
    }
  }
  distance_ = distance_ + ((h.hp & last_bit) != 0) - ((h.hn & last_bit) != 0);
  ++end_;
}

std::uint64_t PrefixDistanceColumn::distance(std::uint64_t start, std::uint64_t end) {
  if (query_.empty()) return end - start;
  if (start != start_ || end < end_) restart(start);
  while (end_ < end) extend();
  return distance_;
}

}  // namespace vokta
