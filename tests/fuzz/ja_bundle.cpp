// The Japanese bundle metadata and load_bundle's steps on it (bundle_harness.h), over YAML,
// binary and indexed payloads.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/bundle_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokta;
  fuzz::fuzz_bundle<UnidicArtifact>(fuzz::as_text(data, size), IndexedLanguage::Japanese,
                                    [](const UnidicReadingIndex&, const UnidicArtifactMetadata&) {});
  return 0;
}
