// The payload-format dispatch and the bundle load, over a test language whose artifacts
// differ from the Chinese ones where the Japanese ones do: texts, formats, the build
// field it reports, and a verification that checks the checksum before the entry count.
#include "reading_index/artifact_bundle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/cpp/reading_index/test_payload_error.h"
#include "tests/support/temp_dir.h"

namespace vokta {
namespace {

namespace fs = std::filesystem;

// An index whose entries are the lines of its payload, and whose checksum "lines-v1" is
// their count.
class LinesIndex {
 public:
  // Both formats end in the same count: this one reads the file through the bounded reader and
  // passes the bytes on. A failed read comes back as a TestPayloadError, since the reader is
  // instantiated for that type.
  static Result<LinesIndex, TestPayloadError> from_lines_path(const fs::path& path) {
    auto bytes = read_payload_file_bounded<TestPayloadError>(path);
    if (!bytes) return Err{std::move(bytes).error()};
    return from_indexed_owned_bytes(std::move(*bytes));
  }
  // Empty input is the one case refused here. The count is of newline bytes, so a last line
  // without one is not counted: "a\nb\n" gives 2 and "a\nb" gives 1.
  static Result<LinesIndex, TestPayloadError> from_indexed_owned_bytes(std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) return Err{TestPayloadError::truncated_indexed("header")};
    return LinesIndex(static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n')));
  }
  std::uint64_t entry_count() const { return lines_; }
  // The checksum is decimal text, so that it compares with the string in the metadata: three lines
  // give "3". An algorithm it does not know gives nullopt, not an error.
  std::optional<std::string> artifact_payload_checksum_for_algorithm(std::string_view algorithm) const {
    if (algorithm != "lines-v1") return std::nullopt;
    return std::to_string(lines_);
  }

