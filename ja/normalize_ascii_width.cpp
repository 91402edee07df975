#include "ja/normalize_ascii_width.h"

#include <cstring>

namespace vokta {
namespace {

// The folded byte of the three bytes at `p`, or 0 when they are not a folded character.
// U+FF01..U+FF3F are EF BC 81..BF, U+FF40..U+FF5E are EF BD 80..9E, U+3000 is E3 80 80.
char folded_at(const unsigned char* p, std::size_t left) {
  if (left < 3) return 0;
  if (p[0] == 0xEF) {
    if (p[1] == 0xBC && p[2] >= 0x81 && p[2] <= 0xBF) return static_cast<char>(p[2] - 0x81 + 0x21);
    if (p[1] == 0xBD && p[2] >= 0x80 && p[2] <= 0x9E) return static_cast<char>(p[2] - 0x80 + 0x60);
    return 0;
  }
  if (p[0] == 0xE3 && p[1] == 0x80 && p[2] == 0x80) return ' ';
  return 0;
}

}  // namespace

bool normalize_ascii_width_into(std::string_view text, std::string& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i < n; ++i) {
    if ((bytes[i] == 0xEF || bytes[i] == 0xE3) && folded_at(bytes + i, n - i)) break;
  }
  if (i == n) return false;
  out.assign(text.substr(0, i));
  while (i < n) {
    if (const char c = folded_at(bytes + i, n - i)) {
      out += c;
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return true;
}

std::optional<std::string> normalize_ascii_width(std::string_view text) {
  std::string out;
  if (!normalize_ascii_width_into(text, out)) return std::nullopt;
  return out;
}

}  // namespace vokta
