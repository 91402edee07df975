/*
 * Gives the test error type its two printed forms from one table. Each row holds a variant name, a
 * message with placeholders and the named slots of the error that fill them. Both functions pick
 * the row by the numeric value of the error's kind and leave the formatting to the shared payload
 * error helpers.
 */
#include "tests/cpp/reading_index/test_payload_error.h"

#include <iterator>

namespace vokta {
namespace {

using Slot = PayloadErrorSlot;

// Rows must stand in the order of TestPayloadErrorKind, since the kind is used as the index. Each
// message has as many placeholders as its row has slots: the limit error has three, for field, len
// and max.
const PayloadErrorVariant kVariants[] = {
    {"Io", "failed to read test artifact payload: {}", {{"source", Slot::Text}}},
    {"Yaml", "invalid test artifact payload YAML: {}", {{"source", Slot::Text}}},
    {"InvalidIndexedMagic", "invalid test indexed artifact magic {:?}", {{"magic", Slot::Magic}}},
    {"UnsupportedIndexedVersion", "unsupported test indexed artifact version {}", {{"version", Slot::A}}},
    {"NonZeroIndexedReserved", "test indexed artifact reserved header field is {}", {{"value", Slot::A}}},
    {"ArtifactLimitExceeded",
     "test artifact {} length/count {} exceeds limit {}",
     {{"field", Slot::Text}, {"len", Slot::A}, {"max", Slot::B}}},
    {"TruncatedIndexed", "truncated test indexed artifact while reading {}", {{"field", Slot::Text}}},
    {"InvalidIndexedFst", "invalid test indexed artifact FST: {}", {{"message", Slot::Text}}},
    {"IndexedEntryCountMismatch",
     "test indexed artifact header entry count {} does not match FST entry count {}",
     {{"header_entries", Slot::A}, {"fst_entries", Slot::B}}},
    {"InvalidIndexedOffset", "invalid test indexed artifact readings offset {}", {{"offset", Slot::A}}},
    {"InvalidIndexedUtf8",
     "invalid UTF-8 in test indexed artifact {}: {}",
     {{"field", Slot::Text}, {"source", Slot::Utf8}}},
    {"UnsupportedSchemaVersion", "unsupported test artifact payload schema version {}", {{"version", Slot::A}}},
    {"UnsupportedPayloadType", "unsupported test artifact payload type {:?}", {{"payload_type", Slot::Text}}},
    {"EmptySurface", "test artifact payload entry {} has an empty surface", {{"entry_index", Slot::A}}},
    {"DuplicateSurface", "test artifact payload has duplicate surface {:?}", {{"surface", Slot::Text}}},
    {"EmptyReadings", "test artifact payload surface {:?} has no readings", {{"surface", Slot::Text}}},
    {"EmptyReading",
     "test artifact payload surface {:?} has an empty reading at index {}",
     {{"surface", Slot::Text}, {"reading_index", Slot::A}}},
    {"DuplicateReading",
     "test artifact payload surface {:?} has duplicate reading {:?}",
     {{"surface", Slot::Text}, {"reading", Slot::Reading}}},
};
// DuplicateReading is the last kind, with value 17, so 18 rows are needed. This catches a missing
// row but not two swapped ones, which would still compile and print each other's text.
static_assert(std::size(kVariants) == static_cast<std::size_t>(TestPayloadErrorKind::DuplicateReading) + 1);

}  // namespace

std::string display(const TestPayloadError& e) { return display_payload_error(e, kVariants[static_cast<int>(e.kind)]); }
std::string debug(const TestPayloadError& e) { return debug_payload_error(e, kVariants[static_cast<int>(e.kind)]); }

}  // namespace vokta
