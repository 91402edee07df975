#include "zh/pinyin.h"

#include "core/unicode.h"
#include "reading_index/typed_punctuation.h"

namespace vokta {

namespace {

constexpr Symbol kUmlautU = 0x00FC;

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_tone_digit(char c) { return c >= '1' && c <= '5'; }

}  // namespace

std::string normalize_artifact_reading(std::string_view reading, bool tone_digits) {
  const std::string lowered = to_lowercase(reading);
  std::string out;
  out.reserve(lowered.size());
  // "u:" never overlaps itself, so joining each ":" to the "u" just written replaces
  // every occurrence left to right; white space goes only after that, so "u :" stays.
  bool last_was_u = false;
  for (Symbol c : to_symbols(lowered)) {
    const bool joins = last_was_u && c == ':';
    last_was_u = false;
    if (joins) {
      out.back() = 'v';
    } else if (c == kUmlautU) {
      out.push_back('v');
    } else if (is_white_space(c)) {
      // A removed blank still separates "u" from ":".
    } else {
      append_utf8(c, out);
      last_was_u = c == 'u';
    }
  }
  return tone_digits ? out : strip_no_tone_digits(out);
}

std::string strip_no_tone_digits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // ASCII bytes never occur inside a multi-byte character, so the last byte written
  // tells whether the last character written is an ASCII letter. A dropped digit
  // leaves that letter last, which drops the rest of its run too.
  for (char c : text) {
    if (is_tone_digit(c) && !out.empty() && is_ascii_letter(out.back())) continue;
    out.push_back(c);
  }
  return out;
}

bool is_direct_pinyin_char(Symbol c) { return c < 0x80 || is_white_space(c) || is_typed_punctuation(c); }

bool can_build_direct_pinyin_input(std::string_view text) {
  if (text.empty()) return false;
  for (Symbol c : to_symbols(text)) {
    if (!is_direct_pinyin_char(c)) return false;
  }
  return true;
}

DirectPinyinStep append_direct_pinyin_char(Symbol c, std::string& out, std::size_t begin) {
  if (is_white_space(c)) return DirectPinyinStep::Removed;
  // Only an ASCII "u" ends in the byte 'u'; a joined one has already become 'v'.
  if (c == ':' && out.size() > begin && out.back() == 'u') {
    out.back() = 'v';
    return DirectPinyinStep::JoinedWithU;
  }
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  append_utf8(c, out);
  return DirectPinyinStep::Appended;
}

std::string normalize_direct_pinyin_input(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (Symbol c : to_symbols(text)) append_direct_pinyin_char(c, out, 0);
  return out;
}

}  // namespace vokta
