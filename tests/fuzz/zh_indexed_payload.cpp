// The Chinese indexed payload ("VOKTAZ01") from its bytes, and every index it yields
// walked whole.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/fuzz/zh_index_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokta;
  auto index = CedictReadingIndex::from_indexed_owned_bytes(std::vector<std::uint8_t>(data, data + size));
  if (index) fuzz::walk_cedict_index(*index);
  return 0;
}
