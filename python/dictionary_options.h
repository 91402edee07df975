// The per-call query options of a dictionary method: the keyword options that were
// given replace the object's stored defaults, and the merged record must lie inside
// the option limits before any reading is looked up.
#pragma once

#include <cstdint>
#include <optional>

#include "python/binding.h"
#include "python/call_error.h"
#include "reading_index/dictionary_options.h"

namespace vokta::py {

// The defaults of a dictionary made from a payload alone.
inline constexpr DictionaryOptions kPayloadDefaults{
    .max_span_chars = 8, .max_paths = 1024, .longest_match_only = false, .max_readings_per_segment = std::nullopt};

// The four keyword options of a call; absent (or None) keeps the stored value.
struct OptionOverrides {
  std::optional<std::uint64_t> max_readings_per_segment;
  std::optional<std::uint64_t> max_span_chars;
  std::optional<std::uint64_t> max_paths;
  std::optional<bool> longest_only;
};

// The overrides from four consecutive parameters starting at `first`, in the order
// max_readings_per_segment, max_span_chars (or reading_max_span_chars), max_paths,
// longest_only.
OptionOverrides option_overrides(const Args& args, std::size_t first);

DictionaryOptions merge_options(const DictionaryOptions& defaults, const OptionOverrides& given);

// The merge followed by the check, what every metric method does first: the first option
// over its limit is refused with the language's payload-limit text, `Error`'s
// ("zh artifact {} length/count {} exceeds limit {}"), as the reading search refuses it.
template <class Error>
Outcome<DictionaryOptions> dictionary_options(const DictionaryOptions& defaults, const OptionOverrides& given) {
  const DictionaryOptions merged = merge_options(defaults, given);
  if (auto exceeded = option_limit_error<Error>(merged)) return Err{value_error(display(*exceeded))};
  return merged;
}

}  // namespace vokta::py
