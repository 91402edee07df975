// The one reader of the YAML reading-index payloads: the record's keys by the typed YAML
// reader's rules and texts, every surface and reading staged in one text buffer, so that
// a large payload costs little memory while it waits to be checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/yaml_reader.h"
#include "reading_index/reading_index_payload_entry.h"
#include "reading_index/yaml_payload_format.h"

namespace vokta {

// The entries as they wait to be checked: a few bytes per entry beyond their text,
// instead of a string and a list per entry.
class StagedPayloadEntries {
 public:
  // An entry's surface starts it, its readings follow.
  void start_entry(std::string_view surface);
  void add_reading(std::string_view reading);
  // For a reader that meets an entry's surface anywhere among its readings: an entry
  // opens empty, and its surface goes in front of the readings already added.
  void open_entry();
  void add_surface(std::string_view surface);
  // Room for `entries` entries of `pieces` surfaces and readings and `text_bytes` bytes in
  // all; appending beyond it still works.
  void reserve(std::size_t entries, std::size_t pieces, std::size_t text_bytes);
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

struct StagedYamlPayload {
  std::uint32_t schema_version = 0;
  std::string payload_type;
  std::string view;  // the value under the view key; empty when the format has none
  StagedPayloadEntries entries;
};

// The whole text of a payload file.
Result<StagedYamlPayload, YamlError> parse_staged_yaml_payload(std::string_view yaml, const YamlPayloadFormat& format);

}  // namespace vokta
