// How a language's YAML reading-index payload is named and keyed: the expectation texts
// of its record and of one entry, and its view key, if it has one. The keys are
// schema_version, payload_type, the view key when there is one, entries.
#pragma once

#include <string_view>

namespace vokta {

struct YamlPayloadFormat {
  std::string_view record;    // the expectation text of the payload record, "struct ..."
  std::string_view entry;     // the expectation text of one entry
  std::string_view view_key;  // empty: the payload has no view
};

}  // namespace vokta
