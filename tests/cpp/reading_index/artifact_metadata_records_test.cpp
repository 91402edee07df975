// The shared metadata records are named in errors by the language's description.
#include "reading_index/artifact_metadata_records.h"

#include <gtest/gtest.h>

#include "tests/support/record_cases.h"

namespace vokta {
namespace {

// Stands in for both Source and Build. Its equality is needed for comparing whole metadata records
// that contain it.
struct TestSource {
  std::string name;
  bool operator==(const TestSource&) const = default;
};

const YamlRecordSpec& yaml_record_spec(const TestSource*) {
  static constexpr YamlField kFields[] = {yaml_field<&TestSource::name>("name", YamlPresence::Required)};
  static constexpr YamlRecordSpec kSpec{"struct TestSource", kFields};
  return kSpec;
}

// Each string differs from the others, so an error that took the name of the wrong record would
// not match.
struct TestRecords {
  using Source = TestSource;
  using Build = TestSource;
  static constexpr std::string_view metadata = "struct TestMetadata";
  static constexpr std::string_view payload = "struct TestPayload";
  static constexpr std::string_view query_defaults = "struct TestQueryDefaults";
  static constexpr std::string_view license = "struct TestLicense";
  static constexpr std::string_view license_reference = "struct TestLicenseReference";
};

using Metadata = ArtifactMetadata<TestRecords>;

Result<Metadata, YamlError> parse(std::string_view yaml) { return read_yaml_record<Metadata>(yaml); }

const std::string kMetadata = R"(schema_version: 1
artifact_type: t
artifact_name: n
generator: g
payload: {path: p, format: f, checksum_algorithm: a, checksum: c}
source: {name: s}
build: {name: b}
query_defaults: {max_span_chars: 8, max_paths: 16, longest_match_only: false}
license: {selected_license: l, references: [{label: x, path: y}]}
)";

TEST(ArtifactMetadataRecords, NamedByTheDescription) {
  // The record that kMetadata spells out. The two nullopts are the file digest and its algorithm,
  // which the text leaves out, and the last {} is the option without a key there.
  Metadata m{1, "t", "n", "g", {"p", "f", std::nullopt, std::nullopt, "a", "c"}, {"s"}, {"b"}, {8, 16, false, {}},
             {"l", {{"x", "y"}}}};
  // The edits put the wrong value first and move the rest of the mapping to a key `old` on the
  // next line, which keeps the YAML well formed. Columns count from 1: "payload: " is 9
  // characters, so its value is at column 10. A missing field is reported where its record begins.
  const RecordCase<Metadata> cases[] = {
      {kMetadata, ""},
      {"[]", "invalid type: sequence, expected struct TestMetadata"},
      {edited(kMetadata, "payload: {", "payload: [1]\nold: {"),
       "payload: invalid type: sequence, expected struct TestPayload at line 5 column 10"},
      {edited(kMetadata, "query_defaults: {", "query_defaults: [1]\nold: {"),
       "query_defaults: invalid type: sequence, expected struct TestQueryDefaults at line 8 column 17"},
      {edited(kMetadata, "license: {", "license: 3\nold: {"),
       "license: invalid type: integer `3`, expected struct TestLicense at line 9 column 10"},
      {edited(kMetadata, "[{label: x, path: y}]", "[x]"),
       "license.references[0]: invalid type: string \"x\", expected struct TestLicenseReference at line 9 column 45"},
      {edited(kMetadata, "max_paths: 16, ", ""), "query_defaults: missing field `max_paths` at line 8 column 17"},
  };
  expect_record_cases<Metadata>(parse, m, cases);
}

}  // namespace
}  // namespace vokta