 private:
  explicit LinesIndex(std::uint64_t lines) : lines_(lines) {}
  std::uint64_t lines_;
};

// Named apart from the records of the other tests: GCC gives the readers that yaml_field
// makes for a record of an anonymous namespace weak linkage, so equal names would clash.
struct LinesSource {
  std::string name;
};
// The loaded bundle reports reading_field as its reading form, and entries is the count that must
// agree with the payload.
struct LinesBuild {
  std::string reading_field;
  std::uint64_t entries = 0;
};
// Source and Build plug the language's own records into ArtifactMetadata; the strings are the
// names that type errors use for the shared records.
struct LinesRecords {
  using Source = LinesSource;
  using Build = LinesBuild;
  static constexpr std::string_view metadata = "struct LinesMetadata";
  static constexpr std::string_view payload = "struct LinesPayload";
  static constexpr std::string_view query_defaults = "struct LinesQueryDefaults";
  static constexpr std::string_view license = "struct LinesLicense";
  static constexpr std::string_view license_reference = "struct LinesLicenseReference";
};
using LinesMetadata = ArtifactMetadata<LinesRecords>;

// The pointer is unnamed because it only selects the overload for the record type. Both tables are
// static, so the returned reference, and the fields the spec refers to, outlive the call.
const YamlRecordSpec& yaml_record_spec(const LinesSource*) {
  static constexpr YamlField kFields[] = {yaml_field<&LinesSource::name>("name", YamlPresence::Required)};
  static constexpr YamlRecordSpec kSpec{"struct LinesSource", kFields};
  return kSpec;
}

const YamlRecordSpec& yaml_record_spec(const LinesBuild*) {
  static constexpr YamlField kFields[] = {
      yaml_field<&LinesBuild::reading_field>("reading_field", YamlPresence::Required),
      yaml_field<&LinesBuild::entries>("entries", YamlPresence::Required),
  };
  static constexpr YamlRecordSpec kSpec{"struct LinesBuild", kFields};
  return kSpec;
}

// The early return fixes which error is seen when both checks would fail: with checksum 9 and 4
// entries over three lines, only the checksum is reported.
Result<Unit, Refusal> verify_lines_metadata_payload(const LinesMetadata& metadata, const LinesIndex& index) {
  if (auto checksum = verify_payload_checksum(metadata.payload, index); !checksum) return checksum;
  return verify_entry_count(metadata, index);
}

Result<LinesMetadata, YamlError> parse_lines_metadata(std::string_view yaml) {
  return read_yaml_record<LinesMetadata>(yaml);
}

// The description that the loaders take as their template argument: types, parser, format table,
// error texts and verification all come from here, so a test of the loaders needs no other
// language.
struct LinesArtifact {
  using Index = LinesIndex;
  using Metadata = LinesMetadata;
  using PayloadError = TestPayloadError;
  static constexpr auto parse_metadata = parse_lines_metadata;
  static constexpr std::string_view artifact_type = "vokta.test.reading-index";
  // The names here are repeated by hand in the unsupported_payload_format text below, so a new row
  // means changing that text too.
  static constexpr ArtifactPayloadFormat<Index, PayloadError> payload_formats[] = {
      {"lines", Index::from_lines_path},
      {"indexed", read_indexed_payload_path<Index, PayloadError>},
  };
  // A {:?} place puts the value in quotes with escapes, a {} place puts it in plain. The text for
  // the digest pair has no place, as there is no single value to show.
  static constexpr ArtifactTexts texts{
      .unsupported_payload_format = "unsupported payload_format {:?}; expected 'lines' or 'indexed'",
      .unsupported_schema_version = "unsupported test metadata schema version {}",
      .unsupported_artifact_type = "unsupported test artifact type {:?}",
      .file_digest_pair = "payload file digest algorithm and digest must be provided together",
      .unsupported_file_digest = "unsupported payload file digest algorithm {:?}",
  };
  static constexpr auto verify = verify_lines_metadata_payload;
  // A pointer to member, through which the loader can pick the reading form out of the build
  // record without knowing the field's name.
  static constexpr auto reading_form = &LinesBuild::reading_field;
};

// Success becomes "ok", so a load that should have failed shows up as a text mismatch instead of a
// read of an error that is not there.
template <class T>
std::string error_of(const Result<T, Refusal>& r) {
  return r ? "ok" : r.error().message;
}

TEST(ArtifactText, FillsItsOnePlaceholder) {
  EXPECT_EQ(artifact_text("version {}", "2"), "version 2");
  // The debug form adds the outer quotes and a backslash before the inner one, and the text after
  // the place is kept.
  EXPECT_EQ(artifact_text("type {:?}; expected", "a\"b"), "type \"a\\\"b\"; expected");
  // Without a place the value is dropped and the text stays as it is.
  EXPECT_EQ(artifact_text("no place", "x"), "no place");
}

TEST(ArtifactPayload, FormatNamesAreMatchedExactlyBeforeTheFileIsTouched) {
  const TempDir dir("vokta_artifact_payload_");
  const fs::path lines = dir.write("p", "a\nb\n");
  EXPECT_EQ(load_artifact_payload<LinesArtifact>(lines, "lines")->entry_count(), 2u);
  EXPECT_EQ(load_artifact_payload<LinesArtifact>(lines, "indexed")->entry_count(), 2u);
  const char* unknown = "unsupported payload_format \"Lines\"; expected 'lines' or 'indexed'";
  // The same missing path gives the format error for "Lines" and the read error for "lines", which
  // shows both that case matters and that the name is checked first.
  EXPECT_EQ(error_of(load_artifact_payload<LinesArtifact>(dir.path() / "missing", "Lines")), unknown);
  EXPECT_EQ(error_of(load_artifact_payload<LinesArtifact>(dir.path() / "missing", "lines")),
            "failed to read test artifact payload: No such file or directory (os error 2)");
  // The explicit length 3 keeps the NUL in the path; built from the bare literal, the string would
  // end after "p".
  EXPECT_EQ(error_of(load_artifact_payload<LinesArtifact>(std::string("p\0x", 3), "lines")),
            "failed to read test artifact payload: file name contained an unexpected NUL byte");
  // The empty file is read without error and refused by the index, whose own message must come
  // through unchanged.
  EXPECT_EQ(error_of(load_artifact_payload<LinesArtifact>(dir.write("e", ""), "indexed")),
            "truncated test indexed artifact while reading header");
}

TEST(BundlePath, StaysInsideTheBundle) {
  struct Case {
    const char* relative;
    const char* resolved;  // or the debug form of a refused path
  };
  // The path is joined as written and not normalized: "./" stays in the result, and the empty path
  // gives the root with a slash.
  const Case resolved[] = {{"LICENSE", "/r/LICENSE"}, {"./LICENSE", "/r/./LICENSE"}, {"", "/r/"}, {"a/b", "/r/a/b"}};
  for (const Case& c : resolved) {
    auto path = resolve_bundle_path("/r", c.relative);
    ASSERT_TRUE(path) << c.relative;
    EXPECT_EQ(path->string(), c.resolved);
  }
  // "a/../b" would end inside the bundle and is refused all the same, so what counts is the ".."
  // component and not where the path leads. The backslash is doubled in the message because the
  // path is shown in its debug form.
  const Case refused[] = {{"../LICENSE", R"("../LICENSE")"},
                          {"a/../b", R"("a/../b")"},
                          {"..", R"("..")"},
                          {"/etc/x", R"("/etc/x")"},
                          {"a\\b", R"("a\\b")"}};
  for (const Case& c : refused) {
    EXPECT_EQ(error_of(resolve_bundle_path("/r", c.relative)),
              "bundle path " + std::string(c.resolved) + " must be relative and stay inside the bundle");
  }
  // Without an explicit root, the directory of the metadata file is used. A bare file name gives
  // the empty path, while "" and "/", which name no file, give ".". An explicit root wins over the
  // metadata path.
  EXPECT_EQ(bundle_root(std::nullopt, "metadata.yaml"), fs::path(""));
  EXPECT_EQ(bundle_root(std::nullopt, ""), fs::path("."));
  EXPECT_EQ(bundle_root(std::nullopt, "/"), fs::path("."));
  EXPECT_EQ(bundle_root(std::nullopt, "/b/metadata.yaml"), fs::path("/b"));
  EXPECT_EQ(bundle_root(std::string("/else"), "/b/metadata.yaml"), fs::path("/else"));
}

// Flattens both kinds of failure to one text. The size is looked at first, and the io error is
// shown only when there is none.
std::string read_error(const Result<std::string, PayloadFileError>& r) {
  if (r) return "ok";
  if (r.error().too_large) return "too large: " + std::to_string(*r.error().too_large);
  return display(r.error().io);
}

// Files without an end of their own, or that would block an open, are refused at once.
TEST(BundleMetadata, ReadAsPayloadsAre) {
  const TempDir dir("vokta_bundle_metadata_");
  const fs::path fifo = dir.path() / "fifo";
  // Nothing opens this FIFO for writing, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The link points back at the temporary directory, so "link/bundle" is the real bundle reached
  // through a symlinked directory; the last case expects it to be read.
  fs::create_directory_symlink(dir.path(), dir.path() / "link");
  fs::create_symlink("/dev/zero", dir.path() / "zero");
  const fs::path bundle = dir.path() / "bundle";
  fs::create_directory(bundle);
  std::ofstream(bundle / "metadata.yaml") << "a: 1\n";
  struct Case {
    fs::path path;
    const char* error;
  };
  // "big" is one byte over the bound, 16777216 + 1, and is made sparse so that it need not be
  // written out. The byte 0xff occurs nowhere in UTF-8.
  const Case cases[] = {
      {fifo, "artifact payload path is not a regular file"},
      {dir.path() / "zero", "artifact payload path is not a regular file"},
      {dir.path() / "missing", "No such file or directory (os error 2)"},
      {dir.path(), "Is a directory (os error 21)"},
      {std::string("a\0b", 3), "file name contained an unexpected NUL byte"},
      {dir.write("bad", "a: \xff\n"), "stream did not contain valid UTF-8"},
      {dir.sparse("big", kMaxMetadataBytes + 1), "too large: 16777217"},
      {bundle_metadata_file((dir.path() / "link" / "bundle").string()), "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_error(read_artifact_metadata_text(c.path)), c.error) << c.path;
  // The bound is inclusive: a file of exactly kMaxMetadataBytes is read whole.
  auto at_bound = read_artifact_metadata_text(dir.write("limit", std::string(kMaxMetadataBytes, 'a')));
  ASSERT_TRUE(at_bound);
  EXPECT_EQ(at_bound->size(), kMaxMetadataBytes);
}

// A bundle of the test language: payload "p" of three lines, LICENSE, metadata.yaml.
struct TestBundle {
  // The fields are pasted into the YAML as raw text, so a case can make a record malformed as well
  // as wrong. The defaults together form a bundle that loads.
  std::string schema_version = "1";
  std::string artifact_type = "vokta.test.reading-index";
  // The line count of the payload as "lines-v1" gives it; load() puts it in quotes so that YAML
  // reads a string and not an integer.
  std::string checksum = "3";
  // Pasted just before the closing brace, so a value must begin with a comma; ", format: text"
  // repeats a key that is already there.
  std::string payload_extra = "";  // more keys of the payload record
  std::string build = "{reading_field: kana, entries: 3}";

  // Writes the whole bundle anew for each call and loads it from disk, so the cases go through
  // parsing, checks and payload as a real load does.
  Result<ArtifactBundle<LinesIndex>, Refusal> load() const {
    const TempDir dir("vokta_test_bundle_");
    dir.write("p", "a\nb\nc\n");
    dir.write("LICENSE", "text\n");
    dir.write("metadata.yaml", "schema_version: " + schema_version + "\nartifact_type: " + artifact_type +
                                   "\nartifact_name: t\ngenerator: g\n"
                                   "payload: {path: p, format: lines, checksum_algorithm: lines-v1, checksum: \"" +
                                   checksum + "\"" + payload_extra + "}\nsource: {name: s}\nbuild: " + build +
                                   "\nquery_defaults: {max_span_chars: 4, max_paths: 9, longest_match_only: true}\n"
                                   "license: {selected_license: x, references: [{label: L, path: LICENSE}]}\n");
    return load_artifact_bundle<LinesArtifact>(dir.path().string(), std::nullopt);
  }
};

TEST(ArtifactBundle, LoadsWithTheLanguagesNamesAndDefaults) {
  auto loaded = TestBundle{}.load();
  ASSERT_TRUE(loaded) << loaded.error().message;
  EXPECT_EQ(loaded->index.entry_count(), 3u);
  EXPECT_EQ(loaded->names.artifact_name, "t");
  EXPECT_EQ(loaded->names.source_name, "s");
  // This is build.reading_field, found through the member pointer in LinesArtifact.
  EXPECT_EQ(loaded->names.reading_form, "kana");
  // The last option has no key in the query_defaults written above, so it stays unset.
  EXPECT_EQ(loaded->defaults, (DictionaryOptions{4, 9, true, std::nullopt}));
}

TEST(ArtifactBundle, TheLanguagesTextsAndOrder) {
  struct Case {
    TestBundle bundle;
    const char* error;
  };
  // Each case departs from a bundle that loads, so the error can only come from the fields it
  // names.
  const Case cases[] = {
      {{.schema_version = "2"}, "unsupported test metadata schema version 2"},
      {{.artifact_type = "vokta.zh.reading-index"}, "unsupported test artifact type \"vokta.zh.reading-index\""},
      {{.payload_extra = ", file_digest: ab"}, "payload file digest algorithm and digest must be provided together"},
      {{.payload_extra = ", file_digest: ab, file_digest_algorithm: md5"},
       "unsupported payload file digest algorithm \"md5\""},
      {{.payload_extra = ", format: text"}, "payload: duplicate field `format`"},
      // This language checks the checksum before the entry count.
      {{.checksum = "9", .build = "{reading_field: kana, entries: 4}"},
       "payload checksum mismatch: metadata has 9, recomputed 3"},
      {{.build = "{reading_field: kana, entries: 4}"}, "entry count mismatch: metadata has 4, payload has 3"},
  };
  for (const Case& c : cases) {
    const std::string error = error_of(c.bundle.load());
    // Only the start is compared, since a YAML error may go on with its line and column. An error
    // shorter than the expected text still fails.
    EXPECT_EQ(error.substr(0, std::string_view(c.error).size()), c.error);
  }
}

}  // namespace
}  // namespace vokta
