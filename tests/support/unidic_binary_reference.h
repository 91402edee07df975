// Test tooling: the Japanese binary payload read plainly, each field from the bytes held
// whole in turn, as the format describes it, for checking the streaming reader.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/debug_str.h"
#include "core/result.h"
#include "core/utf8.h"
#include "ja/unidic_reading_index_payload.h"

namespace vokta {

// The entries as a payload record (for the record's own checks), or the refusal's text.
inline Result<UnidicReadingIndexPayload, std::string> plain_unidic_binary_payload(const std::string& bytes) {
  // Bytes consumed so far. It never passes bytes.size(), because take checks what is left before
  // it advances.
  std::size_t pos = 0;
  std::string error;
  // Compares n with the bytes left rather than pos + n with the size, so a large n cannot overflow
  // the sum. On failure pos and out stay as they were and error holds the message.
  auto take = [&](std::size_t n, const char* label, std::string& out) {
    if (bytes.size() - pos < n) {
      error = std::string("truncated UniDic binary artifact while reading ") + label;
      return false;
    }
    out = bytes.substr(pos, n);
    pos += n;
    return true;
  };
  // Little-endian: the bytes 01 02 00 00 give 1 + 2 * 256 = 513. The cast to uint8_t keeps a byte
  // of 0x80 or more from being sign-extended over the higher bits.
  auto number = [&](unsigned width, const char* label, std::uint64_t& v) {
    std::string b;
    if (!take(width, label, b)) return false;
    v = 0;
    for (unsigned i = 0; i < width; ++i) v |= std::uint64_t{static_cast<std::uint8_t>(b[i])} << (8 * i);
    return true;
  };
  // The limit is checked before the bytes are taken, so a length of 16385 is reported as over the
  // limit even when the input is also truncated; 16384 still passes. UTF-8 is checked last, on the
  // whole string.
  auto string = [&](const char* label, std::string& out) {
    std::uint64_t len = 0;
    if (!number(4, label, len)) return false;
    if (len > 16384) {
      error = "UniDic artifact " + std::string(label) + " length/count " + std::to_string(len) + " exceeds limit 16384";
      return false;
    }
    if (!take(len, label, out)) return false;
    if (auto bad = validate_utf8(out)) {
      error = "invalid UTF-8 in UniDic binary artifact " + std::string(label) + ": " + display(*bad);
      return false;
    }
    return true;
  };
  std::string magic;
  std::uint64_t version = 0, reserved = 0, count = 0;
  // Header fields are checked one at a time in stored order, so the first bad one decides the
  // error text.
  if (!take(8, "magic", magic)) return Err{error};
  if (magic != "VOKTAU01") {
    return Err{"invalid UniDic binary artifact magic " + debug_bytes(std::vector<std::uint8_t>(magic.begin(), magic.end()))};
  }
  if (!number(4, "version", version)) return Err{error};
  if (version != 1) return Err{"unsupported UniDic binary artifact version " + std::to_string(version)};
  if (!number(4, "reserved", reserved)) return Err{error};
  if (reserved != 0) return Err{"UniDic binary artifact reserved header field is " + std::to_string(reserved)};
  if (!number(8, "entry_count", count)) return Err{error};
  if (count > 3'000'000) {
    return Err{"UniDic artifact entry_count length/count " + std::to_string(count) + " exceeds limit 3000000"};
  }
  UnidicReadingIndexPayload payload{1, "vokta.unidic.reading-index.surface-readings", {}};
  for (std::uint64_t i = 0; i < count; ++i) {
    UnidicReadingIndexPayloadEntry e;
    std::uint64_t n = 0;
    // The || stops at the first failure, so error still holds that field's message.
    if (!string("surface", e.surface) || !number(4, "reading_count", n)) return Err{error};
    // Checked before the resize, so a false count cannot make it allocate more than 256 strings.
    if (n > 256) return Err{"UniDic artifact reading_count length/count " + std::to_string(n) + " exceeds limit 256"};
    e.readings.resize(n);
    for (auto& r : e.readings) {
      if (!string("reading", r)) return Err{error};
    }
    payload.entries.push_back(std::move(e));
  }
  return payload;
}

}  // namespace vokta
