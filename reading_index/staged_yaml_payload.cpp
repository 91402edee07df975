#include "reading_index/staged_yaml_payload.h"

#include <array>
#include <vector>

namespace vokta {
namespace {

// One entry as read; reused for every element of `entries`, then copied into the buffer.
struct EntryScratch {
  std::string surface;
  std::vector<std::string> readings;
};

constexpr YamlField kEntryFields[] = {
    yaml_field<&EntryScratch::surface>("surface", YamlPresence::Required),
    yaml_field<&EntryScratch::readings>("readings", YamlPresence::Required),
};

// What the record's readers fill: the payload, and how an entry is named in errors.
struct PayloadRead {
  StagedYamlPayload payload;
  YamlRecordSpec entry_spec;
  EntryScratch scratch;
};

PayloadRead& read_of(void* record) { return *static_cast<PayloadRead*>(record); }

bool read_entry(YamlReader& r, const YamlEvent& first, void* record) {
  PayloadRead& read = read_of(record);
  read.scratch.readings.clear();
  if (!r.read_record(first, read.entry_spec, &read.scratch)) return false;
  read.payload.entries.append(read.scratch.surface, read.scratch.readings);
  return true;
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

YamlField view_field(std::string_view key) {
  return {key, YamlPresence::Required, [](YamlReader& r, const YamlEvent& first, void* record) {
            return read_yaml_value(r, first, read_of(record).payload.view);
          }};
}

}  // namespace

Result<StagedYamlPayload, YamlError> parse_staged_yaml_payload(std::string_view yaml, const YamlPayloadFormat& format) {
  std::array<YamlField, 4> fields{kSchemaVersion, kPayloadType, view_field(format.view_key), kEntries};
  std::span<const YamlField> keys(fields);
  if (format.view_key.empty()) {
    fields[2] = kEntries;
    keys = keys.first(3);
  }
  PayloadRead read{{}, {format.entry, kEntryFields}, {}};
  YamlReader reader(yaml);
  if (!reader.read_document({format.record, keys}, &read)) return Err(YamlError{reader.error()});
  return std::move(read.payload);
}

}  // namespace vokta
