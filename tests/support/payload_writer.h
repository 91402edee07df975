// Test tooling: writes reading-index payloads (indexed, Japanese binary and YAML) from a
// list of entries, so tests can load real files. The module itself never writes payloads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vokta {

struct PayloadEntry {
  std::string surface;  // bytes, not necessarily UTF-8 (for tests of the readers)
  std::vector<std::string> readings;
};

enum class IndexedLanguage { Chinese, Japanese };

struct IndexedOptions {
  IndexedLanguage language = IndexedLanguage::Chinese;
  std::uint64_t fst_version = 3;
  // Chinese: the pinyin view word (0 "no-tone", 1 "tone3"); Japanese: the reserved word.
  std::uint32_t header_word = 1;
  // Entries with equal reading lists point at one record.
  bool share_records = false;
};

// "VOKTAZ01" or "VOKTAI01": header, transducer section (surface to record offset) and
// readings section. Entries may come in any order; a repeated surface throws
// std::invalid_argument, since a transducer holds each key once.
std::vector<std::uint8_t> write_indexed_payload(std::vector<PayloadEntry> entries, const IndexedOptions& options);

// An indexed payload claiming `count` entries in both places that hold the count, its
// header and its transducer's footer, as a payload that lies about its size would.
std::vector<std::uint8_t> with_indexed_entry_count(std::vector<std::uint8_t> payload, std::uint64_t count);

// "VOKTAU01": the Japanese binary payload, entries in the given order, strings as given
// (any bytes, any length that fits 32 bits).
std::vector<std::uint8_t> write_binary_payload(std::span<const PayloadEntry> entries);

// The YAML payload, entries in the given order. `pinyin_view` is written as given
// (Chinese); none writes the Japanese form, which has no view. Throws
// std::invalid_argument for text that is not UTF-8 (YAML cannot carry it).
std::string write_yaml_payload(std::span<const PayloadEntry> entries, std::optional<std::string_view> pinyin_view);

// `text` as a YAML double-quoted scalar.
std::string yaml_quote(std::string_view text);

}  // namespace vokta
