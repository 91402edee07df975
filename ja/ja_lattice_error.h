// Why Japanese text could not be turned into romaji readings: the one error of the romaji
// module and of the Japanese text-to-readings functions. Each kind has one fixed text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/lattice.h"
#include "core/utf8.h"

namespace vokta {

// Which bound of a romaji expansion was crossed.
enum class RomajiLimitKind : std::uint8_t { InputCharacters = 0, RomajiPaths = 1, RomajiSymbols = 2 };

// "input characters", "expanded romaji paths", "expanded romaji symbols".
std::string_view limit_name(RomajiLimitKind kind);

enum class JaLatticeErrorKind {
  UnsupportedCharacter,
  MissingVariant,
  NoReadings,
  LatticeFailed,
  Payload,
  LimitExceeded
};

// Which members a kind uses is fixed by its constructor below.
struct JaLatticeError {
  JaLatticeErrorKind kind = JaLatticeErrorKind::NoReadings;
  Symbol character = 0;          // UnsupportedCharacter: as given, before any folding
  std::uint64_t char_index = 0;  // UnsupportedCharacter: in characters from the start of the text
  std::string text;              // MissingVariant: the kana unit; Payload: the index error's text
  LatticeError lattice{};        // LatticeFailed
  RomajiLimitKind limit_kind = RomajiLimitKind::InputCharacters;  // LimitExceeded
  std::uint64_t actual = 0;                                       // LimitExceeded
  std::uint64_t limit = 0;                                        // LimitExceeded

  using Kind = JaLatticeErrorKind;
  static JaLatticeError unsupported_character(Symbol character, std::uint64_t char_index);
  static JaLatticeError missing_variant(std::string unit);
  static JaLatticeError no_readings();
  static JaLatticeError lattice_failed(const LatticeError& error);
  static JaLatticeError payload(std::string text);
  static JaLatticeError limit_exceeded(RomajiLimitKind kind, std::uint64_t actual, std::uint64_t limit);

  friend bool operator==(const JaLatticeError&, const JaLatticeError&) = default;
};

// "unsupported character '漢' at char index 0", "missing romaji variant for kana unit \"ゐ\"",
// "romaji expansion exceeded input characters limit: 1025 > 1024", ...
std::string display(const JaLatticeError& e);

}  // namespace vokta
