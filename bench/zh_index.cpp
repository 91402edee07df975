// Chinese reading index by hand: load times of the YAML (beside libyaml's bare events over
// the same file) and the indexed payload, peak memory of a YAML load, the map's memory
// beyond its text, and lookups per second.
// Each mode runs in its own process so that peak memory belongs to that mode alone;
// bench/zh_index.sh prepares the payloads and runs every mode.
//   bench_zh_index yaml FILE | indexed FILE | overhead FILE | lookup YAML_FILE INDEXED_FILE
#include <cstdio>
#include <string>
#include <vector>

#include "bench/index_bench.h"
#include "reading_index/payload_file.h"
#include "zh/cedict_reading_index.h"

namespace vokta {
namespace {

using namespace bench;

CedictReadingIndex load_yaml(const char* path) {
  auto index = CedictReadingIndex::from_artifact_payload_path(path);
  if (!index) fail(display(index.error()));
  return std::move(*index);
}

CedictReadingIndex load_indexed(const char* path) {
  auto bytes = read_payload_file_bounded<ZhArtifactPayloadError>(path);
  if (!bytes) fail(display(bytes.error()));
  auto index = CedictReadingIndex::from_indexed_owned_bytes(std::move(*bytes));
  if (!index) fail(display(index.error()));
  return std::move(*index);
}

std::vector<std::string> surfaces_of(const CedictReadingIndex& index) {
  std::vector<std::string> out;
  for (auto& e : index.artifact_payload().entries) out.push_back(std::move(e.surface));
  return out;
}

void report_index_lookups(const char* what, const CedictReadingIndex& index, const std::vector<std::string>& surfaces) {
  std::vector<std::string_view> readings;
  report_lookups(what, lookup_probes(surfaces),
                 [&](const std::string& p) { return index.try_readings_into(p, readings).value(); });
}

void report_checksum(const char* what, const CedictReadingIndex& index) {
  const auto start = Clock::now();
  const auto sum = index.artifact_payload_checksum_for_algorithm("sha256-canonical-v1");
  std::printf("%s checksum: %.3f s (%s)\n", what, seconds_since(start), sum->c_str());
}

int run(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "yaml") {
    report_yaml_load(argv[2], load_yaml);
  } else if (mode == "indexed") {
    report_load("indexed", argv[2], load_indexed);
  } else if (mode == "overhead") {
    report_overhead(argv[2], kZhYamlPayloadFormat, load_yaml);
  } else if (mode == "lookup" && argc > 3) {
    const CedictReadingIndex map = load_yaml(argv[2]);
    const CedictReadingIndex indexed = load_indexed(argv[3]);
    const std::vector<std::string> surfaces = surfaces_of(map);
    report_index_lookups("map", map, surfaces);
    report_index_lookups("indexed", indexed, surfaces);
    report_checksum("map", map);
    report_checksum("indexed", indexed);
  } else {
    fail("usage: bench_zh_index yaml FILE | indexed FILE | overhead FILE | lookup YAML_FILE INDEXED_FILE");
  }
  return 0;
}

}  // namespace
}  // namespace vokta

int main(int argc, char** argv) { return vokta::run(argc, argv); }
