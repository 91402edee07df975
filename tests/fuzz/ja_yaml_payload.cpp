// The Japanese YAML payload file: read from a file as load_payload reads it, and every
// index it yields walked whole.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/ja_index_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokta;
  auto index = UnidicReadingIndex::from_artifact_payload_path(fuzz::scratch_file("payload.yaml", fuzz::as_text(data, size)));
  if (index) fuzz::walk_unidic_index(*index);
  return 0;
}
