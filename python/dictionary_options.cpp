/*
 * Reads four consecutive call arguments into optional overrides and lays those that were given
 * over a copy of the defaults.
 */
#include "python/dictionary_options.h"

namespace vokta::py {

OptionOverrides option_overrides(const Args& args, std::size_t first) {
  return {args.count(first), args.count(first + 1), args.count(first + 2), args.flag(first + 3)};
}

DictionaryOptions merge_options(const DictionaryOptions& defaults, const OptionOverrides& given) {
  DictionaryOptions merged = defaults;
  if (given.max_readings_per_segment) merged.max_readings_per_segment = given.max_readings_per_segment;
  if (given.max_span_chars) merged.max_span_chars = *given.max_span_chars;
  if (given.max_paths) merged.max_paths = *given.max_paths;
  // The test is for presence, not truth: a given false still replaces a stored true.
  if (given.longest_only) merged.longest_match_only = *given.longest_only;
  return merged;
}

}  // namespace vokta::py
