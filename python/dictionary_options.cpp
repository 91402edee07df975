#include "python/dictionary_options.h"

#include "zh/zh_artifact_payload_error.h"

namespace vokta::py {

OptionOverrides option_overrides(const Args& args, std::size_t first) {
  return {args.count(first), args.count(first + 1), args.count(first + 2), args.flag(first + 3)};
}

DictionaryOptions merge_options(const DictionaryOptions& defaults, const OptionOverrides& given) {
  DictionaryOptions merged = defaults;
  if (given.max_readings_per_segment) merged.max_readings_per_segment = given.max_readings_per_segment;
  if (given.max_span_chars) merged.max_span_chars = *given.max_span_chars;
  if (given.max_paths) merged.max_paths = *given.max_paths;
  if (given.longest_only) merged.longest_match_only = *given.longest_only;
  return merged;
}

Outcome<DictionaryOptions> checked_zh_options(const DictionaryOptions& options) {
  // The reading search refuses the same options with the same text.
  if (const auto exceeded = first_exceeded_option_limit(options)) {
    return Err{value_error(
        display(ZhArtifactPayloadError::limit_exceeded(exceeded->option, exceeded->value, exceeded->limit)))};
  }
  return options;
}

Outcome<DictionaryOptions> dictionary_options(const DictionaryOptions& defaults, const OptionOverrides& given) {
  return checked_zh_options(merge_options(defaults, given));
}

}  // namespace vokta::py
