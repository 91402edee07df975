/*
 * Builds quoted, escaped text for error messages. String input is decoded one symbol at a time,
 * and each symbol goes through the same escaping step that a single character uses, with only the
 * quote differing. Byte input skips both and is listed as decimal numbers.
 */
#include "core/debug_str.h"

#include <cstdio>

#include "core/unicode.h"

namespace vokta {
namespace {

// Decodes one scalar value of valid UTF-8 at `i` and advances past it. A truncated
// tail yields what is there rather than reading past the end.
Symbol decode_at(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
  // The mask drops the length bits of the lead byte: for e3 81 82 it is 0x0f, leaving 3, which the
  // two tail bytes extend to 0xc1 and then 0x3042.
  Symbol c = lead & (0x3f >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
  return c;
}

void append_escaped(std::string& out, Symbol c, char quote) {
  switch (c) {
    case '\\': out += "\\\\"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    case '\0': out += "\\0"; return;
    default: break;
  }
  if (c == static_cast<Symbol>(quote)) {
    out += '\\';
    out += quote;
  } else if (!is_printable(c) || is_grapheme_extend(c)) {
    // Sixteen bytes hold the longest result: eight hex digits, four framing characters and the
    // terminator.
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
    out.append(buf, static_cast<std::size_t>(n));
  } else {
    append_utf8(c, out);
  }
}

}  // namespace

void append_debug_str(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) append_escaped(out, decode_at(text, i), '"');
  out += '"';
}

std::string debug_str(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_debug_str(out, text);
  return out;
}

std::string debug_char(Symbol c) {
  std::string out = "'";
  append_escaped(out, c, '\'');
  out += '\'';
  return out;
}

std::string debug_bytes(std::span<const std::uint8_t> bytes) {
  std::string out = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(bytes[i]);
  }
  out += ']';
  return out;
}

}  // namespace vokta
