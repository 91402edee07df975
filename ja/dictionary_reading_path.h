// One way of reading a Japanese text through the dictionary: the spans it was cut into,
// each with its reading, and the readings joined. Plain records; the segmentation makes them.
#pragma once

#include <string>
#include <vector>

namespace vokta {

struct DictionaryReadingSegment {
  std::string surface;  // the span of the text
  std::string reading;  // a dictionary reading, or the span itself when `direct`
  bool direct = false;  // a run of the text read as typed

  friend bool operator==(const DictionaryReadingSegment&, const DictionaryReadingSegment&) = default;
};

struct DictionaryReadingPath {
  std::vector<DictionaryReadingSegment> segments;  // in text order
  std::string reading;                             // the segments' readings, joined; the path's key

  friend bool operator==(const DictionaryReadingPath&, const DictionaryReadingPath&) = default;
};

}  // namespace vokta
