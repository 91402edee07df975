// The Japanese binary payload file ("VOKTAU01"), read field by field from a file, against
// the plain reader of the same bytes held whole: the same refusal, or the same entries
// (validated as a payload record); every index it yields is walked whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/ja_index_walk.h"
#include "tests/support/unidic_binary_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokta;
  const std::string bytes(fuzz::as_text(data, size));
  auto index = UnidicReadingIndex::from_binary_artifact_payload_path(fuzz::scratch_file("payload.bin", bytes));
  auto plain = plain_unidic_binary_payload(bytes);
  if (!plain) {
    fuzz::check(!index, "a file loads only when its bytes read plainly");
    fuzz::check_equal(plain.error(), display(index.error()), "the refusal of the plain reader");
    return 0;
  }
  auto expected = UnidicReadingIndex::from_artifact_payload(std::move(*plain));
  fuzz::check(index.ok() == expected.ok(), "the file loads exactly when its plain entries do");
  if (!index) {
    fuzz::check_equal(display(expected.error()), display(index.error()), "the refusal of the plain entries");
    return 0;
  }
  fuzz::walk_unidic_index(*index);
  fuzz::check(index->artifact_payload() == expected->artifact_payload(), "the entries of the plain reader");
  return 0;
}
