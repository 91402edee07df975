// The Japanese YAML payload record, read by the one YAML payload reader under the
// Japanese description, which has no view.
#include "ja/unidic_reading_index_payload.h"

#include <gtest/gtest.h>

#include <string>

namespace vokta {
namespace {

TEST(UnidicReadingIndexPayload, Yaml) {
  const std::string doc =
      "schema_version: 1\npayload_type: vokta.unidic.reading-index.surface-readings\npinyin_view: tone3\n"
      "entries:\n- surface: 日本\n  readings: [ニホン, ニッポン]\n";
  auto r = parse_unidic_reading_index_payload(doc);
  ASSERT_TRUE(r.ok()) << r.error().text;
  const UnidicReadingIndexPayload want{
      1, "vokta.unidic.reading-index.surface-readings", {{"日本", {"ニホン", "ニッポン"}}}};
  EXPECT_TRUE(*r == want);
  r = parse_unidic_reading_index_payload("");
  EXPECT_EQ(r.ok() ? "" : r.error().text, "missing field `schema_version`");
  r = parse_unidic_reading_index_payload("schema_version: 1\npayload_type: t\nentries: [[]]\n");
  EXPECT_EQ(r.ok() ? "" : r.error().text,
            "entries[0]: invalid type: sequence, expected struct UnidicReadingIndexPayloadEntry at line 3 column 11");
}

}  // namespace
}  // namespace vokta
