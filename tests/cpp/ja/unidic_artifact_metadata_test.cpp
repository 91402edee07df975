/*
 * Checks that a YAML metadata document is read into the right record and that a bad one fails with
 * an exact message and position. Most cases start from one valid document and replace a small
 * piece of it, so each differs from the expected record or the valid text in a known way. Because
 * messages carry line and column, adding or moving lines in the base document shifts the expected
 * positions.
 */
#include "ja/unidic_artifact_metadata.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/record_cases.h"

namespace vokta {
namespace {

// Leaves out several optional fields on purpose, so the unedited document also tests their
// defaults. The version is quoted so that it is a string and not a number.
const std::string kMetadata = R"(schema_version: 1
artifact_type: vokta.unidic.reading-index
artifact_name: unidic-kana
generator: vokta-artifacts 0.1
payload:
  path: payload.bin
  format: binary
  checksum_algorithm: fnv1a64-canonical-v1
  checksum: 0123456789abcdef
source:
  name: UniDic
  version: '3.1'
  lex_csv: lex.csv
build:
  reading_field: kana
  max_readings_per_surface: 16
  exclude_ascii_surfaces: true
  exclude_symbol_pos: false
  entries: 3
query_defaults:
  max_span_chars: 8
  max_paths: 1024
  longest_match_only: true
license:
  selected_license: BSD-3-Clause
  references: [{label: UniDic, path: licenses/unidic.txt}]
)";

// The record that the unedited document must give; a case that changes a value adjusts a copy of
// it.
UnidicArtifactMetadata expected_metadata() {
  UnidicArtifactMetadata m;
  m.schema_version = 1;
  m.artifact_type = "vokta.unidic.reading-index";
  m.artifact_name = "unidic-kana";
  m.generator = "vokta-artifacts 0.1";
  // The two empty values are optional payload fields that the document does not set.
  m.payload = {"payload.bin", "binary", std::nullopt, std::nullopt, "fnv1a64-canonical-v1", "0123456789abcdef"};
  m.source = {"UniDic", "3.1", "lex.csv"};
  // Of the three false values one is written in the document and two are booleans it omits, which
  // default to false.
  m.build = {"kana", 16, true, false, false, false, 3};
  m.query_defaults = {8, 1024, true, std::nullopt};
  m.license = {"BSD-3-Clause", {{"UniDic", "licenses/unidic.txt"}}};
  return m;
}

// Taking the document as the last argument lets edits be nested: the inner call's result becomes
// the text that the outer one changes.
std::string edit(const std::string& from, const std::string& to, std::string doc = kMetadata) {
  return edited(std::move(doc), from, to);
}

// Each case holds a document, the expected error (empty when accepted) and, if needed, a change to
// the expected record.
TEST(UnidicArtifactMetadata, Metadata) {
  using Case = RecordCase<UnidicArtifactMetadata>;
  const Case cases[] = {
      {kMetadata, ""},
      {"", "missing field `schema_version`"},
      {edit("  entries: 3", "  include_normalized_surfaces: true\n  exclude_unsupported_readings: TRUE\n  entries: 3"),
       "",
       [](UnidicArtifactMetadata& m) {
         // One field is written true and the other TRUE; both must be read as true.
         m.build.include_normalized_surfaces = true;
         m.build.exclude_unsupported_readings = true;
       }},
      {edit("  exclude_symbol_pos: false\n", ""), "build: missing field `exclude_symbol_pos` at line 15 column 3"},
      {edit("  entries: 3", "  include_normalized_surfaces: null\n  entries: 3"),
       "build.include_normalized_surfaces: invalid type: unit value, expected a boolean at line 19 column 32"},
      {edit("  entries: 3", "  include_normalized_surfaces:\n  entries: 3"),
       "build.include_normalized_surfaces: invalid type: unit value, expected a boolean at line 19 column 31"},
      {edit("  entries: 3", "  include_normalized_surfaces: false\n  include_normalized_surfaces: false\n  entries: 3"),
       "build: duplicate field `include_normalized_surfaces` at line 15 column 3"},
      {edit("  reading_field: kana", "  reading_field: kana\n  pinyin_view: tone3"), ""},
      {edit("  entries: 3\n", "", edit("  reading_field: kana\n", "")),
       "build: missing field `reading_field` at line 15 column 3"},
      {edit("build:\n  reading_field: kana\n", "build:\nold_build:\n"), "build: missing field `reading_field` at line 14 column 7"},
      {edit("  lex_csv: lex.csv\n", "  cedict: cedict_ts.u8\n"), "source: missing field `lex_csv` at line 11 column 3"},
      {edit("longest_match_only: true", "longest_match_only: 1e3"),
       "query_defaults.longest_match_only: invalid type: floating point `1000.0`, expected a boolean at line 23 column 23"},
  };
  expect_record_cases<UnidicArtifactMetadata>(parse_unidic_artifact_metadata, expected_metadata(), cases);
}

// A Chinese metadata file fails on whichever of its records that differ comes first.
TEST(UnidicArtifactMetadata, ChineseMetadataIsRefused) {
  const std::string head =
      "schema_version: 1\nartifact_type: vokta.zh.reading-index\nartifact_name: c\ngenerator: g\n"
      "payload: {path: p, format: yaml, checksum_algorithm: a, checksum: b}\n";
  const std::string source = "source:\n  name: CC-CEDICT\n  version: '1'\n  cedict: c.u8\n";
  const std::string build = "build:\n  pinyin_view: tone3\n  entries: 2\n";
  // The error comes from the source record, so the different artifact_type in the head is not what
  // stops the parse.
  auto r = parse_unidic_artifact_metadata(head + source + build);
  EXPECT_EQ(r.ok() ? "" : r.error().text, "source: missing field `lex_csv` at line 7 column 3");
  // With the two records swapped, the build record is reported instead: document order decides.
  r = parse_unidic_artifact_metadata(head + build + source);
  EXPECT_EQ(r.ok() ? "" : r.error().text, "build: missing field `reading_field` at line 7 column 3");
}

}  // namespace
}  // namespace vokta
