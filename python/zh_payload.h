// A Chinese dictionary's immutable value, and the reading of a Chinese payload file by
// its format name, shared by load_payload and load_bundle.
#pragma once

#include <optional>
#include <string>

#include "python/call_error.h"
#include "reading_index/dictionary_options.h"
#include "zh/cedict_reading_index.h"

namespace vokta::py {

// Made whole by a load and never changed afterwards, so threads share it without locks.
struct ZhDictionaryValue {
  DictionaryOptions defaults;
  CedictReadingIndex index;
  std::optional<std::string> artifact_name;
  std::optional<std::string> source_name;
  std::optional<std::string> pinyin_view;
};

// The format name is matched byte for byte before the file is touched: "yaml",
// "yaml.surface-readings.v1", "indexed", "fst", "indexed-fst.surface-readings.v1".
Outcome<CedictReadingIndex> load_zh_payload(const std::string& path, const std::string& payload_format);

}  // namespace vokta::py
