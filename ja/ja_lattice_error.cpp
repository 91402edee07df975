/*
 * Builds the errors of the Japanese romaji conversion and turns them into text. Each factory
 * starts from of_kind and fills only the members its kind uses; display switches on the kind and
 * reads those same members back, so the two must be changed together.
 */
#include "ja/ja_lattice_error.h"

#include <array>
#include <utility>

#include "core/debug_str.h"

namespace vokta {

namespace {
// Indexed by the value of RomajiLimitKind, so the order must match the enumerators.
constexpr std::array<std::string_view, 3> kLimitNames = {
    "input characters",
    "expanded romaji paths",
    "expanded romaji symbols",
};
// Catches a missing or extra name, but not two names swapped.
static_assert(kLimitNames.size() == static_cast<std::size_t>(RomajiLimitKind::RomajiSymbols) + 1);

// Members that the kind does not use keep their defaults, so the defaulted operator== compares
// equal for errors built from the same arguments.
JaLatticeError of_kind(JaLatticeErrorKind kind) {
  JaLatticeError e;
  e.kind = kind;
  return e;
}

}  // namespace

std::string_view limit_name(RomajiLimitKind kind) { return kLimitNames[static_cast<std::size_t>(kind)]; }

JaLatticeError JaLatticeError::unsupported_character(Symbol character, std::uint64_t char_index) {
  JaLatticeError e = of_kind(Kind::UnsupportedCharacter);
  e.character = character;
  e.char_index = char_index;
  return e;
}

JaLatticeError JaLatticeError::missing_variant(std::string unit) {
  JaLatticeError e = of_kind(Kind::MissingVariant);
  e.text = std::move(unit);
  return e;
}

JaLatticeError JaLatticeError::no_readings() { return of_kind(Kind::NoReadings); }

JaLatticeError JaLatticeError::lattice_failed(const LatticeError& error) {
  JaLatticeError e = of_kind(Kind::LatticeFailed);
  e.lattice = error;
  return e;
}

JaLatticeError JaLatticeError::payload(std::string text) {
  JaLatticeError e = of_kind(Kind::Payload);
  e.text = std::move(text);
  return e;
}

JaLatticeError JaLatticeError::limit_exceeded(RomajiLimitKind kind, std::uint64_t actual, std::uint64_t limit) {
  JaLatticeError e = of_kind(Kind::LimitExceeded);
  e.limit_kind = kind;
  e.actual = actual;
  e.limit = limit;
  return e;
}

std::string display(const JaLatticeError& e) {
  switch (e.kind) {
    case JaLatticeErrorKind::UnsupportedCharacter:
      return "unsupported character " + debug_char(e.character) + " at char index " + std::to_string(e.char_index);
    case JaLatticeErrorKind::MissingVariant:
      return "missing romaji variant for kana unit " + debug_str(e.text);
    case JaLatticeErrorKind::NoReadings:
      return "at least one reading is required";
    case JaLatticeErrorKind::LatticeFailed:
      // Resolves to the display overload for LatticeError, whose text is passed on without a
      // prefix.
      return display(e.lattice);
    case JaLatticeErrorKind::Payload:
      return e.text;
    case JaLatticeErrorKind::LimitExceeded:
      return "romaji expansion exceeded " + std::string(limit_name(e.limit_kind)) +
             " limit: " + std::to_string(e.actual) + " > " + std::to_string(e.limit);
  }
  // Reached only if `kind` holds a value outside the enumerators; the switch has no default case,
  // so a new kind needs its own case or it displays as empty text.
  return {};
}

}  // namespace vokta
