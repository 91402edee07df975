// The transducer section: FstMap::open of any bytes; of a map that opens, the stream and
// the exact lookup checked against each other: keys ascend, every streamed key gets its
// value, a near miss gets what the stream says, and a stream that ends has given len()
// keys.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "reading_index/fst_map.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// A crafted section can hold exponentially many keys, and long ones; past this many, or
// this many bytes of them, the walk stops checking, as a reader with a bound of its own
// would.
constexpr std::size_t kStreamedKeys = 100'000;
constexpr std::size_t kStreamedBytes = 1 << 20;
constexpr std::size_t kProbedKeys = 2'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vokta;
  auto map = FstMap::open(std::vector<std::uint8_t>(data, data + size));
  if (!map) return 0;
  std::vector<std::pair<std::string, std::uint64_t>> streamed;  // ascending, as checked
  std::size_t streamed_bytes = 0;
  bool ended = false;
  FstStream stream = map->stream();
  while (streamed.size() < kStreamedKeys && streamed_bytes < kStreamedBytes) {
    auto entry = stream.next();
    if (!entry) break;  // more keys than the footer declares
    if (!*entry) {
      ended = true;
      break;
    }
    std::string key((*entry)->key);
    fuzz::check(streamed.empty() || streamed.back().first < key, "streamed keys ascend, each before its extensions");
    fuzz::check(map->get(key) == (*entry)->value, "a streamed key gets its streamed value");
    streamed_bytes += key.size();
    streamed.emplace_back(std::move(key), (*entry)->value);
  }
  if (ended) {
    fuzz::check_equal(std::to_string(map->len()), std::to_string(streamed.size()),
                      "a stream that ends has given the footer's key count");
    auto after = stream.next();
    fuzz::check(!after || !*after, "an ended stream stays ended");
  }
  const auto expected = [&](const std::string& key) -> std::optional<std::uint64_t> {
    const auto it = std::lower_bound(streamed.begin(), streamed.end(), key,
                                     [](const auto& entry, const std::string& k) { return entry.first < k; });
    if (it != streamed.end() && it->first == key) return it->second;
    // Beyond the keys streamed, nothing is known.
    if (!ended && (streamed.empty() || key > streamed.back().first)) return map->get(key);
    return std::nullopt;
  };
  std::size_t probed = 0;
  for (const auto& [key, value] : streamed) {
    if (++probed > kProbedKeys) break;
    std::vector<std::string> probes = {key + '\0', key + '\xff', key + 'a'};
    if (!key.empty()) {
      probes.push_back(key.substr(0, key.size() - 1));
      std::string next = key;
      next.back() = static_cast<char>(next.back() + 1);
      probes.push_back(next);
    }
    for (const std::string& probe : probes) {
      fuzz::check(map->get(probe) == expected(probe), "a near miss gets what the stream holds");
    }
  }
  // The input itself as a key: mostly absent, sometimes a path through the map.
  const std::string whole(fuzz::as_text(data, std::min<std::size_t>(size, 64)));
  fuzz::check(map->get(whole) == expected(whole), "any key gets what the stream holds");
  return 0;
}
