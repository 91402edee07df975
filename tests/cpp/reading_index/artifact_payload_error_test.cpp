// Display and debug forms come from a language's table of variants: "{}" takes a field's
// plain form, "{:?}" its debug form, and the debug form lists the fields by name.
#include "reading_index/artifact_payload_error.h"

#include <gtest/gtest.h>

#include "tests/cpp/reading_index/test_payload_error.h"

namespace vokta {
namespace {

using E = TestPayloadError;

// Both forms are made from the same value, so a variant whose table row lists its fields wrongly
// fails in one or the other.
TEST(ArtifactPayloadError, RenderedFromTheTable) {
  struct Case {
    E error;
    const char* display;
    const char* debug;
  };
  // Bytes of the magic print as decimal numbers, so the character '0' shows as 48. A Utf8Error
  // without a length means a sequence cut off by the end of the input, hence "incomplete". The
  // duplicate reading is quoted in the display form too: its inner quote is escaped, while the
  // kana stays as it is.
  const Case cases[] = {
      {E::io("x"), "failed to read test artifact payload: x", "Io { source: \"x\" }"},
      {E::invalid_indexed_magic({'V', 'O', 'K', 'T', 'A', 'T', '0', '2'}),
       "invalid test indexed artifact magic [86, 79, 75, 84, 65, 84, 48, 50]",
       "InvalidIndexedMagic { magic: [86, 79, 75, 84, 65, 84, 48, 50] }"},
      {E::non_zero_indexed_reserved(7), "test indexed artifact reserved header field is 7",
       "NonZeroIndexedReserved { value: 7 }"},
      {E::limit_exceeded("entry_count", 4, 3), "test artifact entry_count length/count 4 exceeds limit 3",
       "ArtifactLimitExceeded { field: \"entry_count\", len: 4, max: 3 }"},
      {E::invalid_indexed_utf8("reading", Utf8Error{3, std::nullopt}),
       "invalid UTF-8 in test indexed artifact reading: incomplete utf-8 byte sequence from index 3",
       "InvalidIndexedUtf8 { field: \"reading\", source: Utf8Error { valid_up_to: 3, error_len: None } }"},
      {E::duplicate_reading("a\"b", "\u306b"), "test artifact payload surface \"a\\\"b\" has duplicate reading \"\u306b\"",
       "DuplicateReading { surface: \"a\\\"b\", reading: \"\u306b\" }"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display(c.error), c.display);
    EXPECT_EQ(debug(c.error), c.debug);
  }
}

}  // namespace
}  // namespace vokta
