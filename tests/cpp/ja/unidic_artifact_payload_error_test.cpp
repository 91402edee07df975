/*
 * Builds one error through each factory function of the payload error type and compares two
 * renderings of it with fixed text. Display gives the sentence a user reads, and debug gives the
 * structured form with the kind's name and its fields. The errors, their expected texts and the
 * two byte arrays they borrow live in one test body, and a single loop runs both functions over
 * the table. Both strings are compared in full, so a changed word, space or escape in either form
 * fails here.
 */
#include "ja/unidic_artifact_payload_error.h"

#include <gtest/gtest.h>

namespace vokta {
namespace {

using E = UnidicArtifactPayloadError;

// One row of the table: the error value beside the exact output expected from display and from
// debug. The two texts differ in more than layout, since display drops data that debug keeps, such
// as the raw bytes of a string that was not valid UTF-8.
struct Case {
  E error;
  const char* display;
  const char* debug;
};

TEST(UnidicArtifactPayloadError, EveryKindHasItsTextAndDebugForm) {
  // The valid prefix is the letter a, so the fault is at index 1 and one byte long: Utf8Error{1,
  // 1}, printed by debug as error_len: Some(1).
  const std::uint8_t bad[] = {'a', 0xFF};
  // The first two bytes of a three-byte character. Nothing in them is wrong yet, the input simply
  // stops, so the error has no length: nullopt, which display words as "incomplete" and debug
  // prints as None.
  const std::uint8_t cut[] = {0xE3, 0x81};
  // Rows with awkward values fix the formatting rules. The offset 18446744073709551615 is the
  // largest 64-bit value and must print unsigned. The surface a"b must come out with its quote
  // escaped in both forms, while Japanese text stays unescaped. The payload type with a trailing
  // space shows why such values are quoted. Magic bytes print as decimal numbers, so V is 86.
  const Case cases[] = {
      {E::io("No such file or directory (os error 2)"),
       "failed to read UniDic artifact payload: No such file or directory (os error 2)",
       "Io { source: \"No such file or directory (os error 2)\" }"},
      {E::yaml("missing field `schema_version`"),
       "invalid UniDic artifact payload YAML: missing field `schema_version`",
       "Yaml { source: \"missing field `schema_version`\" }"},
      {E::invalid_binary_magic({'V', 'O', 'K', 'T', 'A', 'U', '0', '2'}),
       "invalid UniDic binary artifact magic [86, 79, 75, 84, 65, 85, 48, 50]",
       "InvalidBinaryMagic { magic: [86, 79, 75, 84, 65, 85, 48, 50] }"},
      {E::unsupported_binary_version(2), "unsupported UniDic binary artifact version 2",
       "UnsupportedBinaryVersion { version: 2 }"},
      {E::non_zero_binary_reserved(7), "UniDic binary artifact reserved header field is 7",
       "NonZeroBinaryReserved { value: 7 }"},
      {E::truncated_binary("version"), "truncated UniDic binary artifact while reading version",
       "TruncatedBinary { field: \"version\" }"},
      {E::invalid_binary_utf8("surface", bad, Utf8Error{1, 1}),
       "invalid UTF-8 in UniDic binary artifact surface: invalid utf-8 sequence of 1 bytes from index 1",
       "InvalidBinaryUtf8 { field: \"surface\", source: FromUtf8Error { bytes: [97, 255], error: Utf8Error { "
       "valid_up_to: 1, error_len: Some(1) } } }"},
      {E::invalid_binary_utf8("reading", cut, Utf8Error{0, std::nullopt}),
       "invalid UTF-8 in UniDic binary artifact reading: incomplete utf-8 byte sequence from index 0",
       "InvalidBinaryUtf8 { field: \"reading\", source: FromUtf8Error { bytes: [227, 129], error: Utf8Error { "
       "valid_up_to: 0, error_len: None } } }"},
      {E::limit_exceeded("surface", 16385, 16384), "UniDic artifact surface length/count 16385 exceeds limit 16384",
       "ArtifactLimitExceeded { field: \"surface\", len: 16385, max: 16384 }"},
      {E::invalid_indexed_magic({'V', 'O', 'K', 'T', 'A', 'I', '0', '2'}),
       "invalid UniDic indexed artifact magic [86, 79, 75, 84, 65, 73, 48, 50]",
       "InvalidIndexedMagic { magic: [86, 79, 75, 84, 65, 73, 48, 50] }"},
      {E::unsupported_indexed_version(0), "unsupported UniDic indexed artifact version 0",
       "UnsupportedIndexedVersion { version: 0 }"},
      {E::non_zero_indexed_reserved(7), "UniDic indexed artifact reserved header field is 7",
       "NonZeroIndexedReserved { value: 7 }"},
      {E::truncated_indexed("header"), "truncated UniDic indexed artifact while reading header",
       "TruncatedIndexed { field: \"header\" }"},
      {E::invalid_indexed_fst("FST error"), "invalid UniDic indexed artifact FST: FST error",
       "InvalidIndexedFst { message: \"FST error\" }"},
      {E::invalid_indexed_offset(18446744073709551615ULL),
       "invalid UniDic indexed artifact readings offset 18446744073709551615",
       "InvalidIndexedOffset { offset: 18446744073709551615 }"},
      {E::invalid_indexed_utf8("surface", Utf8Error{0, 1}),
       "invalid UTF-8 in UniDic indexed artifact surface: invalid utf-8 sequence of 1 bytes from index 0",
       "InvalidIndexedUtf8 { field: \"surface\", source: Utf8Error { valid_up_to: 0, error_len: Some(1) } }"},
      {E::indexed_entry_count_mismatch(3, 2),
       "UniDic indexed artifact header entry count 3 does not match FST entry count 2",
       "IndexedEntryCountMismatch { header_entries: 3, fst_entries: 2 }"},
      {E::unsupported_schema_version(2), "unsupported UniDic artifact payload schema version 2",
       "UnsupportedSchemaVersion { version: 2 }"},
      {E::unsupported_payload_type("vokta.unidic.reading-index.surface-readings "),
       "unsupported UniDic artifact payload type \"vokta.unidic.reading-index.surface-readings \"",
       "UnsupportedPayloadType { payload_type: \"vokta.unidic.reading-index.surface-readings \" }"},
      {E::empty_surface(3), "UniDic artifact payload entry 3 has an empty surface", "EmptySurface { entry_index: 3 }"},
      {E::duplicate_surface("日本"), "UniDic artifact payload has duplicate surface \"日本\"",
       "DuplicateSurface { surface: \"日本\" }"},
      {E::empty_readings("a\"b"), "UniDic artifact payload surface \"a\\\"b\" has no readings",
       "EmptyReadings { surface: \"a\\\"b\" }"},
      {E::empty_reading("日", 1), "UniDic artifact payload surface \"日\" has an empty reading at index 1",
       "EmptyReading { surface: \"日\", reading_index: 1 }"},
      {E::duplicate_reading("日", "ひ"), "UniDic artifact payload surface \"日\" has duplicate reading \"ひ\"",
       "DuplicateReading { surface: \"日\", reading: \"ひ\" }"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, so one run reports all
  // the texts that changed.
  for (const Case& c : cases) {
    EXPECT_EQ(display(c.error), c.display);
    EXPECT_EQ(debug(c.error), c.debug);
  }
}

}  // namespace
}  // namespace vokta
