// The Chinese bundle metadata: the record read from any text, which must read again as
// the same record once written back, and load_bundle's steps on it in a bundle of known
// files, through the metadata file, its directory and an explicit bundle root alike.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/zh_bundle_fixture.h"
#include "zh/zh_artifact.h"

namespace vokta {
namespace {

std::string outcome(const Result<ArtifactBundle<CedictReadingIndex>, Refusal>& r) {
  if (!r) return "refused: " + r.error().message;
  return "loaded " + r->names.artifact_name + " / " + r->names.source_name + " / " + r->names.reading_form + " / " +
         std::to_string(r->index.entry_count());
}

}  // namespace
}  // namespace vokta

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokta;
  static const std::filesystem::path dir = [] {
    const auto d = fuzz::scratch_dir() / "bundle";
    fuzz::write_zh_bundle(d);
    return d;
  }();
  const std::string_view text = fuzz::as_text(data, size);
  const std::filesystem::path metadata = fuzz::scratch_file("bundle/metadata.yaml", text);

  auto by_dir = load_artifact_bundle<ZhArtifact>(dir.string(), std::nullopt);
  fuzz::check_equal(outcome(by_dir), outcome(load_artifact_bundle<ZhArtifact>(metadata.string(), std::nullopt)),
                    "the bundle directory reads its metadata.yaml");
  fuzz::check_equal(outcome(by_dir), outcome(load_artifact_bundle<ZhArtifact>(metadata.string(), dir.string())),
                    "the metadata file's directory is the bundle root");

  if (!fuzz::is_utf8(text)) {
    fuzz::check_equal(std::string("stream did not contain valid UTF-8"), outcome(by_dir).substr(9),
                      "metadata must be UTF-8");
    return 0;
  }
  auto record = parse_zh_artifact_metadata(text);
  if (!record) {
    fuzz::check_equal("refused: " + record.error().text, outcome(by_dir), "the reader's refusal is the bundle's");
    return 0;
  }
  const std::string written = fuzz::metadata_yaml(*record);
  auto again = parse_zh_artifact_metadata(written);
  fuzz::check(again.ok() && *again == *record, "a record written back reads as the same record");
  if (by_dir) {
    fuzz::check(by_dir->index.entry_count() == record->build.entries, "a loaded bundle holds its entry count");
    fuzz::check(by_dir->index.view_name() == record->build.pinyin_view, "a loaded bundle has its view");
    fuzz::check(by_dir->index.artifact_payload_checksum_for_algorithm(record->payload.checksum_algorithm) ==
                    record->payload.checksum,
                "a loaded bundle has its checksum");
    fuzz::check(!first_exceeded_option_limit(by_dir->defaults), "a loaded bundle's defaults are within the limits");
  }
  return 0;
}
