// Japanese reading index by hand: load time and peak memory of the YAML (beside libyaml's
// bare events over the same file), the binary and the indexed payload, the map's memory
// beyond its text, lookups per second of both storages, and
// std::unordered_map<std::string, std::vector<std::string>> beside them, the map a user
// would build instead. bench/ja_index.sh prepares the payloads from UniDic's
// lexicon and runs every mode, each in its own process.
//   bench_ja_index yaml FILE | binary FILE | indexed FILE | overhead YAML_FILE
//                | lookup YAML_FILE INDEXED_FILE
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/index_bench.h"
#include "core/utf8.h"
#include "ja/unidic_reading_index.h"
#include "reading_index/payload_file.h"

namespace vokta {
namespace {

using namespace bench;
using Index = UnidicReadingIndex;
using PlainMap = std::unordered_map<std::string, std::vector<std::string>>;

template <class T>
T checked(Result<T, UnidicArtifactPayloadError> r) {
  if (!r) fail(display(r.error()));
  return std::move(*r);
}

Index load_yaml(const char* path) { return checked(Index::from_artifact_payload_path(path)); }
Index load_binary(const char* path) { return checked(Index::from_binary_artifact_payload_path(path)); }
Index load_indexed(const char* path) {
  return checked(Index::from_indexed_owned_bytes(checked(read_payload_file_bounded<UnidicArtifactPayloadError>(path))));
}

PlainMap plain_map_of(const Index& index) {
  PlainMap map;
  for (auto& e : index.artifact_payload().entries) map.emplace(std::move(e.surface), std::move(e.readings));
  return map;
}

// The plain map's heap beyond the text, for comparison with the map storage.
void report_plain_overhead(const char* path) {
  const Index index = load_yaml(path);
  std::size_t text_bytes = 0;
  const std::size_t heap_before = heap_in_use();
  const PlainMap map = plain_map_of(index);
  const std::size_t heap = heap_in_use() - heap_before;
  for (const auto& [surface, readings] : map) {
    text_bytes += surface.size();
    for (const auto& r : readings) text_bytes += r.size();
  }
  std::printf("std::unordered_map<string, vector<string>>: %.1f bytes per entry beyond the text\n",
              static_cast<double>(heap - text_bytes) / static_cast<double>(map.size()));
}

void report_checksums(const char* what, const Index& index) {
  for (const char* algorithm : {"sha256-canonical-v1", "fnv1a64-canonical-v1"}) {
    const auto start = Clock::now();
    const auto sum = index.artifact_payload_checksum_for_algorithm(algorithm);
    std::printf("%s %s: %.3f s (%s)\n", what, algorithm, seconds_since(start), sum->c_str());
  }
}

void report_all_lookups(const char* yaml_path, const char* indexed_path) {
  const Index map = load_yaml(yaml_path);
  const Index indexed = load_indexed(indexed_path);
  const PlainMap plain = plain_map_of(map);
  std::vector<std::string> surfaces;
  for (const auto& [surface, readings] : plain) surfaces.push_back(surface);
  const std::vector<std::string> probes = lookup_probes(surfaces);
  // Misses that fold: full-width forms of ASCII surfaces, and of the others with a
  // full-width letter appended.
  std::vector<std::string> wide;
  for (const std::string& s : surfaces) {
    std::string w;
    for (const char c : s) {
      if (c > 0x20 && c < 0x7F) {
        append_utf8(static_cast<Symbol>(static_cast<unsigned char>(c)) + 0xFEE0, w);
      } else {
        w += c;
      }
    }
    wide.push_back(w == s ? s + "Ａ" : w);
  }

  std::vector<std::string_view> out;
  std::string folded;
  const double plain_rate = report_lookups("std::unordered_map", probes, [&](const std::string& p) {
    const auto it = plain.find(p);
    if (it == plain.end()) return false;
    out.assign(it->second.begin(), it->second.end());
    return true;
  });
  for (const auto& [what, index] : {std::pair<const char*, const Index*>{"map storage", &map}, {"indexed", &indexed}}) {
    const std::string exact = std::string(what) + " try_readings_exact_into";
    const double rate = report_lookups(exact.c_str(), probes, [&, index = index](const std::string& p) {
      return index->try_readings_exact_into(p, out).value();
    });
    std::printf("  %.2fx std::unordered_map\n", rate / plain_rate);
    const std::string retry = std::string(what) + " try_readings_into, misses that fold";
    report_lookups(retry.c_str(), wide, [&, index = index](const std::string& p) {
      return index->try_readings_into(p, out, folded).value();
    });
  }
  report_checksums("map storage", map);
  report_checksums("indexed", indexed);
}

int run(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "yaml") {
    report_yaml_load(argv[2], load_yaml);
  } else if (mode == "binary") {
    report_load("binary", argv[2], load_binary);
  } else if (mode == "indexed") {
    report_load("indexed", argv[2], load_indexed);
  } else if (mode == "overhead") {
    report_overhead(argv[2], kUnidicYamlPayloadFormat, load_yaml);
  } else if (mode == "plain-overhead") {
    report_plain_overhead(argv[2]);
  } else if (mode == "lookup" && argc > 3) {
    report_all_lookups(argv[2], argv[3]);
  } else {
    fail("usage: bench_ja_index yaml FILE | binary FILE | indexed FILE | overhead YAML_FILE | plain-overhead YAML_FILE"
         " | lookup YAML_FILE INDEXED_FILE");
  }
  return 0;
}

}  // namespace
}  // namespace vokta

int main(int argc, char** argv) { return vokta::run(argc, argv); }
