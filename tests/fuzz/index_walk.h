// Harness tooling: a loaded reading index walked whole, so that every entry that loading
// let in is read back. The export must hold as many entries as the index claims, sorted
// and within the invariants of a loaded index; every surface must find its readings and a
// near miss only what the export holds; the checksums must be those of the canonical
// stream written out plainly here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "reading_index/fnv1a64.h"
#include "reading_index/reading_index_payload_entry.h"
#include "reading_index/sha256.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/payload_writer.h"

namespace vokta::fuzz {

// Entries past this many are looked up but not probed, and larger indexes are not
// rebuilt in other storages: a walk stays cheap however many keys an input packs.
inline constexpr std::size_t kProbedEntries = 512;
// An index of more entries (a few bytes of transducer can stand for millions) is not
// walked at all: it only has to have loaded within the payload bounds.
inline constexpr std::uint64_t kWalkedEntries = 100'000;

inline void append_record(std::string& out, char tag, std::string_view bytes) {
  out += tag;
  out += std::to_string(bytes.size());
  out += '\n';
  out += bytes;
  out += '\n';
}

// The canonical stream of `entries` in the given order: the header line, the view record
// when there is a view, then per entry its surface, its reading count and its readings.
inline std::string plain_canonical_stream(std::string_view header, std::optional<std::string_view> view,
                                          const std::vector<ReadingIndexPayloadEntry>& entries) {
  std::string out(header);
  if (view) append_record(out, 'V', *view);
  for (const auto& e : entries) {
    append_record(out, 'S', e.surface);
    out += 'R' + std::to_string(e.readings.size()) + '\n';
    for (const auto& r : e.readings) append_record(out, 'r', r);
  }
  return out;
}

inline std::string plain_fnv1a64(std::string_view bytes) {
  Fnv1a64 digest;
  digest.update(bytes);
  return digest.finish_hex();
}

inline std::vector<PayloadEntry> writer_entries(const std::vector<ReadingIndexPayloadEntry>& entries) {
  std::vector<PayloadEntry> out;
  out.reserve(entries.size());
  for (const auto& e : entries) out.push_back({e.surface, e.readings});
  return out;
}

template <class Readings>
bool same_readings(const Readings& got, const std::vector<std::string>& expected) {
  return got.size() == expected.size() && std::equal(got.begin(), got.end(), expected.begin());
}

// `exact(surface)`: the index's exact lookup, a Result of optional readings.
template <class Index, class Exact>
void walk_entries(const Index& index, const std::vector<ReadingIndexPayloadEntry>& entries, Exact exact) {
  check_equal(std::to_string(index.entry_count()), std::to_string(entries.size()),
              "the entry count is the number of entries the index holds");
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const auto& e = entries[k];
    check(k == 0 || entries[k - 1].surface < e.surface, "exported surfaces ascend");
    check(!e.surface.empty() && e.surface.size() <= 16384 && is_utf8(e.surface), "a surface within the limits");
    check(!e.readings.empty() && e.readings.size() <= 256, "1 to 256 readings");
    std::set<std::string_view> seen;
    for (const auto& r : e.readings) {
      check(!r.empty() && r.size() <= 16384 && is_utf8(r), "a reading within the limits");
      check(seen.insert(r).second, "readings unique within their surface");
    }
    auto found = exact(e.surface);
    check(found.ok() && found->has_value(), "every exported surface is found");
    check(same_readings(**found, e.readings), "a lookup gives the exported readings");
  }
  const auto expected_of = [&](const std::string& probe) -> const std::vector<std::string>* {
    const auto it = std::lower_bound(entries.begin(), entries.end(), probe,
                                     [](const ReadingIndexPayloadEntry& e, const std::string& s) { return e.surface < s; });
    return it != entries.end() && it->surface == probe ? &it->readings : nullptr;
  };
  const std::size_t probed = std::min(entries.size(), kProbedEntries);
  for (std::size_t k = 0; k < probed; ++k) {
    const std::string& s = entries[k].surface;
    for (const std::string& probe : {s.substr(0, s.size() - 1), s + '\0', s + '\xff', s + s.back()}) {
      auto found = exact(probe);
      check(found.ok(), "a lookup of a loaded index never fails");
      const auto* expected = expected_of(probe);
      check(found->has_value() == (expected != nullptr), "a near miss finds only what the export holds");
      if (expected) check(same_readings(**found, *expected), "a near miss gives that entry's readings");
    }
  }
  auto empty = exact("");
  check(empty.ok() && !empty->has_value(), "the empty surface is never found");
}

// The checksum under `algorithm` is `expected`.
template <class Index>
void check_checksum(const Index& index, std::string_view algorithm, const std::string& expected) {
  const auto got = index.artifact_payload_checksum_for_algorithm(algorithm);
  check(got.has_value(), "a known checksum algorithm gives a checksum");
  check_equal(expected, *got, "the checksum is that of the plain canonical stream");
}

}  // namespace vokta::fuzz
