// Test tooling for the Japanese readings: a small index from a payload record.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ja/unidic_reading_index.h"

namespace vokta {

using UnidicEntries = std::vector<UnidicReadingIndexPayloadEntry>;

inline UnidicReadingIndex unidic_index(UnidicEntries entries) {
  auto index = UnidicReadingIndex::from_artifact_payload(
      UnidicReadingIndexPayload{1, std::string(kUnidicPayloadType), std::move(entries)});
  if (!index) {
    ADD_FAILURE() << display(index.error());
    return *UnidicReadingIndex::from_artifact_payload(
        UnidicReadingIndexPayload{1, std::string(kUnidicPayloadType), {}});
  }
  return std::move(*index);
}

}  // namespace vokta
