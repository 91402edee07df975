// The query options of the reading-path searches of both languages, and their limits.
// Zero passes every check; the defaults belong to the dictionary objects.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vokta {

struct DictionaryOptions {
  std::uint64_t max_span_chars = 0;                       // longest dictionary span tried, in characters
  std::uint64_t max_paths = 0;                            // most distinct readings kept per text position
  bool longest_match_only = false;                        // only the longest dictionary span at each position
  std::optional<std::uint64_t> max_readings_per_segment;  // all readings when absent

  friend bool operator==(const DictionaryOptions&, const DictionaryOptions&) = default;
};

inline constexpr std::uint64_t kMaxSpanCharsLimit = 256;
inline constexpr std::uint64_t kMaxPathsLimit = 16384;
inline constexpr std::uint64_t kMaxReadingsPerSegmentLimit = 256;

// An option above its limit, named as the option is.
struct ExceededOptionLimit {
  std::string_view option;
  std::uint64_t value = 0;
  std::uint64_t limit = 0;
};

// The first violated limit, in the order max_span_chars, max_paths, max_readings_per_segment.
std::optional<ExceededOptionLimit> first_exceeded_option_limit(const DictionaryOptions& options);

// The same as a language's payload-limit error naming the option:
// "<language> artifact max_paths length/count 20000 exceeds limit 16384".
template <class Error>
std::optional<Error> option_limit_error(const DictionaryOptions& options) {
  const auto exceeded = first_exceeded_option_limit(options);
  if (!exceeded) return std::nullopt;
  return Error::limit_exceeded(exceeded->option, exceeded->value, exceeded->limit);
}

}  // namespace vokta
