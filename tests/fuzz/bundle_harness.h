// Harness tooling: the bundle metadata of language A read from any text, which must read
// again as the same record once written back, and load_bundle's steps on it in a bundle
// of known files (bundle_fixture.h), through the metadata file, its directory and an
// explicit bundle root alike. A loaded bundle holds what its metadata says, and passes
// `check_loaded(index, record)`, the language's own checks.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tests/fuzz/bundle_fixture.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/metadata_yaml.h"

namespace vokta::fuzz {

template <class Index>
std::string bundle_outcome(const Result<ArtifactBundle<Index>, Refusal>& r) {
  if (!r) return "refused: " + r.error().message;
  return "loaded " + r->names.artifact_name + " / " + r->names.source_name + " / " + r->names.reading_form + " / " +
         std::to_string(r->index.entry_count());
}

template <class A, class CheckLoaded>
void fuzz_bundle(std::string_view text, IndexedLanguage language, CheckLoaded check_loaded) {
  static const std::filesystem::path dir = [&] {
    const auto d = scratch_dir() / "bundle";
    write_bundle(d, language);
    return d;
  }();
  const std::filesystem::path metadata = scratch_file("bundle/metadata.yaml", text);

  auto by_dir = load_artifact_bundle<A>(dir.string(), std::nullopt);
  const std::string outcome = bundle_outcome(by_dir);
  check_equal(outcome, bundle_outcome(load_artifact_bundle<A>(metadata.string(), std::nullopt)),
              "the bundle directory reads its metadata.yaml");
  check_equal(outcome, bundle_outcome(load_artifact_bundle<A>(metadata.string(), dir.string())),
              "the metadata file's directory is the bundle root");

  if (!is_utf8(text)) {
    check_equal(std::string("refused: stream did not contain valid UTF-8"), outcome, "metadata must be UTF-8");
    return;
  }
  auto record = A::parse_metadata(text);
  if (!record) {
    check(!record.error().text.empty(), "a refusal says why");
    check_equal("refused: " + record.error().text, outcome, "the reader's refusal is the bundle's");
    return;
  }
  auto again = A::parse_metadata(metadata_yaml(*record));
  check(again.ok() && *again == *record, "a record written back reads as the same record");
  if (!by_dir) return;
  check(by_dir->index.entry_count() == record->build.entries, "a loaded bundle holds its entry count");
  check(by_dir->names.reading_form == (*record).build.*A::reading_form, "a loaded bundle names its readings");
  check(by_dir->index.artifact_payload_checksum_for_algorithm(record->payload.checksum_algorithm) ==
            record->payload.checksum,
        "a loaded bundle has its checksum");
  check(!first_exceeded_option_limit(by_dir->defaults), "a loaded bundle's defaults are within the limits");
  check_loaded(by_dir->index, *record);
}

}  // namespace vokta::fuzz
