// Chinese reading index by hand: load times of the YAML and the indexed payload, peak
// memory of a YAML load, the map's memory beyond its text, and lookups per second.
// Each mode runs in its own process so that peak memory belongs to that mode alone;
// bench/zh_index.sh prepares the payloads and runs every mode.
//   bench_zh_index yaml FILE | indexed FILE | overhead FILE | lookup YAML_FILE INDEXED_FILE
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "reading_index/payload_file.h"
#include "reading_index/staged_yaml_payload.h"
#include "zh/cedict_reading_index.h"

namespace vokta {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A field of /proc/self/status in KiB, e.g. "VmHWM" (peak resident set) or "VmRSS".
long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field) + 1));
  }
  return -1;
}

[[noreturn]] void fail(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::exit(1);
}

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

void report_load(const char* what, const char* path, CedictReadingIndex (*load)(const char*)) {
  const long rss_before = status_kib("VmRSS");
  const auto start = Clock::now();
  const CedictReadingIndex index = load(path);
  const double secs = seconds_since(start);
  const double file_mib = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  const double peak_mib = static_cast<double>(status_kib("VmHWM") - rss_before) / 1024;
  std::printf("%s load: %.3f s, %llu entries, file %.1f MiB, peak RSS growth %.1f MiB (%.2fx file)\n", what, secs,
              static_cast<unsigned long long>(index.entry_count()), file_mib, peak_mib, peak_mib / file_mib);
}

// Heap in use, large (mmapped) blocks included.
std::size_t heap_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Heap bytes the map storage holds beyond the text of its surfaces and readings, and
// what the parsed payload takes while it waits to be checked.
void report_overhead(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t heap_before = heap_in_use();
  std::size_t text_bytes = 0;
  std::size_t readings = 0;
  std::size_t entries = 0;
  std::size_t payload_heap = 0;
  {
    auto payload = parse_staged_yaml_payload(text, kZhYamlPayloadFormat);
    if (!payload) fail(display(payload.error()));
    payload_heap = heap_in_use() - heap_before;
    entries = payload->entries.size();
    std::vector<std::string_view> entry_readings;
    for (std::size_t i = 0; i < entries; ++i) {
      text_bytes += payload->entries.entry(i, entry_readings).size();
      readings += entry_readings.size();
      for (std::string_view r : entry_readings) text_bytes += r.size();
    }
  }
  // The parsed payload is freed, and the load frees its own: what is left is the index.
  const CedictReadingIndex index = load_yaml(path);
  const std::size_t index_heap = heap_in_use() - heap_before;
  std::printf(
      "map storage: %zu entries, %zu readings, %zu text bytes, heap %zu bytes: %.1f bytes per entry beyond "
      "the text (the parsed payload took %.1f bytes per entry)\n",
      entries, readings, text_bytes, index_heap,
      static_cast<double>(index_heap - text_bytes) / static_cast<double>(entries),
      static_cast<double>(payload_heap) / static_cast<double>(entries));
}

std::vector<std::string> surfaces_of(const CedictReadingIndex& index) {
  std::vector<std::string> out;
  for (auto& e : index.artifact_payload().entries) out.push_back(std::move(e.surface));
  return out;
}

// Every surface once, shuffled, then as many misses (a surface with a byte appended).
void report_lookups(const char* what, const CedictReadingIndex& index, const std::vector<std::string>& surfaces) {
  std::vector<std::string> probes = surfaces;
  for (const auto& s : surfaces) probes.push_back(s + "\x01");
  std::shuffle(probes.begin(), probes.end(), std::mt19937(1));
  std::size_t found = 0;
  std::size_t reading_count = 0;
  std::vector<std::string_view> readings;
  const int rounds = 5;
  const auto start = Clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (const auto& p : probes) {
      auto r = index.try_readings_into(p, readings);
      if (r && *r) {
        ++found;
        reading_count += readings.size();
      }
    }
  }
  const double secs = seconds_since(start);
  const double total = static_cast<double>(probes.size()) * rounds;
  std::printf("%s lookups: %.2f M/s (%.0f ns each; half of them misses; %zu found, %zu readings)\n", what,
              total / secs / 1e6, secs / total * 1e9, found / rounds, reading_count / rounds);
}

void report_checksum(const char* what, const CedictReadingIndex& index) {
  const auto start = Clock::now();
  const auto sum = index.artifact_payload_checksum_for_algorithm("sha256-canonical-v1");
  std::printf("%s checksum: %.3f s (%s)\n", what, seconds_since(start), sum->c_str());
}

int run(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "yaml") {
    report_load("YAML", argv[2], load_yaml);
  } else if (mode == "indexed") {
    report_load("indexed", argv[2], load_indexed);
  } else if (mode == "overhead") {
    report_overhead(argv[2]);
  } else if (mode == "lookup" && argc > 3) {
    const CedictReadingIndex map = load_yaml(argv[2]);
    const CedictReadingIndex indexed = load_indexed(argv[3]);
    const std::vector<std::string> surfaces = surfaces_of(map);
    report_lookups("map", map, surfaces);
    report_lookups("indexed", indexed, surfaces);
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
