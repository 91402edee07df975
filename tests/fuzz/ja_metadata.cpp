// The Japanese bundle metadata record read from any text; a record that reads must read
// again as the same record once written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/metadata_yaml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokta;
  const std::string_view text = fuzz::as_text(data, size);
  if (!fuzz::is_utf8(text)) return 0;  // the bundle refuses such metadata before reading it
  auto record = parse_unidic_artifact_metadata(text);
  if (!record) {
    fuzz::check(!record.error().text.empty(), "a refusal says why");
    return 0;
  }
  auto again = parse_unidic_artifact_metadata(fuzz::metadata_yaml(*record));
  fuzz::check(again.ok() && *again == *record, "a record written back reads as the same record");
  return 0;
}
