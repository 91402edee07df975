/*
 * Parses YAML text by giving the reader a table of keys, each with a function that stores its
 * value through a void pointer to one shared PayloadRead. For each entry an empty one is opened
 * first, then its surface and readings are appended in whatever order the text has them. A surface
 * that comes late is moved to the front, because lookups by index take an entry's first piece as
 * its surface and the rest as readings.
 */
#include "reading_index/staged_yaml_payload.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vokta {

void StagedPayloadEntries::start_entry(std::string_view surface) {
  open_entry();
  add_reading(surface);
}

// The start is the index of the piece added next, so an entry must get its surface before entry()
// or records() reads it.
void StagedPayloadEntries::open_entry() { entry_starts_.push_back(piece_ends_.size()); }

// Needs an open entry, and is meant to run once for it: a second call would turn the earlier
// surface into a reading.
void StagedPayloadEntries::add_surface(std::string_view surface) {
  const std::size_t first = entry_starts_.back();
  // Counted before the surface is appended, so it covers the readings alone.
  const std::size_t count = piece_ends_.size() - first;
  add_reading(surface);
  if (count == 0) return;
  // Readings came first: the surface moves in front of them, their ends by its length.
  const std::uint64_t begin = first == 0 ? 0 : piece_ends_[first - 1];
  // With readings "ka" and "na" in the first entry and surface "XYZ", the text "kanaXYZ" becomes
  // "XYZkana" and the ends {2, 4, 7} become {3, 5, 7}.
  std::rotate(text_.begin() + static_cast<std::ptrdiff_t>(begin),
              text_.end() - static_cast<std::ptrdiff_t>(surface.size()), text_.end());
  // Runs from the last piece down, so that each old end is read before it is overwritten; the
  // surface's own end at the back gives way to the last reading's.
  for (std::size_t k = first + count; k > first; --k) piece_ends_[k] = piece_ends_[k - 1] + surface.size();
  piece_ends_[first] = begin + surface.size();
}

void StagedPayloadEntries::add_reading(std::string_view reading) {
  text_ += reading;
  piece_ends_.push_back(text_.size());
}

void StagedPayloadEntries::reserve(std::size_t entries, std::size_t pieces, std::size_t text_bytes) {
  entry_starts_.reserve(entries);
  piece_ends_.reserve(pieces);
  text_.reserve(text_bytes);
}

std::string_view StagedPayloadEntries::piece(std::size_t k) const {
  // Pieces lie end to end, across entries too, so the previous end is this piece's begin.
  const std::uint64_t begin = k == 0 ? 0 : piece_ends_[k - 1];
  return std::string_view(text_).substr(begin, piece_ends_[k] - begin);
}

// The views point into text_, so a later addition may invalidate them. What `readings` held is
// dropped.
std::string_view StagedPayloadEntries::entry(std::size_t i, std::vector<std::string_view>& readings) const {
  const std::size_t first = entry_starts_[i];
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

namespace {

// What the record's readers fill: the payload, and how an entry is named in errors.
struct PayloadRead {
  StagedYamlPayload payload;
  // Kept beside the payload because read_entry receives nothing but the record pointer.
  YamlRecordSpec entry_spec;
};

// Valid only for a pointer to PayloadRead. read_entry passes the same object on to the entry's own
// fields, so this cast holds at both levels.
PayloadRead& read_of(void* record) { return *static_cast<PayloadRead*>(record); }

// An entry's surface and readings go straight into the buffer, as a std::string member and
// a std::vector<std::string> member would be read, with their texts.
bool read_surface(YamlReader& r, const YamlEvent& first, void* record) {
  if (first.kind != YamlEventKind::Scalar) return r.fail_invalid_type(first, "a string");
  read_of(record).payload.entries.add_surface(first.text);
  return true;
}

bool read_reading(YamlReader& r, const YamlEvent& item, void* record) {
  if (item.kind != YamlEventKind::Scalar) return r.fail_invalid_type(item, "a string");
  read_of(record).payload.entries.add_reading(item.text);
  return true;
}

bool read_readings(YamlReader& r, const YamlEvent& first, void* record) {
  return r.read_sequence(first, record, read_reading);
}

constexpr YamlField kEntryFields[] = {
    {"surface", YamlPresence::Required, read_surface},
    {"readings", YamlPresence::Required, read_readings},
};

bool read_entry(YamlReader& r, const YamlEvent& first, void* record) {
  PayloadRead& read = read_of(record);
  // Must come before the entry's keys are read: both field readers add to the newest entry, and
  // without this the pieces would join the previous one.
  read.payload.entries.open_entry();
  return r.read_record(first, read.entry_spec, &read);
}

constexpr YamlField kSchemaVersion{"schema_version", YamlPresence::Required,
                                   [](YamlReader& r, const YamlEvent& first, void* record) {
                                     return read_yaml_value(r, first, read_of(record).payload.schema_version);
                                   }};
constexpr YamlField kPayloadType{"payload_type", YamlPresence::Required,
                                 [](YamlReader& r, const YamlEvent& first, void* record) {
                                   return read_yaml_value(r, first, read_of(record).payload.payload_type);
                                 }};
constexpr YamlField kEntries{"entries", YamlPresence::Required,
                             [](YamlReader& r, const YamlEvent& first, void* record) {
                               return r.read_sequence(first, record, read_entry);
                             }};

// The key is known only at run time, so this field is built for each parse. It keeps a view of the
// key, whose text must outlive the parse.
YamlField view_field(std::string_view key) {
  return {key, YamlPresence::Required, [](YamlReader& r, const YamlEvent& first, void* record) {
            return read_yaml_value(r, first, read_of(record).payload.view);
          }};
}

}  // namespace

Result<StagedYamlPayload, YamlError> parse_staged_yaml_payload(std::string_view yaml, const YamlPayloadFormat& format) {
  std::array<YamlField, 4> fields{kSchemaVersion, kPayloadType, view_field(format.view_key), kEntries};
  std::span<const YamlField> keys(fields);
  // Without a view key, entries takes the third place and the span stops there, which hides the
  // second copy of kEntries in the fourth.
  if (format.view_key.empty()) {
    fields[2] = kEntries;
    keys = keys.first(3);
  }
  PayloadRead read{{}, {format.entry, kEntryFields}};
  // The scalars' texts come to about their source's size at most, unless aliases repeat
  // them: room for that up front spares the copies of a growing buffer, and the pages
  // never written are never resident.
  read.payload.entries.reserve(0, 0, yaml.size());
  YamlReader reader(yaml);
  if (!reader.read_document({format.record, keys}, &read)) return Err(YamlError{reader.error()});
  // The payload is a member of a local, which a plain return would copy; the move hands over the
  // text buffer.
  return std::move(read.payload);
}

}  // namespace vokta
