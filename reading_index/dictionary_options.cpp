/*
 * Compares query options with their fixed limits and reports only the first one exceeded, even
 * when several are.
 */
#include "reading_index/dictionary_options.h"

namespace vokta {

std::optional<ExceededOptionLimit> first_exceeded_option_limit(const DictionaryOptions& options) {
  if (options.max_span_chars > kMaxSpanCharsLimit) {
    return ExceededOptionLimit{"max_span_chars", options.max_span_chars, kMaxSpanCharsLimit};
  }
  if (options.max_paths > kMaxPathsLimit) return ExceededOptionLimit{"max_paths", options.max_paths, kMaxPathsLimit};
  // An absent value passes, and so does exactly 256, since limits are inclusive; 257 is reported.
  if (options.max_readings_per_segment && *options.max_readings_per_segment > kMaxReadingsPerSegmentLimit) {
    return ExceededOptionLimit{"max_readings_per_segment", *options.max_readings_per_segment,
                               kMaxReadingsPerSegmentLimit};
  }
  return std::nullopt;
}

}  // namespace vokta
