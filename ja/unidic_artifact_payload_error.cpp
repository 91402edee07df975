/*
 * Builds the Japanese payload errors and turns them into text. An error carries its kind and a few
 * loose values; the kind selects a table row, and the row says which value goes into which named
 * field. The message and the debug form therefore cannot disagree about a kind's fields. A factory
 * must fill exactly the values that its kind's row reads.
 */
#include "ja/unidic_artifact_payload_error.h"

#include <iterator>

namespace vokta {
namespace {

using Kind = UnidicArtifactPayloadErrorKind;
using Error = UnidicArtifactPayloadError;
using Slot = PayloadErrorSlot;

// Indexed by Kind.
const PayloadErrorVariant kVariants[] = {
    {"Io", "failed to read UniDic artifact payload: {}", {{"source", Slot::Text}}},
    {"Yaml", "invalid UniDic artifact payload YAML: {}", {{"source", Slot::Text}}},
    {"InvalidBinaryMagic", "invalid UniDic binary artifact magic {:?}", {{"magic", Slot::Magic}}},
    {"UnsupportedBinaryVersion", "unsupported UniDic binary artifact version {}", {{"version", Slot::A}}},
    {"NonZeroBinaryReserved", "UniDic binary artifact reserved header field is {}", {{"value", Slot::A}}},
    {"TruncatedBinary", "truncated UniDic binary artifact while reading {}", {{"field", Slot::Text}}},
    {"InvalidBinaryUtf8",
     "invalid UTF-8 in UniDic binary artifact {}: {}",
     {{"field", Slot::Text}, {"source", Slot::Utf8Bytes}}},
    {"ArtifactLimitExceeded",
     "UniDic artifact {} length/count {} exceeds limit {}",
     {{"field", Slot::Text}, {"len", Slot::A}, {"max", Slot::B}}},
    {"InvalidIndexedMagic", "invalid UniDic indexed artifact magic {:?}", {{"magic", Slot::Magic}}},
    {"UnsupportedIndexedVersion", "unsupported UniDic indexed artifact version {}", {{"version", Slot::A}}},
    {"NonZeroIndexedReserved", "UniDic indexed artifact reserved header field is {}", {{"value", Slot::A}}},
    {"TruncatedIndexed", "truncated UniDic indexed artifact while reading {}", {{"field", Slot::Text}}},
    {"InvalidIndexedFst", "invalid UniDic indexed artifact FST: {}", {{"message", Slot::Text}}},
    {"InvalidIndexedOffset", "invalid UniDic indexed artifact readings offset {}", {{"offset", Slot::A}}},
    {"InvalidIndexedUtf8",
     "invalid UTF-8 in UniDic indexed artifact {}: {}",
     {{"field", Slot::Text}, {"source", Slot::Utf8}}},
    {"IndexedEntryCountMismatch",
     "UniDic indexed artifact header entry count {} does not match FST entry count {}",
     {{"header_entries", Slot::A}, {"fst_entries", Slot::B}}},
    {"UnsupportedSchemaVersion", "unsupported UniDic artifact payload schema version {}", {{"version", Slot::A}}},
    {"UnsupportedPayloadType", "unsupported UniDic artifact payload type {:?}", {{"payload_type", Slot::Text}}},
    {"EmptySurface", "UniDic artifact payload entry {} has an empty surface", {{"entry_index", Slot::A}}},
    {"DuplicateSurface", "UniDic artifact payload has duplicate surface {:?}", {{"surface", Slot::Text}}},
    {"EmptyReadings", "UniDic artifact payload surface {:?} has no readings", {{"surface", Slot::Text}}},
    {"EmptyReading",
     "UniDic artifact payload surface {:?} has an empty reading at index {}",
     {{"surface", Slot::Text}, {"reading_index", Slot::A}}},
    {"DuplicateReading",
     "UniDic artifact payload surface {:?} has duplicate reading {:?}",
     {{"surface", Slot::Text}, {"reading", Slot::Reading}}},
};
// DuplicateReading has to stay the last enumerator: its value 22 plus 1 gives the 23 rows. Only
// the count is compared, not the order, so a new kind needs its row at the same position as its
// enumerator.
static_assert(std::size(kVariants) == static_cast<std::size_t>(Kind::DuplicateReading) + 1);

// The index is not range-checked, so e.kind must be a declared enumerator; ArtifactLimitExceeded,
// value 7, gives the eighth row.
const PayloadErrorVariant& variant_of(const Error& e) { return kVariants[static_cast<int>(e.kind)]; }

}  // namespace

std::string display(const Error& e) { return display_payload_error(e, variant_of(e)); }
std::string debug(const Error& e) { return debug_payload_error(e, variant_of(e)); }

// The row of this kind reads the magic slot, so the eight bytes are stored apart from the text and
// the numbers.
Error Error::invalid_binary_magic(const std::array<std::uint8_t, 8>& magic) {
  Error e = make(Kind::InvalidBinaryMagic);
  e.magic = magic;
  return e;
}
// The text is left empty because the row reads only slot A, which the version fills.
Error Error::unsupported_binary_version(std::uint32_t version) {
  return make(Kind::UnsupportedBinaryVersion, {}, version);
}
Error Error::non_zero_binary_reserved(std::uint32_t value) { return make(Kind::NonZeroBinaryReserved, {}, value); }
Error Error::truncated_binary(std::string_view field) { return make(Kind::TruncatedBinary, std::string(field)); }
Error Error::invalid_binary_utf8(std::string_view field, std::span<const std::uint8_t> bytes, const Utf8Error& source) {
  Error e = make(Kind::InvalidBinaryUtf8, std::string(field));
  // Copied, because the binary reader passes a view into its own buffer, which is gone once that
  // reader is destroyed.
  e.bytes.assign(bytes.begin(), bytes.end());
  e.utf8 = source;
  return e;
}
// Needs a kind of its own beside the binary one, since the kind alone decides which payload form
// the message names.
Error Error::non_zero_indexed_reserved(std::uint32_t value) { return make(Kind::NonZeroIndexedReserved, {}, value); }

}  // namespace vokta
