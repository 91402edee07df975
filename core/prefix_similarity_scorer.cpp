#include "core/prefix_similarity_scorer.h"

#include <algorithm>
#include <numeric>

#include "core/string_distance.h"

namespace vokta {

PrefixSimilarityScorer::PrefixSimilarityScorer(std::string_view query, std::string_view text)
    : query_(to_symbols(query)), text_(to_symbols(text)) {
  if (packed()) {
    matches_.reserve(text_.size());
    for (const Symbol c : text_) {
      std::uint64_t mask = 0;
      for (std::size_t i = 0; i < query_.size(); ++i) mask |= std::uint64_t{query_[i] == c} << i;
      matches_.push_back(mask);
    }
  } else {
    column_.resize(query_.size() + 1);
  }
  restart(0);
}

void PrefixSimilarityScorer::restart(std::uint64_t start) {
  start_ = start;
  end_ = start;
  distance_ = query_.size();
  if (packed()) {
    plus_ = ~std::uint64_t{0};  // each query prefix is one longer than the last
    minus_ = 0;
  } else {
    std::iota(column_.begin(), column_.end(), std::uint64_t{0});
  }
}

void PrefixSimilarityScorer::extend() {
  if (packed()) {
    const std::uint64_t eq = matches_[end_];
    const std::uint64_t last = std::uint64_t{1} << (query_.size() - 1);
    const std::uint64_t xv = eq | minus_;
    const std::uint64_t xh = (((eq & plus_) + plus_) ^ plus_) | eq;
    std::uint64_t ph = minus_ | ~(xh | plus_);
    std::uint64_t mh = plus_ & xh;
    if (ph & last) ++distance_;
    if (mh & last) --distance_;
    ph = (ph << 1) | 1;  // the empty query prefix is one further from each longer span
    mh <<= 1;
    plus_ = mh | ~(xv | ph);
    minus_ = ph & xv;
  } else {
    const Symbol c = text_[end_];
    std::uint64_t diagonal = column_[0];
    column_[0] = end_ + 1 - start_;
    for (std::size_t j = 1; j < column_.size(); ++j) {
      const std::uint64_t above = column_[j];
      column_[j] = std::min({diagonal + (query_[j - 1] == c ? 0 : 1), above + 1, column_[j - 1] + 1});
      diagonal = above;
    }
    distance_ = column_.back();
  }
  ++end_;
}

SpanScore<double> PrefixSimilarityScorer::operator()(const Span& span) {
  if (span.start != start_ || span.end < end_) restart(span.start);
  while (end_ < span.end) extend();
  return std::optional<double>(normalized_similarity_from_distance(distance_, query_.size(), end_ - start_));
}

}  // namespace vokta
