/*
 * Keeps entries as one run of text with two index lists: where each piece ends, and which piece
 * opens each entry. Appending extends all three in step, so an entry is later cut out by
 * arithmetic alone. Views handed out may dangle after another append; records copies them into
 * owned strings.
 */
#include "reading_index/staged_payload_entries.h"

namespace vokta {

void StagedPayloadEntries::append(std::string_view surface, const std::vector<std::string>& readings) {
  entry_starts_.push_back(piece_ends_.size());
  text_ += surface;
  piece_ends_.push_back(text_.size());
  for (const std::string& r : readings) {
    text_ += r;
    piece_ends_.push_back(text_.size());
  }
}

std::string_view StagedPayloadEntries::piece(std::size_t k) const {
  const std::uint64_t begin = k == 0 ? 0 : piece_ends_[k - 1];
  return std::string_view(text_).substr(begin, piece_ends_[k] - begin);
}

std::string_view StagedPayloadEntries::entry(std::size_t i, std::vector<std::string_view>& readings) const {
  const std::size_t first = entry_starts_[i];
  // The last entry runs to the final piece: with starts {0, 3} and five pieces, entry 1 covers
  // pieces 3 and 4.
  const std::size_t end = i + 1 < entry_starts_.size() ? entry_starts_[i + 1] : piece_ends_.size();
  readings.clear();
  for (std::size_t k = first + 1; k < end; ++k) readings.push_back(piece(k));
  return piece(first);
}

std::vector<ReadingIndexPayloadEntry> StagedPayloadEntries::records() const {
  std::vector<ReadingIndexPayloadEntry> out;
  out.reserve(size());
  std::vector<std::string_view> readings;
  for (std::size_t i = 0; i < size(); ++i) {
    const std::string_view surface = entry(i, readings);
    out.push_back({std::string(surface), std::vector<std::string>(readings.begin(), readings.end())});
  }
  return out;
}

}  // namespace vokta
