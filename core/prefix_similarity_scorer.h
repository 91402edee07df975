// The span scorer of the module's partial ratio alignment: the normalized similarity of
// the query and each span, from one PrefixDistanceColumn over the text, so that spans
// sharing a start cost one column step each. The similarities are exactly those of
// comparing each span separately.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/partial_alignment.h"
#include "core/prefix_distance_column.h"

namespace vokta {

class PrefixSimilarityScorer {
 public:
  PrefixSimilarityScorer(std::string_view query, std::string_view text) : column_(query, text) {}
  // Any span of `text`; cheapest when called in the order of TextSpanIter.
  SpanScore<double> operator()(const Span& span);
  // Whether every span of the same start longer than `span` scores below `floor`: its
  // excess length over the query alone keeps it there.
  bool nothing_longer(const Span& span, std::uint64_t, double floor) {
    if (floor != floor_) set_floor(floor);
    return span.end - span.start + 1 >= hopeless_from_;
  }

 private:
  void set_floor(double floor);

  PrefixDistanceColumn column_;
  // The shortest span length that the excess alone keeps below `floor_`; the floor
  // changes seldom, spans come by the thousand.
  double floor_ = 0.0;
  std::uint64_t hopeless_from_ = UINT64_MAX;
};

}  // namespace vokta
