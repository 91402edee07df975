// The shape that every language's payload error shares: a kind, the few fields its
// variant fills, and display and debug forms rendered from the language's own table of
// variants (name, text template, fields). A language's error derives from
// ArtifactPayloadError, adds the variants only it has, and owns its table.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"

namespace vokta {

// Which member a field of a variant lives in.
// Utf8 is the decoding error alone; Utf8Bytes the bytes that failed with it (their debug
// form shows both, their plain form the error alone).
enum class PayloadErrorSlot { Text, Reading, Normalized, A, B, Magic, Utf8, Utf8Bytes };

struct PayloadErrorField {
  const char* name;
  PayloadErrorSlot slot;
};

// One row of a language's table: "{}" in `text` takes the next field's plain form,
// "{:?}" its debug form.
struct PayloadErrorVariant {
  const char* name;
  const char* text;
  std::initializer_list<PayloadErrorField> fields;
};

// The members a variant may fill; which it fills is fixed by its constructor:
//   text:       Io/Yaml source, a label (`field`), the FST message, a payload type, a
//               view name or the surface;
//   reading, normalized: the reading-level variants;
//   a, b:       version, value, len/max, header/fst entries, offset, entry or reading index.
struct PayloadErrorFields {
  std::string text;
  std::string reading;
  std::string normalized;
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  std::array<std::uint8_t, 8> magic{};
  Utf8Error utf8{};
  std::vector<std::uint8_t> bytes;  // what utf8 was found in, when the variant keeps it
};

// "<language> artifact reading_count length/count 257 exceeds limit 256"
std::string display_payload_error(const PayloadErrorFields& e, const PayloadErrorVariant& variant);
// "ArtifactLimitExceeded { field: \"reading_count\", len: 257, max: 256 }"
std::string debug_payload_error(const PayloadErrorFields& e, const PayloadErrorVariant& variant);

// The variants every language has, under the same names and with the same fields; the
// shared readers build their errors through these. `Kind` names each of them.
template <class Self, class Kind>
struct ArtifactPayloadError : PayloadErrorFields {
  Kind kind = Kind::Io;

  static Self io(std::string source) { return make(Kind::Io, std::move(source)); }
  static Self yaml(std::string source) { return make(Kind::Yaml, std::move(source)); }
  static Self invalid_indexed_magic(const std::array<std::uint8_t, 8>& magic) {
    Self e = make(Kind::InvalidIndexedMagic);
    e.magic = magic;
    return e;
  }
  static Self unsupported_indexed_version(std::uint32_t version) {
    return make(Kind::UnsupportedIndexedVersion, {}, version);
  }
  static Self limit_exceeded(std::string_view field, std::uint64_t len, std::uint64_t max) {
    return make(Kind::ArtifactLimitExceeded, std::string(field), len, max);
  }
  static Self truncated_indexed(std::string_view field) { return make(Kind::TruncatedIndexed, std::string(field)); }
  static Self invalid_indexed_fst(std::string message) { return make(Kind::InvalidIndexedFst, std::move(message)); }
  static Self indexed_entry_count_mismatch(std::uint64_t header_entries, std::uint64_t fst_entries) {
    return make(Kind::IndexedEntryCountMismatch, {}, header_entries, fst_entries);
  }
  static Self invalid_indexed_offset(std::uint64_t offset) { return make(Kind::InvalidIndexedOffset, {}, offset); }
  static Self invalid_indexed_utf8(std::string_view field, const Utf8Error& source) {
    Self e = make(Kind::InvalidIndexedUtf8, std::string(field));
    e.utf8 = source;
    return e;
  }
  static Self unsupported_schema_version(std::uint32_t version) {
    return make(Kind::UnsupportedSchemaVersion, {}, version);
  }
  static Self unsupported_payload_type(std::string payload_type) {
    return make(Kind::UnsupportedPayloadType, std::move(payload_type));
  }
  static Self empty_surface(std::uint64_t entry_index) { return make(Kind::EmptySurface, {}, entry_index); }
  static Self duplicate_surface(std::string_view surface) { return make(Kind::DuplicateSurface, std::string(surface)); }
  static Self empty_readings(std::string_view surface) { return make(Kind::EmptyReadings, std::string(surface)); }
  static Self empty_reading(std::string_view surface, std::uint64_t reading_index) {
    return make(Kind::EmptyReading, std::string(surface), reading_index);
  }
  static Self duplicate_reading(std::string_view surface, std::string_view reading) {
    Self e = make(Kind::DuplicateReading, std::string(surface));
    e.reading = std::string(reading);
    return e;
  }

 protected:
  static Self make(Kind kind, std::string text = {}, std::uint64_t a = 0, std::uint64_t b = 0) {
    Self e;
    e.kind = kind;
    e.text = std::move(text);
    e.a = a;
    e.b = b;
    return e;
  }
};

}  // namespace vokta
