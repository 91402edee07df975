// The Chinese bundle metadata and load_bundle's steps on it (bundle_harness.h); a loaded
// index has the view its metadata names.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/bundle_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokta;
  fuzz::fuzz_bundle<ZhArtifact>(fuzz::as_text(data, size), IndexedLanguage::Chinese,
                                [](const CedictReadingIndex& index, const ZhArtifactMetadata& record) {
                                  fuzz::check(index.view_name() == record.build.pinyin_view,
                                              "a loaded bundle has its view");
                                });
  return 0;
}
