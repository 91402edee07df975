/*
 * Reads a YAML payload while keeping all entry text in one buffer, cut into pieces by end offsets.
 * The record spec sends `entries` to read_entries, which has read_entry fill one scratch entry per
 * element and append it to the buffer. Later, entry() cuts the surface and readings out as views,
 * so nothing may be appended while those are in use.
 */
#include "zh/staged_yaml_payload.h"

namespace vokta {

void StagedZhEntries::append(std::string_view surface, const std::vector<std::string>& readings) {
  // Taken before the surface is added, so it is the index of the surface's piece. Appending "你好"
  // with "ni3hao3", then "好" with "hao3" and "hao4", gives piece ends 6, 13, 16, 20, 24 and entry
  // starts 0, 2.
  entry_starts_.push_back(piece_ends_.size());
  text_ += surface;
  piece_ends_.push_back(text_.size());
  for (const std::string& r : readings) {
    text_ += r;
    piece_ends_.push_back(text_.size());
  }
}

std::string_view StagedZhEntries::piece(std::size_t k) const {
  // A piece begins where the one before it ends; in that example piece 3 is bytes 16 up to 20,
  // "hao3".
  const std::uint64_t begin = k == 0 ? 0 : piece_ends_[k - 1];
  return std::string_view(text_).substr(begin, piece_ends_[k] - begin);
}

std::string_view StagedZhEntries::entry(std::size_t i, std::vector<std::string_view>& readings) const {
  const std::size_t first = entry_starts_[i];
  // The last entry has no successor, so it runs to the end of the pieces.
  const std::size_t end = i + 1 < entry_starts_.size() ? entry_starts_[i + 1] : piece_ends_.size();
  readings.clear();
  for (std::size_t k = first + 1; k < end; ++k) readings.push_back(piece(k));
  return piece(first);
}

namespace {

// One entry as read; reused for every element of `entries`, then copied into the buffer.
struct EntryScratch {
  std::string surface;
  std::vector<std::string> readings;
};

struct EntriesRead {
  StagedZhEntries* entries;
  EntryScratch scratch;
};

const YamlRecordSpec& yaml_record_spec(const EntryScratch*) {
  static constexpr YamlField kFields[] = {
      yaml_field<&EntryScratch::surface>("surface", YamlPresence::Required),
      yaml_field<&EntryScratch::readings>("readings", YamlPresence::Required),
  };
  static constexpr YamlRecordSpec kSpec{"struct ZhReadingIndexPayloadEntry", kFields};
  return kSpec;
}

bool read_entry(YamlReader& r, const YamlEvent& first, void* list) {
  auto& read = *static_cast<EntriesRead*>(list);
  // Drops the previous entry's readings but keeps the vector's capacity.
  read.scratch.readings.clear();
  if (!read_yaml_value(r, first, read.scratch)) return false;
  read.entries->append(read.scratch.surface, read.scratch.readings);
  return true;
}

bool read_entries(YamlReader& r, const YamlEvent& first, void* record) {
  EntriesRead read{&static_cast<StagedZhPayload*>(record)->entries, {}};
  return r.read_sequence(first, &read, read_entry);
}

}  // namespace

static const YamlRecordSpec& yaml_record_spec(const StagedZhPayload*) {
  using R = StagedZhPayload;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::schema_version>("schema_version", YamlPresence::Required),
      yaml_field<&R::payload_type>("payload_type", YamlPresence::Required),
      yaml_field<&R::pinyin_view>("pinyin_view", YamlPresence::Required),
      {"entries", YamlPresence::Required, read_entries},
  };
  // Names the plain payload type, not the staged one, so that error texts match.
  static constexpr YamlRecordSpec kSpec{"struct ZhReadingIndexPayload", kFields};
  return kSpec;
}

Result<StagedZhPayload, YamlError> parse_staged_zh_payload(std::string_view yaml) {
  return read_yaml_record<StagedZhPayload>(yaml);
}

}  // namespace vokta
