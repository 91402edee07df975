/*
 * Hands the text to the shared staged YAML reader under this payload's format and moves its fields
 * into the record; schema version and payload type pass through unchecked.
 */
#include "ja/unidic_reading_index_payload.h"

#include "reading_index/staged_yaml_payload.h"

namespace vokta {

Result<UnidicReadingIndexPayload, YamlError> parse_unidic_reading_index_payload(std::string_view yaml) {
  auto staged = parse_staged_yaml_payload(yaml, kUnidicYamlPayloadFormat);
  if (!staged) return Err{std::move(staged).error()};
  return UnidicReadingIndexPayload{staged->schema_version, std::move(staged->payload_type),
                                   staged->entries.records()};
}

}  // namespace vokta
