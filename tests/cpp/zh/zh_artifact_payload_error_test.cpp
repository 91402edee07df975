/*
 * Pins the exact wording of the Chinese artifact payload errors, in the two forms a caller can
 * print. A table pairs error values, built through their factory functions, with a message for
 * readers and a structural form that names the kind and its fields. One loop renders each row both
 * ways and compares whole strings, so a change of punctuation, quoting or field name fails here.
 * The rows share no state and may stand in any order.
 */
#include "zh/zh_artifact_payload_error.h"

#include <gtest/gtest.h>

namespace vokta {
namespace {

using E = ZhArtifactPayloadError;

// The texts are string literals, which outlive the table, so plain pointers are enough. The
// unnamed namespace keeps this type apart from a Case in another test source.
struct Case {
  E error;
  const char* display;
  const char* debug;
};

TEST(ZhArtifactPayloadError, EveryKindHasItsTextAndDebugForm) {
  // Text taken from a payload is quoted and escaped in both forms: x"y prints as "x\"y" and a tab
  // as \t, while 你好 stays readable. Field labels such as header are bare in the message and quoted
  // only in the debug form. The magic bytes print as decimal numbers, so 'V' gives 86. The largest
  // 64-bit offset would show up as -1 if it were ever printed signed. Invalid UTF-8 has two rows
  // because a missing error length changes the wording to "incomplete" and prints None instead of
  // Some(1).
  const Case cases[] = {
      {E::io("No such file or directory (os error 2)"),
       "failed to read zh artifact payload: No such file or directory (os error 2)",
       "Io { source: \"No such file or directory (os error 2)\" }"},
      {E::yaml("missing field `schema_version`"), "invalid zh artifact payload YAML: missing field `schema_version`",
       "Yaml { source: \"missing field `schema_version`\" }"},
      {E::invalid_indexed_magic({'V', 'O', 'K', 'T', 'A', 'Z', '0', '2'}),
       "invalid zh indexed artifact magic [86, 79, 75, 84, 65, 90, 48, 50]",
       "InvalidIndexedMagic { magic: [86, 79, 75, 84, 65, 90, 48, 50] }"},
      {E::unsupported_indexed_version(2), "unsupported zh indexed artifact version 2",
       "UnsupportedIndexedVersion { version: 2 }"},
      {E::unsupported_indexed_pinyin_view(2), "unsupported zh indexed artifact pinyin view 2",
       "UnsupportedIndexedPinyinView { value: 2 }"},
      {E::limit_exceeded("reading_count", 257, 256), "zh artifact reading_count length/count 257 exceeds limit 256",
       "ArtifactLimitExceeded { field: \"reading_count\", len: 257, max: 256 }"},
      {E::truncated_indexed("header"), "truncated zh indexed artifact while reading header",
       "TruncatedIndexed { field: \"header\" }"},
      {E::invalid_indexed_fst("FST error"), "invalid zh indexed artifact FST: FST error",
       "InvalidIndexedFst { message: \"FST error\" }"},
      {E::indexed_entry_count_mismatch(3, 2),
       "zh indexed artifact header entry count 3 does not match FST entry count 2",
       "IndexedEntryCountMismatch { header_entries: 3, fst_entries: 2 }"},
      {E::invalid_indexed_offset(18446744073709551615ULL),
       "invalid zh indexed artifact readings offset 18446744073709551615",
       "InvalidIndexedOffset { offset: 18446744073709551615 }"},
      {E::invalid_indexed_utf8("surface", Utf8Error{0, 1}),
       "invalid UTF-8 in zh indexed artifact surface: invalid utf-8 sequence of 1 bytes from index 0",
       "InvalidIndexedUtf8 { field: \"surface\", source: Utf8Error { valid_up_to: 0, error_len: Some(1) } }"},
      {E::invalid_indexed_utf8("reading", Utf8Error{3, std::nullopt}),
       "invalid UTF-8 in zh indexed artifact reading: incomplete utf-8 byte sequence from index 3",
       "InvalidIndexedUtf8 { field: \"reading\", source: Utf8Error { valid_up_to: 3, error_len: None } }"},
      {E::unsupported_schema_version(7), "unsupported zh artifact payload schema version 7",
       "UnsupportedSchemaVersion { version: 7 }"},
      {E::unsupported_payload_type("x\"y"), "unsupported zh artifact payload type \"x\\\"y\"",
       "UnsupportedPayloadType { payload_type: \"x\\\"y\" }"},
      {E::unsupported_pinyin_view("Tone3"), "unsupported zh artifact pinyin view \"Tone3\"",
       "UnsupportedPinyinView { pinyin_view: \"Tone3\" }"},
      {E::empty_surface(4), "zh artifact payload entry 4 has an empty surface", "EmptySurface { entry_index: 4 }"},
      {E::duplicate_surface("你好"), "zh artifact payload has duplicate surface \"你好\"",
       "DuplicateSurface { surface: \"你好\" }"},
      {E::empty_readings("a\tb"), "zh artifact payload surface \"a\\tb\" has no readings",
       "EmptyReadings { surface: \"a\\tb\" }"},
      {E::empty_reading("好", 1), "zh artifact payload surface \"好\" has an empty reading at index 1",
       "EmptyReading { surface: \"好\", reading_index: 1 }"},
      {E::duplicate_reading("好", "hao3"), "zh artifact payload surface \"好\" has duplicate reading \"hao3\"",
       "DuplicateReading { surface: \"好\", reading: \"hao3\" }"},
      {E::reading_not_normalized("你", "ni3", "ni"),
       "zh artifact payload surface \"你\" has non-normalized reading \"ni3\"; expected \"ni\"",
       "ReadingNotNormalized { surface: \"你\", reading: \"ni3\", normalized: \"ni\" }"},
  };
  // The expectations below don't stop the test, so one run reports each row that differs.
  for (const Case& c : cases) {
    EXPECT_EQ(display(c.error), c.display);
    // Checked apart from the message because it shows field names, such as header_entries, that
    // the message words differently.
    EXPECT_EQ(debug(c.error), c.debug);
  }
}

}  // namespace
}  // namespace vokta
