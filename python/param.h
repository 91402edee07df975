// The parameter tables of the module's callables. One table per callable drives the
// matching of arguments, their conversion, every TypeError text and the text signature,
// so each parameter's name is written once.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>

namespace vokta::py {

// What a parameter accepts and what it becomes:
//   Text            str (subclasses too)                      -> std::string (UTF-8 copy)
//   TextList        any sequence except str, items str        -> std::vector<std::string>
//   UnsignedCount   int / __index__ in 0..2^64-1              -> std::uint64_t
//   CombinedCutoff  int / __index__ in 0..2^63-1, not bool    -> std::uint64_t (checked last)
//   Fraction        float or anything float() takes           -> double
//   Flag            True / False / numpy bool                 -> bool
enum class Kind { Text, TextList, UnsignedCount, CombinedCutoff, Fraction, Flag };

enum class Placement { Positional, KeywordOnly };
inline constexpr Placement Positional = Placement::Positional;
inline constexpr Placement KeywordOnly = Placement::KeywordOnly;

// Optional: may be left out, and None means left out. Defaulted (a text): may be left
// out and then takes its default, but None is refused like any other value of the wrong kind.
enum class Presence { Required, Optional, Defaulted };
inline constexpr Presence Required = Presence::Required;
inline constexpr Presence Optional = Presence::Optional;
inline constexpr Presence Defaulted = Presence::Defaulted;

struct Param {
  const char* name;
  Kind kind;
  Placement placement = Positional;
  Presence presence = Required;
  // A Defaulted parameter's text, given to the callee when the argument is left out and
  // shown by the signature as a str literal; an Optional one shows None.
  const char* text_default = nullptr;
};

inline constexpr std::size_t kMaxParams = 8;
// At most this many text parameters, and as many list-of-texts parameters, per callable.
inline constexpr std::size_t kMaxTexts = 2;

// Position of a parameter in its table, resolved at compile time so a misspelt name
// does not build: args.text(param_index(kParams, "left")).
consteval std::size_t param_index(std::span<const Param> params, std::string_view name) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (std::string_view(params[i].name) == name) return i;
  }
  throw std::logic_error("no such parameter");
}

}  // namespace vokta::py
