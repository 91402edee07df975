// The partial alignments of a query and a text compared as plain strings: the best span
// of `text` by normalized similarity, or by Levenshtein distance. Positions count
// characters; the search and its tie rules are those of partial_alignment.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/partial_alignment.h"
#include "core/refusal.h"
#include "core/result.h"

namespace vokta {

// Never refused but for a cutoff outside [0, 1], which every call with one reports.
Result<std::optional<Alignment<double>>, Refusal> string_partial_ratio_alignment(std::string_view query,
                                                                                  std::string_view text,
                                                                                  std::uint64_t max_span_chars,
                                                                                  std::optional<double> cutoff);

// Refused when the query and a span are too long to compare (the lattice cell limit).
Result<std::optional<Alignment<std::uint64_t>>, Refusal> string_partial_distance_alignment(
    std::string_view query, std::string_view text, std::uint64_t max_span_chars, std::optional<std::uint64_t> cutoff);

}  // namespace vokta
