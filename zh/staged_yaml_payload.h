// A YAML payload read by the same rules and with the same error texts as
// ZhReadingIndexPayload, but with every surface and reading in one text buffer: a
// CEDICT-sized payload then costs a few bytes per entry while it waits to be checked,
// instead of a string and a list per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/yaml_reader.h"

namespace vokta {

class StagedZhEntries {
 public:
  void append(std::string_view surface, const std::vector<std::string>& readings);
  std::size_t size() const { return entry_starts_.size(); }
  // Entry i's surface; its readings, in file order, go to `readings`.
  std::string_view entry(std::size_t i, std::vector<std::string_view>& readings) const;

 private:
  std::string_view piece(std::size_t k) const;

  std::string text_;
  std::vector<std::uint64_t> piece_ends_;      // surface, then readings, entry by entry
  std::vector<std::uint64_t> entry_starts_;   // index of each entry's surface piece
};

struct StagedZhPayload {
  std::uint32_t schema_version = 0;
  std::string payload_type;
  std::string pinyin_view;
  StagedZhEntries entries;
};

Result<StagedZhPayload, YamlError> parse_staged_zh_payload(std::string_view yaml);

}  // namespace vokta
