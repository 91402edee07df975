// The Chinese YAML payload as the one YAML payload reader reads it under the Chinese
// description: its keys, the view, and the texts that name the Chinese records.
#include "zh/zh_reading_index_payload.h"

#include <gtest/gtest.h>

#include <string>

#include "reading_index/staged_yaml_payload.h"

namespace vokta {
namespace {

// Joins the shared reader to the Chinese payload type, so the tests can compare a whole record or
// the text of the first error. It doesn't judge the version, type or view values itself.
Result<ZhReadingIndexPayload, YamlError> parse(std::string_view yaml) {
  // The format argument supplies the Chinese names: the key pinyin_view and the struct names
  // quoted in errors.
  auto staged = parse_staged_yaml_payload(yaml, kZhYamlPayloadFormat);
  if (!staged) return Err{std::move(staged).error()};
  return ZhReadingIndexPayload{staged->schema_version, staged->payload_type, staged->view, staged->entries.records()};
}

TEST(ZhReadingIndexPayload, Yaml) {
  // The two entries write their readings in flow and in block style, and both must read alike. The
  // cases below cut this text at substrings found in it, and their line numbers count from its
  // first line.
  const std::string doc =
      "schema_version: 1\n"
      "payload_type: vokta.zh.reading-index.surface-readings\n"
      "pinyin_view: tone3\n"
      "entries:\n"
      "- surface: 中国\n"
      "  readings: [zhong1 guo2]\n"
      "- surface: 行\n"
      "  readings:\n"
      "  - xing2\n"
      "  - hang2\n";
  auto r = parse(doc);
  // Stops the test on failure, since the comparison below dereferences the result.
  ASSERT_TRUE(r.ok()) << r.error().text;
  // Words inside the brackets without a comma are one reading, and xing2 stays before hang2 as
  // written.
  const ZhReadingIndexPayload want{
      1, "vokta.zh.reading-index.surface-readings", "tone3", {{"中国", {"zhong1 guo2"}}, {"行", {"xing2", "hang2"}}}};
  EXPECT_TRUE(*r == want);

  // An empty error means that the document must parse, as when readings has no value.
  struct Case {
    std::string doc, error;
  };
  const Case cases[] = {
      {"", "missing field `schema_version`"},
      {doc.substr(0, doc.find("  readings: [zhong1 guo2]")) + "  readings: ni3\n",
       "entries[0].readings: invalid type: string \"ni3\", expected a sequence at line 6 column 13"},
      {doc.substr(0, doc.find("  readings: [zhong1 guo2]")) + "  readings:\n", ""},
      {doc.substr(0, doc.find("- surface: 行")) + "- readings: [a]\n",
       "entries[1]: missing field `surface` at line 7 column 3"},
      {doc + "pinyin_view: none\n", "duplicate field `pinyin_view`"},
      {doc.substr(0, doc.find("pinyin_view")) + "entries: []\n", "missing field `pinyin_view`"},
      {"schema_version: 1\npayload_type: t\npinyin_view: v\nentries: [3]\n",
       "entries[0]: invalid type: integer `3`, expected struct ZhReadingIndexPayloadEntry at line 4 column 11"},
      {"[]", "invalid type: sequence, expected struct ZhReadingIndexPayload"},
  };
  for (const auto& c : cases) {
    auto p = parse(c.doc);
    EXPECT_EQ(p.ok() ? "" : p.error().text, c.error) << c.doc;
  }
}

}  // namespace
}  // namespace vokta
