// The one YAML payload reader reads exactly what a plain record table reads, with the
// same error texts, for a payload with a view key and for one without.
#include "reading_index/staged_yaml_payload.h"

#include <gtest/gtest.h>

#include <vector>

namespace vokta {
namespace {

// The third value is the view key. The two struct names have to match those in the reference specs
// below, because the error texts are compared word for word.
constexpr YamlPayloadFormat kWithView{"struct TestPayload", "struct TestPayloadEntry", "view"};
constexpr YamlPayloadFormat kWithoutView{"struct TestPayload", "struct TestPayloadEntry", {}};

// The plain reference: every entry a record of its own, read by the record tables.
struct ReferenceEntry {
  std::string surface;
  std::vector<std::string> readings;
};

template <bool kView>
struct ReferencePayload {
  std::uint32_t schema_version = 0;
  std::string payload_type;
  // Stays empty when kView is false, because that field list leaves it out, yet as_text still
  // prints it; the staged reader must then give an empty view too.
  std::string view;
  std::vector<ReferenceEntry> entries;
};

// The unnamed pointer is never read; its type alone picks the overload.
const YamlRecordSpec& yaml_record_spec(const ReferenceEntry*) {
  // Static, since the returned reference and the fields behind it must outlive the call.
  static constexpr YamlField kFields[] = {
      yaml_field<&ReferenceEntry::surface>("surface", YamlPresence::Required),
      yaml_field<&ReferenceEntry::readings>("readings", YamlPresence::Required),
  };
  static constexpr YamlRecordSpec kSpec{"struct TestPayloadEntry", kFields};
  return kSpec;
}

template <bool kView>
const YamlRecordSpec& yaml_record_spec(const ReferencePayload<kView>*) {
  using R = ReferencePayload<kView>;
  static constexpr YamlField kFields[] = {
      yaml_field<&R::schema_version>("schema_version", YamlPresence::Required),
      yaml_field<&R::payload_type>("payload_type", YamlPresence::Required),
      yaml_field<&R::view>("view", YamlPresence::Required),
      yaml_field<&R::entries>("entries", YamlPresence::Required),
  };
  // Indexes 0, 1 and 3 leave out view, which sits at index 2, so reordering kFields means changing
  // these as well.
  static constexpr YamlField kNoViewFields[] = {kFields[0], kFields[1], kFields[3]};
  // Each arm becomes a span before the choice: bare arrays of four and three elements would decay
  // to pointers and lose their lengths.
  static constexpr YamlRecordSpec kSpec{"struct TestPayload", kView ? std::span<const YamlField>(kFields)
                                                                    : std::span<const YamlField>(kNoViewFields)};
  return kSpec;
}

// Flattens a result to text so that two unrelated payload types can be compared. Surface a with
// readings [x, y] under the test's head gives 1|t|tone3|a:x,y, and the comma after each reading
// keeps an empty list apart from a list holding one empty string.
template <bool kView>
std::string as_text(const Result<ReferencePayload<kView>, YamlError>& r) {
  if (!r) return "error: " + display(r.error());
  std::string s = std::to_string(r->schema_version) + "|" + r->payload_type + "|" + r->view;
  for (const auto& e : r->entries) {
    s += "|" + e.surface + ":";
    for (const auto& reading : e.readings) s += reading + ",";
  }
  return s;
}

// Has to spell a payload exactly as the overload above does, or equal contents would compare
// unequal.
std::string as_text(const Result<StagedYamlPayload, YamlError>& r) {
  if (!r) return "error: " + display(r.error());
  std::string s = std::to_string(r->schema_version) + "|" + r->payload_type + "|" + r->view;
  // The call to entry returns the surface and hands over the readings through this vector, so it
  // is read only after that call.
  std::vector<std::string_view> readings;
  for (std::size_t i = 0; i < r->entries.size(); ++i) {
    s += "|" + std::string(r->entries.entry(i, readings)) + ":";
    for (std::string_view reading : readings) s += std::string(reading) + ",";
  }
  return s;
}

TEST(StagedYamlPayload, ReadsLikeTheRecord) {
  // For kWithoutView the view line is a key its field list does not name, so those runs also
  // compare how unknown keys are treated.
  const std::string head = "schema_version: 1\npayload_type: t\nview: tone3\n";
  // No expected text is written down: what the reference gives, value or error, is the
  // expectation. Some entries put readings before surface, so the readings arrive while their
  // surface is still unknown. 4294967296 is one more than the 32-bit schema_version can hold.
  const std::string cases[] = {
      "",
      "# comment\n",
      head + "entries: []\n",
      head + "entries:\n",
      head + "entries: ~\n",
      head + "entries: {}\n",
      head + "entries:\n- surface: 你好\n  readings: [ni3hao3, ni2hao3]\n- surface: ''\n  readings: []\n",
      head + "entries:\n- {surface: a, readings: [a], extra: {x: [1, 2]}}\n- {readings: [b], surface: b}\n",
      head + "entries:\n- {surface: a, readings: [a]}\n- {readings: [x, yy, ''], n: 1, surface: zzz}\n"
             "- {surface: b, readings: [c]}\n",
      head + "entries:\n- {readings: [x], surface: [a]}\n",
      head + "entries:\n- surface: a\n  readings:\n",
      head + "entries:\n- surface: a\n",
      head + "entries:\n- readings: [a]\n",
      head + "entries:\n- surface: a\n  readings: a\n",
      head + "entries:\n- surface: a\n  readings: [a]\n  readings: [b]\n",
      head + "entries:\n- surface: [a]\n  readings: [a]\n",
      head + "entries:\n- surface: a\n  readings: [[a]]\n",
      head + "entries:\n- surface: a\n  readings: &r [x, y]\n- surface: b\n  readings: *r\n",
      head + "entries:\n- &e {surface: a, readings: [x]}\n- *e\n",
      head + "entries:\n- surface: a\n  readings: *nope\n",
      head + "entries:\n-\n- surface: a\n  readings: [x]\n",
      head + "entries:\n- null\n",
      head + "entries:\n- 3\n",
      head + "entries: [{surface: a, readings: [x]}\n",
      head + "entries: []\n---\nschema_version: 2\n",
      head + "entries: []\nentries: []\n",
      "schema_version: 1\nentries: [{surface: a, readings: [x]}]\npayload_type: t\n",
      "entries: [{surface: a, readings: [x]}]\n",
      "schema_version: '1'\npayload_type: t\nview: v\nentries: []\n",
      "schema_version: 4294967296\npayload_type: t\nview: v\nentries: []\n",
  };
  for (const std::string& yaml : cases) {
    EXPECT_EQ(as_text(parse_staged_yaml_payload(yaml, kWithView)),
              as_text(read_yaml_record<ReferencePayload<true>>(yaml)))
        << yaml;
    EXPECT_EQ(as_text(parse_staged_yaml_payload(yaml, kWithoutView)),
              as_text(read_yaml_record<ReferencePayload<false>>(yaml)))
        << yaml;
  }
}

}  // namespace
}  // namespace vokta
