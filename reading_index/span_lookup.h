// A language's dictionary lookup as the reading-path search calls it. The language gives
// `lookup(surface, found) -> Result<bool, Error>`: whether the surface is one, with its
// readings put in `found` (what it held is dropped), or the error that ends the search.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"
#include "reading_index/reading_path_search.h"

namespace vokta {

// The lookup appends the readings to the search's own list; an error is kept in `error`.
template <class Error, class Lookup>
SpanReadingsFn span_lookup(Lookup lookup, std::optional<Error>& error) {
  return [lookup = std::move(lookup), &error, found = std::vector<std::string_view>()](
             std::string_view surface, std::vector<std::string_view>& readings) mutable {
    Result<bool, Error> hit = lookup(surface, found);
    if (!hit) {
      error = std::move(hit).error();
      return SpanLookup::Failed;
    }
    if (!*hit) return SpanLookup::Absent;
    readings.insert(readings.end(), found.begin(), found.end());
    return SpanLookup::Found;
  };
}

}  // namespace vokta
