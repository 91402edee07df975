/*
 * Turns a Chinese payload error into text and builds the kinds that concern pinyin views and
 * normal forms. Each table row holds a kind's name, its message with placeholders, and its fields,
 * each tied to the slot of the error that supplies the value. Both display and debug find the row
 * by the error's kind and hand it to the shared formatters, so a change to a row's fields affects
 * both texts.
 */
#include "zh/zh_artifact_payload_error.h"

#include <iterator>

namespace vokta {
namespace {

using Kind = ZhArtifactPayloadErrorKind;
using Error = ZhArtifactPayloadError;
using Slot = PayloadErrorSlot;

// Indexed by Kind.
const PayloadErrorVariant kVariants[] = {
    {"Io", "failed to read zh artifact payload: {}", {{"source", Slot::Text}}},
    {"Yaml", "invalid zh artifact payload YAML: {}", {{"source", Slot::Text}}},
    {"InvalidIndexedMagic", "invalid zh indexed artifact magic {:?}", {{"magic", Slot::Magic}}},
    {"UnsupportedIndexedVersion", "unsupported zh indexed artifact version {}", {{"version", Slot::A}}},
    {"UnsupportedIndexedPinyinView", "unsupported zh indexed artifact pinyin view {}", {{"value", Slot::A}}},
    {"ArtifactLimitExceeded",
     "zh artifact {} length/count {} exceeds limit {}",
     {{"field", Slot::Text}, {"len", Slot::A}, {"max", Slot::B}}},
    {"TruncatedIndexed", "truncated zh indexed artifact while reading {}", {{"field", Slot::Text}}},
    {"InvalidIndexedFst", "invalid zh indexed artifact FST: {}", {{"message", Slot::Text}}},
    {"IndexedEntryCountMismatch",
     "zh indexed artifact header entry count {} does not match FST entry count {}",
     {{"header_entries", Slot::A}, {"fst_entries", Slot::B}}},
    {"InvalidIndexedOffset", "invalid zh indexed artifact readings offset {}", {{"offset", Slot::A}}},
    {"InvalidIndexedUtf8",
     "invalid UTF-8 in zh indexed artifact {}: {}",
     {{"field", Slot::Text}, {"source", Slot::Utf8}}},
    {"UnsupportedSchemaVersion", "unsupported zh artifact payload schema version {}", {{"version", Slot::A}}},
    {"UnsupportedPayloadType", "unsupported zh artifact payload type {:?}", {{"payload_type", Slot::Text}}},
    {"UnsupportedPinyinView", "unsupported zh artifact pinyin view {:?}", {{"pinyin_view", Slot::Text}}},
    {"EmptySurface", "zh artifact payload entry {} has an empty surface", {{"entry_index", Slot::A}}},
    {"DuplicateSurface", "zh artifact payload has duplicate surface {:?}", {{"surface", Slot::Text}}},
    {"EmptyReadings", "zh artifact payload surface {:?} has no readings", {{"surface", Slot::Text}}},
    {"EmptyReading",
     "zh artifact payload surface {:?} has an empty reading at index {}",
     {{"surface", Slot::Text}, {"reading_index", Slot::A}}},
    {"DuplicateReading",
     "zh artifact payload surface {:?} has duplicate reading {:?}",
     {{"surface", Slot::Text}, {"reading", Slot::Reading}}},
    {"ReadingNotNormalized",
     "zh artifact payload surface {:?} has non-normalized reading {:?}; expected {:?}",
     {{"surface", Slot::Text}, {"reading", Slot::Reading}, {"normalized", Slot::Normalized}}},
};
// The last enumerator has value 19, so the table must have 20 rows. This holds only while
// ReadingNotNormalized stays last, and it checks the count, not the order: a new row must sit at
// the same position as its enumerator.
static_assert(std::size(kVariants) == static_cast<std::size_t>(Kind::ReadingNotNormalized) + 1);

// Uses the kind as a plain index with no range check, so it must be a declared enumerator.
// ArtifactLimitExceeded, for example, is 5 and picks the sixth row.
const PayloadErrorVariant& variant_of(const Error& e) { return kVariants[static_cast<int>(e.kind)]; }

}  // namespace

std::string display(const Error& e) { return display_payload_error(e, variant_of(e)); }
std::string debug(const Error& e) { return debug_payload_error(e, variant_of(e)); }

// The view is a number here, so it goes where the row reads Slot::A and the text stays empty.
Error Error::unsupported_indexed_pinyin_view(std::uint32_t value) {
  return make(Kind::UnsupportedIndexedPinyinView, {}, value);
}
// Here the view is a name, so it travels as the error's text and the row prints it through
// Slot::Text.
Error Error::unsupported_pinyin_view(std::string pinyin_view) {
  return make(Kind::UnsupportedPinyinView, std::move(pinyin_view));
}
// The surface is passed as the text; the other two strings have slots of their own and are set
// afterwards. Surface and reading are copied out of their views, so the error does not depend on
// the caller's buffers.
Error Error::reading_not_normalized(std::string_view surface, std::string_view reading, std::string normalized) {
  Error e = make(Kind::ReadingNotNormalized, std::string(surface));
  e.reading = std::string(reading);
  e.normalized = std::move(normalized);
  return e;
}

}  // namespace vokta
