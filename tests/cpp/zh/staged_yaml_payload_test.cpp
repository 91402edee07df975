// The staged YAML payload reads exactly what ZhReadingIndexPayload reads, with the same
// error texts.
#include "zh/staged_yaml_payload.h"

#include <gtest/gtest.h>

#include "zh/zh_artifact_metadata.h"

namespace vokta {
namespace {

// Flattens a result to one string so that two unrelated result types can be compared. Both
// overloads must keep the same separators and the same error prefix. The comma after each reading
// tells an empty list from a list holding one empty text.
std::string as_text(const Result<ZhReadingIndexPayload, YamlError>& r) {
  if (!r) return "error: " + display(r.error());
  std::string s = std::to_string(r->schema_version) + "|" + r->payload_type + "|" + r->pinyin_view;
  for (const auto& e : r->entries) {
    s += "|" + e.surface + ":";
    for (const auto& reading : e.readings) s += reading + ",";
  }
  return s;
}

std::string as_text(const Result<StagedZhPayload, YamlError>& r) {
  if (!r) return "error: " + display(r.error());
  std::string s = std::to_string(r->schema_version) + "|" + r->payload_type + "|" + r->pinyin_view;
  // One vector serves all the entries, so readings left over from an earlier entry would show up
  // in the text of the next and break the comparison.
  std::vector<std::string_view> readings;
  for (std::size_t i = 0; i < r->entries.size(); ++i) {
    s += "|" + std::string(r->entries.entry(i, readings)) + ":";
    for (std::string_view reading : readings) s += std::string(reading) + ",";
  }
  return s;
}

// No expected values are written down: the record parser's result, value or error text, is the
// expectation. A case therefore shows that the two parsers agree, not which outcome is right.
TEST(StagedZhPayload, ReadsLikeTheRecord) {
  // Holds the fields before the entries, so most cases vary only the list. The cases without it
  // test field order, missing fields and the type and range of the version, where 4294967296 is
  // one more than 32 bits hold.
  const std::string head = "schema_version: 1\npayload_type: t\npinyin_view: tone3\n";
  const std::string cases[] = {
      "",
      "# comment\n",
      head + "entries: []\n",
      head + "entries:\n",
      head + "entries: ~\n",
      head + "entries: {}\n",
      head + "entries:\n- surface: 你好\n  readings: [ni3hao3, ni2hao3]\n- surface: ''\n  readings: []\n",
      head + "entries:\n- {surface: a, readings: [a], extra: {x: [1, 2]}}\n- {readings: [b], surface: b}\n",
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
      "schema_version: '1'\npayload_type: t\npinyin_view: v\nentries: []\n",
      "schema_version: 4294967296\npayload_type: t\npinyin_view: v\nentries: []\n",
  };
  for (const std::string& yaml : cases) {
    EXPECT_EQ(as_text(parse_staged_zh_payload(yaml)), as_text(parse_zh_reading_index_payload(yaml))) << yaml;
  }
}

}  // namespace
}  // namespace vokta
