/*
 * Keeps the edit distance between the whole query and a stretch of the text that grows by one
 * symbol per extend(). restart() picks the stretch's start; extend() must not be called once the
 * end has reached the text's length.
 */
#include "core/prefix_distance_column.h"

#include "core/bit_parallel_step.h"

namespace vokta {

PrefixDistanceColumn::PrefixDistanceColumn(std::string_view query, std::string_view text)
    : query_(to_symbols(query)), text_(to_symbols(text)) {
  const std::size_t words = (query_.size() + 63) / 64;
  if (words > 0) match_.build_for_any_text(query_);
  // Every restart passes over the same text again, so a one-word query has its masks looked up
  // just once.
  if (words == 1) {
    text_masks_.reserve(text_.size());
    for (const Symbol c : text_) text_masks_.push_back(match_.get(0, c));
  }
  blocks_.resize(words);
  restart(0);
}

void PrefixDistanceColumn::restart(std::uint64_t start) {
  start_ = start;
  end_ = start;
  distance_ = query_.size();
  // Each query prefix is one longer than the last: every vertical delta is +1.
  for (BitParallelDistance::Block& b : blocks_) b = {~std::uint64_t{0}, 0, 0, 0, 0};
}

void PrefixDistanceColumn::extend() {
  bit_parallel::Carries carries;  // above the first word, the empty query prefix
  bit_parallel::Delta delta{};
  if (blocks_.size() == 1) {
    delta = bit_parallel::step<false>(blocks_[0], text_masks_[end_], carries);
  } else {
    const Symbol c = text_[end_];
    const std::uint64_t* direct = match_.direct(c);
    for (std::size_t w = 0; w < blocks_.size(); ++w) {
      delta = bit_parallel::step<false>(blocks_[w], direct ? direct[w] : match_.wide(w, c), carries);
    }
  }
  // Only the query's last position carries the full distance: for 70 symbols, bit 5 of the second
  // word.
  distance_ += delta.at(std::uint64_t{1} << ((query_.size() - 1) % 64));
  ++end_;
}

}  // namespace vokta
