// The entries of a YAML payload as they wait to be checked: every surface and reading in
// one text buffer, so that a payload of a hundred thousand entries costs a few bytes per
// entry beyond its text, instead of a string and a list per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reading_index/reading_index_payload_entry.h"

namespace vokta {

class StagedPayloadEntries {
 public:
  void append(std::string_view surface, const std::vector<std::string>& readings);
  std::size_t size() const { return entry_starts_.size(); }
  // Entry i's surface; its readings, in file order, go to `readings`.
  std::string_view entry(std::size_t i, std::vector<std::string_view>& readings) const;
  // Every entry as a record of its own.
  std::vector<ReadingIndexPayloadEntry> records() const;

 private:
  std::string_view piece(std::size_t k) const;

  std::string text_;
  std::vector<std::uint64_t> piece_ends_;    // surface, then readings, entry by entry
  std::vector<std::uint64_t> entry_starts_;  // index of each entry's surface piece
};

}  // namespace vokta
