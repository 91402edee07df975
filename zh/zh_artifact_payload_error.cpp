#include "zh/zh_artifact_payload_error.h"

#include <initializer_list>
#include <utility>

#include "core/debug_str.h"

namespace vokta {
namespace {

using Kind = ZhArtifactPayloadErrorKind;
using Error = ZhArtifactPayloadError;

enum class Slot { Text, Reading, Normalized, A, B, Magic, Utf8 };

struct Field {
  const char* name;
  Slot slot;
};

struct Variant {
  const char* name;
  // "{}" takes the next field's plain form, "{:?}" its debug form.
  const char* text;
  std::initializer_list<Field> fields;
};

// Indexed by Kind.
const Variant kVariants[] = {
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

const Variant& variant_of(const Error& e) { return kVariants[static_cast<int>(e.kind)]; }

std::string utf8_debug(const Utf8Error& u) {
  std::string s = "Utf8Error { valid_up_to: " + std::to_string(u.valid_up_to) + ", error_len: ";
  s += u.error_len ? "Some(" + std::to_string(*u.error_len) + ")" : std::string("None");
  return s + " }";
}

std::string render(const Error& e, Slot slot, bool debug_form) {
  switch (slot) {
    case Slot::Text:
      return debug_form ? debug_str(e.text) : e.text;
    case Slot::Reading:
      return debug_form ? debug_str(e.reading) : e.reading;
    case Slot::Normalized:
      return debug_form ? debug_str(e.normalized) : e.normalized;
    case Slot::A:
      return std::to_string(e.a);
    case Slot::B:
      return std::to_string(e.b);
    case Slot::Magic:
      return debug_bytes(e.magic);
    case Slot::Utf8:
      return debug_form ? utf8_debug(e.utf8) : display(e.utf8);
  }
  return {};
}

Error make(Kind kind, std::string text = {}, std::uint64_t a = 0, std::uint64_t b = 0) {
  Error e;
  e.kind = kind;
  e.text = std::move(text);
  e.a = a;
  e.b = b;
  return e;
}

}  // namespace

std::string display(const Error& e) {
  const Variant& v = variant_of(e);
  std::string out;
  const Field* field = v.fields.begin();
  for (std::string_view rest = v.text; !rest.empty();) {
    const auto open = rest.find('{');
    out += rest.substr(0, open);
    if (open == std::string_view::npos) break;
    const bool debug_form = rest.substr(open, 4) == "{:?}";
    out += render(e, (field++)->slot, debug_form);
    rest.remove_prefix(open + (debug_form ? 4 : 2));
  }
  return out;
}

std::string debug(const Error& e) {
  const Variant& v = variant_of(e);
  std::string out = std::string(v.name) + " { ";
  const char* sep = "";
  for (const Field& f : v.fields) {
    out += sep;
    out += f.name;
    out += ": ";
    out += render(e, f.slot, true);
    sep = ", ";
  }
  return out + " }";
}

Error Error::io(std::string source) { return make(Kind::Io, std::move(source)); }
Error Error::yaml(std::string source) { return make(Kind::Yaml, std::move(source)); }
Error Error::invalid_indexed_magic(const std::array<std::uint8_t, 8>& magic) {
  Error e = make(Kind::InvalidIndexedMagic);
  e.magic = magic;
  return e;
}
Error Error::unsupported_indexed_version(std::uint32_t version) {
  return make(Kind::UnsupportedIndexedVersion, {}, version);
}
Error Error::unsupported_indexed_pinyin_view(std::uint32_t value) {
  return make(Kind::UnsupportedIndexedPinyinView, {}, value);
}
Error Error::limit_exceeded(std::string_view field, std::uint64_t len, std::uint64_t max) {
  return make(Kind::ArtifactLimitExceeded, std::string(field), len, max);
}
Error Error::truncated_indexed(std::string_view field) { return make(Kind::TruncatedIndexed, std::string(field)); }
Error Error::invalid_indexed_fst(std::string message) { return make(Kind::InvalidIndexedFst, std::move(message)); }
Error Error::indexed_entry_count_mismatch(std::uint64_t header_entries, std::uint64_t fst_entries) {
  return make(Kind::IndexedEntryCountMismatch, {}, header_entries, fst_entries);
}
Error Error::invalid_indexed_offset(std::uint64_t offset) { return make(Kind::InvalidIndexedOffset, {}, offset); }
Error Error::invalid_indexed_utf8(std::string_view field, const Utf8Error& source) {
  Error e = make(Kind::InvalidIndexedUtf8, std::string(field));
  e.utf8 = source;
  return e;
}
Error Error::unsupported_schema_version(std::uint32_t version) {
  return make(Kind::UnsupportedSchemaVersion, {}, version);
}
Error Error::unsupported_payload_type(std::string payload_type) {
  return make(Kind::UnsupportedPayloadType, std::move(payload_type));
}
Error Error::unsupported_pinyin_view(std::string pinyin_view) {
  return make(Kind::UnsupportedPinyinView, std::move(pinyin_view));
}
Error Error::empty_surface(std::uint64_t entry_index) { return make(Kind::EmptySurface, {}, entry_index); }
Error Error::duplicate_surface(std::string_view surface) { return make(Kind::DuplicateSurface, std::string(surface)); }
Error Error::empty_readings(std::string_view surface) { return make(Kind::EmptyReadings, std::string(surface)); }
Error Error::empty_reading(std::string_view surface, std::uint64_t reading_index) {
  return make(Kind::EmptyReading, std::string(surface), reading_index);
}
Error Error::duplicate_reading(std::string_view surface, std::string_view reading) {
  Error e = make(Kind::DuplicateReading, std::string(surface));
  e.reading = std::string(reading);
  return e;
}
Error Error::reading_not_normalized(std::string_view surface, std::string_view reading, std::string normalized) {
  Error e = make(Kind::ReadingNotNormalized, std::string(surface));
  e.reading = std::string(reading);
  e.normalized = std::move(normalized);
  return e;
}

}  // namespace vokta
