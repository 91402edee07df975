/*
 * Writes surfaces and their readings as test payloads in an indexed, a flat binary and a YAML
 * form. The indexed form sorts the entries, joins their encoded readings into one block and stores
 * each surface in a transducer with the offset of its record in that block.
 * with_indexed_entry_count() patches such a payload at fixed positions, so it has to change along
 * with the header that write_indexed_payload() lays out.
 */
#include "tests/support/payload_writer.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "core/utf8.h"
#include "tests/support/fst_builder.h"

namespace vokta {
namespace {

void push_bytes(std::vector<std::uint8_t>& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }

// A count, then each reading after its length: {"a"} takes 4 + 4 + 1 = 9 bytes, and an empty list
// gives four zero bytes.
std::string readings_record(const std::vector<std::string>& readings) {
  std::vector<std::uint8_t> r;
  push_le(r, readings.size(), 4);
  for (const auto& reading : readings) {
    push_le(r, reading.size(), 4);
    push_bytes(r, reading);
  }
  return std::string(r.begin(), r.end());
}

// YAML's printable characters, less the ones libyaml reads as line breaks or a byte order mark.
bool yaml_plain_char(Symbol c) {
  if (c == '\t') return true;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  if (c == 0x2028 || c == 0x2029 || c == 0xFEFF || c == 0xFFFE || c == 0xFFFF) return false;
  return true;
}

}  // namespace

std::vector<std::uint8_t> write_indexed_payload(std::vector<PayloadEntry> entries, const IndexedOptions& options) {
  // A repeated surface throws below, so the order among equal surfaces never shows.
  std::sort(entries.begin(), entries.end(),
            [](const PayloadEntry& a, const PayloadEntry& b) { return a.surface < b.surface; });
  std::vector<std::uint8_t> readings;
  std::map<std::string, std::uint64_t> shared;  // record bytes to offset
  std::vector<std::pair<std::string, std::uint64_t>> keys;
  for (const auto& e : entries) {
    // Sorting has put equal surfaces side by side, so a look at the last key is enough to find a
    // repeat.
    if (!keys.empty() && keys.back().first == e.surface) {
      throw std::invalid_argument("repeated surface in an indexed payload");
    }
    const std::string record = readings_record(e.readings);
    std::uint64_t offset = readings.size();
    if (options.share_records) {
      // emplace() keeps the first offset of a record already known, so two entries with the
      // readings {"a"} both get 0; without sharing the second gets 9.
      const auto [it, fresh] = shared.emplace(record, offset);
      offset = it->second;
      if (fresh) push_bytes(readings, record);
    } else {
      push_bytes(readings, record);
    }
    keys.emplace_back(e.surface, offset);
  }
  const std::vector<std::uint8_t> fst = build_fst(keys, options.fst_version);
  std::vector<std::uint8_t> out;
  push_bytes(out, options.language == IndexedLanguage::Chinese ? "VOKTAZ01" : "VOKTAI01");
  push_le(out, 1, 4);
  push_le(out, options.header_word, 4);
  push_le(out, entries.size(), 8);
  push_le(out, fst.size(), 8);
  push_le(out, readings.size(), 8);
  out.insert(out.end(), fst.begin(), fst.end());
  out.insert(out.end(), readings.begin(), readings.end());
  return out;
}

// The count stands in the header and again in the footer of the transducer section, and both are
// set so that they agree. at() throws std::out_of_range when a position lies past the end of the
// payload.
std::vector<std::uint8_t> with_indexed_entry_count(std::vector<std::uint8_t> payload, std::uint64_t count) {
  auto put = [&](std::size_t pos) {
    for (unsigned i = 0; i < 8; ++i) payload.at(pos + i) = static_cast<std::uint8_t>(count >> (8 * i));
  };
  auto get = [&](std::size_t pos) {
    std::uint64_t v = 0;
    for (unsigned i = 8; i-- > 0;) v = v << 8 | payload.at(pos + i);
    return v;
  };
  const std::uint64_t fst_len = get(24);
  // The section starts with its version, and version 3 has a 4-byte checksum after the key count
  // and the root address. In a version-3 section of 44 bytes the count is at 40 + 44 - 20 = 64.
  const std::uint64_t footer_from_end = get(40) == 3 ? 20 : 16;
  put(16);
  put(40 + fst_len - footer_from_end);
  return payload;
}

// Entries keep the order given, and repeated surfaces are written as they come.
std::vector<std::uint8_t> write_binary_payload(std::span<const PayloadEntry> entries) {
  std::vector<std::uint8_t> out;
  push_bytes(out, "VOKTAU01");
  push_le(out, 1, 4);
  push_le(out, 0, 4);
  push_le(out, entries.size(), 8);
  for (const auto& e : entries) {
    push_le(out, e.surface.size(), 4);
    push_bytes(out, e.surface);
    push_le(out, e.readings.size(), 4);
    for (const auto& r : e.readings) {
      push_le(out, r.size(), 4);
      push_bytes(out, r);
    }
  }
  return out;
}

std::string yaml_quote(std::string_view text) {
  if (validate_utf8(text)) throw std::invalid_argument("YAML text must be UTF-8");
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const Symbol c : to_symbols(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (yaml_plain_char(c)) {
      append_utf8(c, out);
    } else {
      const int digits = c < 0x100 ? 2 : 4;
      out += c < 0x100 ? "\\x" : "\\u";
      for (int i = digits - 1; i >= 0; --i) out += kHex[(c >> (4 * i)) & 0xF];
    }
  }
  out += '"';
  return out;
}

std::string write_yaml_payload(std::span<const PayloadEntry> entries, std::optional<std::string_view> pinyin_view) {
  std::string out = "schema_version: 1\npayload_type: ";
  out += yaml_quote(pinyin_view ? "vokta.zh.reading-index.surface-readings"
                                : "vokta.unidic.reading-index.surface-readings");
  out += '\n';
  if (pinyin_view) out += "pinyin_view: " + yaml_quote(*pinyin_view) + '\n';
  // A bare "entries:" with nothing below it is null in YAML, so an empty payload spells out the
  // empty list.
  out += entries.empty() ? "entries: []\n" : "entries:\n";
  for (const auto& e : entries) {
    out += "- surface: " + yaml_quote(e.surface) + "\n  readings: [";
    for (std::size_t i = 0; i < e.readings.size(); ++i) {
      if (i) out += ", ";
      out += yaml_quote(e.readings[i]);
    }
    out += "]\n";
  }
  return out;
}

}  // namespace vokta
