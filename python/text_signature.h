// The text signature of a callable, rendered at compile time from its name and its
// parameter table into the documentation string the interpreter reads it from:
// "name($self, a, b=None, *, c=None)\n--\n\n". A keyword-only parameter follows the "*",
// an Optional one shows "=None" and a Defaulted one its default text in double quotes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>

#include "python/param.h"

namespace vokta::py {

// A callable's name as a template argument: pair_function<"distance", ...>.
template <std::size_t N>
struct CallableName {
  char text[N];
  consteval CallableName(const char (&name)[N]) { std::copy_n(name, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// A method's signature starts with its instance, "$self", which the interpreter drops.
enum class Receiver { None, Self };

namespace detail {

// Writes the signature to `out`, or only measures it when `out` is null; its length.
// A table the interpreter could not read as a signature does not build.
constexpr std::size_t render_text_signature(std::string_view name, std::span<const Param> params, Receiver receiver,
                                            char* out) {
  std::size_t length = 0;
  auto put = [&](std::string_view s) {
    if (out) std::copy(s.begin(), s.end(), out + length);
    length += s.size();
  };
  bool first = true;
  auto item = [&](std::string_view s) {
    if (!first) put(", ");
    first = false;
    put(s);
  };
  put(name);
  put("(");
  if (receiver == Receiver::Self) item("$self");
  bool keyword_only = false;
  bool positional_default = false;
  for (const Param& p : params) {
    if (p.placement == KeywordOnly && !keyword_only) {
      item("*");
      keyword_only = true;
    }
    if (p.placement == Positional) {
      if (keyword_only) throw std::logic_error("a positional parameter after the keyword-only ones");
      if (positional_default && p.presence == Required) throw std::logic_error("a required parameter after a default");
      positional_default = positional_default || p.presence != Required;
    }
    item(p.name);
    if (p.presence == Optional) put("=None");
    if (p.presence == Defaulted) {
      if (p.kind != Kind::Text || !p.text_default) throw std::logic_error("a Defaulted parameter without a text");
      const std::string_view text = p.text_default;
      if (text.find_first_of("\\\"") != std::string_view::npos) throw std::logic_error("a default to escape");
      put("=\"");
      put(text);
      put("\"");
    }
  }
  put(")\n--\n\n");
  return length;
}

}  // namespace detail

// The documentation string of callable `Name` with the parameters `Params`, NUL-ended.
template <CallableName Name, const auto& Params, Receiver R>
inline constexpr auto kTextSignature = [] {
  constexpr std::size_t length = detail::render_text_signature(Name.view(), Params, R, nullptr);
  std::array<char, length + 1> out{};
  detail::render_text_signature(Name.view(), Params, R, out.data());
  return out;
}();

}  // namespace vokta::py
