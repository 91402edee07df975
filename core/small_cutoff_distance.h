// Bounded Levenshtein and restricted Damerau distances for a cutoff k that is small
// against the lengths, in time that grows with k and with how far the two sides agree,
// not with their length. k <= 3: the few edit scripts that k allows are tried from the
// front, each given up at its (k+1)-th mismatch. Larger k: the diagonal band of the
// dynamic program in one machine word, its match masks built as the band reaches the
// pattern's symbols, stopped as soon as the diagonal of the last cell exceeds k.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/symbol_cursor.h"
#include "core/utf8.h"

namespace vokta {

// Whether the functions below take the cutoff k for sides of m and n symbols whose
// lengths differ by at most k: k <= 3, or k below the longer length with a band that
// fits one machine word.
bool small_cutoff_applies(std::uint64_t k, std::size_t m, std::size_t n);

// Both sides non-empty, their lengths differing by at most k, and small_cutoff_applies.
// The distance when it is at most k, else nothing.
std::optional<std::uint64_t> small_cutoff_levenshtein(std::span<const Symbol> a, std::span<const Symbol> b,
                                                      std::uint64_t k);
std::optional<std::uint64_t> small_cutoff_levenshtein(const Utf8Symbols& a, const Utf8Symbols& b, std::uint64_t k);
std::optional<std::uint64_t> small_cutoff_damerau(std::span<const Symbol> a, std::span<const Symbol> b,
                                                  std::uint64_t k);
std::optional<std::uint64_t> small_cutoff_damerau(const Utf8Symbols& a, const Utf8Symbols& b, std::uint64_t k);

}  // namespace vokta
