// Harness tooling: bundle metadata records written back as YAML, every text quoted, so
// that reading what was written must give the record again; the seed corpus writes its
// metadata files the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ja/unidic_artifact_metadata.h"
#include "tests/support/payload_writer.h"
#include "zh/zh_artifact_metadata.h"

namespace vokta::fuzz {

// Turns a bundle metadata record into YAML text by appending one `key: value` line at a time to a
// single string. The writer's methods return the writer itself so that calls chain, and the
// current indentation is the only nesting state they share. The three-argument `metadata_yaml`
// writes the common keys and hands the open source and build records to callbacks, which the
// per-language overloads supply. Taking the text ends the use of a writer.
class YamlLines {
 public:
  YamlLines& text(std::string_view key, std::string_view value) { return line(key, yaml_quote(value)); }
  // An absent value becomes a bare null, while a present text "null" is quoted, so the two stay
  // distinct when read back.
  YamlLines& maybe_text(std::string_view key, const std::optional<std::string>& value) {
    return line(key, value ? yaml_quote(*value) : "null");
  }
  YamlLines& number(std::string_view key, std::uint64_t value) { return line(key, std::to_string(value)); }
  YamlLines& maybe_number(std::string_view key, const std::optional<std::uint64_t>& value) {
    return line(key, value ? std::to_string(*value) : "null");
  }
  YamlLines& flag(std::string_view key, bool value) { return line(key, value ? "true" : "false"); }
  // A nested record: its keys follow, indented, until `end`.
  YamlLines& record(std::string_view key) {
    line(key, "");
    indent_ += 2;
    return *this;
  }
  YamlLines& end() {
    // Must pair with an earlier `record`: a negative indent would turn into a huge count in
    // `append`.
    indent_ -= 2;
    return *this;
  }
  std::string take() { return std::move(out_); }

 private:
  // Writes the value as it stands, so texts must arrive quoted. With indent 2, key `max_paths` and
  // value `8` give `  max_paths: 8`; an empty value leaves just `key:`, which opens a record.
  YamlLines& line(std::string_view key, std::string_view value) {
    out_.append(indent_, ' ');
    out_ += key;
    out_ += ':';
    if (!value.empty()) out_ += ' ';
    out_ += value;
    out_ += '\n';
    return *this;
  }

  std::string out_;
  int indent_ = 0;
};

// The keys every language shares, around the language's own source and build records.
template <class Records, class Source, class Build>
std::string metadata_yaml(const ArtifactMetadata<Records>& m, Source&& source, Build&& build) {
  YamlLines y;
  y.number("schema_version", m.schema_version).text("artifact_type", m.artifact_type);
  y.text("artifact_name", m.artifact_name).text("generator", m.generator);
  y.record("payload").text("path", m.payload.path).text("format", m.payload.format);
  y.maybe_text("file_digest_algorithm", m.payload.file_digest_algorithm).maybe_text("file_digest", m.payload.file_digest);
  y.text("checksum_algorithm", m.payload.checksum_algorithm).text("checksum", m.payload.checksum).end();
  // The callback only adds keys and leaves the record open, because the `end` on the next
  // statement closes it; the build callback works the same way.
  source(y.record("source"));
  build(y.end().record("build"));
  y.end().record("query_defaults").number("max_span_chars", m.query_defaults.max_span_chars);
  y.number("max_paths", m.query_defaults.max_paths).flag("longest_match_only", m.query_defaults.longest_match_only);
  y.maybe_number("max_readings_per_segment", m.query_defaults.max_readings_per_segment).end();
  y.record("license").text("selected_license", m.license.selected_license);
  // The license record is still open here, so the list below is appended by hand with the two
  // spaces its keys need.
  std::string out = y.take();
  // An empty list is spelled `[]`, since a bare key would read as null.
  out += m.license.references.empty() ? "  references: []\n" : "  references:\n";
  for (const auto& r : m.license.references) {
    // Four spaces put `path` under `label`, in the same list item.
    out += "  - label: " + yaml_quote(r.label) + "\n    path: " + yaml_quote(r.path) + '\n';
  }
  return out;
}

inline std::string metadata_yaml(const ZhArtifactMetadata& m) {
  return metadata_yaml(
      m, [&](YamlLines& y) { y.text("name", m.source.name).text("version", m.source.version).text("cedict", m.source.cedict); },
      [&](YamlLines& y) {
        y.text("pinyin_view", m.build.pinyin_view).maybe_number("max_readings_per_surface", m.build.max_readings_per_surface);
        y.number("entries", m.build.entries);
      });
}

// The Japanese metadata harness compares the reread record with the original, so a field added to
// the record has to be written here too.
inline std::string metadata_yaml(const UnidicArtifactMetadata& m) {
  return metadata_yaml(
      m,
      [&](YamlLines& y) { y.text("name", m.source.name).text("version", m.source.version).text("lex_csv", m.source.lex_csv); },
      [&](YamlLines& y) {
        const UnidicArtifactBuild& b = m.build;
        y.text("reading_field", b.reading_field).maybe_number("max_readings_per_surface", b.max_readings_per_surface);
        y.flag("exclude_ascii_surfaces", b.exclude_ascii_surfaces).flag("exclude_symbol_pos", b.exclude_symbol_pos);
        y.flag("include_normalized_surfaces", b.include_normalized_surfaces);
        y.flag("exclude_unsupported_readings", b.exclude_unsupported_readings).number("entries", b.entries);
      });
}

}  // namespace vokta::fuzz
