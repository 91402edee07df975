// What the reading-index benchmarks of both languages measure with: wall time, the peak
// resident set of this process, heap in use, and a load or a lookup loop reported in one
// line. Each mode of a benchmark runs in its own process so that peak memory belongs to
// that mode alone.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <yaml.h>

#include "reading_index/payload_file.h"
#include "reading_index/staged_yaml_payload.h"

namespace vokta::bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A field of /proc/self/status in KiB, e.g. "VmHWM" (peak resident set) or "VmRSS".
inline long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field) + 1));
  }
  return -1;
}

[[noreturn]] inline void fail(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::exit(1);
}

// Heap in use, large (mmapped) blocks included.
inline std::size_t heap_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Loads `path` with load(path), which returns the index; prints the time and the peak
// growth of the resident set against the file's size. Gives the seconds.
template <class Load>
double report_load(const char* what, const char* path, Load&& load) {
  const long rss_before = status_kib("VmRSS");
  const auto start = Clock::now();
  const auto index = load(path);
  const double secs = seconds_since(start);
  const double file_mib = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  const double peak_mib = static_cast<double>(status_kib("VmHWM") - rss_before) / 1024;
  std::printf("%s load: %.3f s, %llu entries, file %.1f MiB, peak RSS growth %.1f MiB (%.2fx file)\n", what, secs,
              static_cast<unsigned long long>(index.entry_count()), file_mib, peak_mib, peak_mib / file_mib);
  return secs;
}

// What no YAML load can beat: the same bounded read of the file, then libyaml's bare event
// loop over its text, each event dropped at once. Gives the seconds.
inline double libyaml_events_seconds(const char* path) {
  const auto start = Clock::now();
  auto bytes = read_payload_bytes_bounded(path);
  if (!bytes) fail(display(bytes.error().io));
  yaml_parser_t parser;
  yaml_parser_initialize(&parser);
  yaml_parser_set_input_string(&parser, bytes->data(), bytes->size());
  for (bool done = false; !done;) {
    yaml_event_t event;
    if (!yaml_parser_parse(&parser, &event)) fail(parser.problem != nullptr ? parser.problem : "libyaml error");
    done = event.type == YAML_STREAM_END_EVENT;
    yaml_event_delete(&event);
  }
  yaml_parser_delete(&parser);
  return seconds_since(start);
}

// report_load of a YAML payload, then the load and libyaml's events alone over the same
// file taking turns in the same process, `rounds` times each: the range of each and the
// ratio of their best times, which a shared machine disturbs least.
template <class Load>
void report_yaml_load(const char* path, Load&& load, int rounds = 5) {
  double ours_best = report_load("YAML", path, load), ours_worst = ours_best;
  double bare_best = 1e300, bare_worst = 0;
  for (int round = 0; round < rounds; ++round) {
    const double bare = libyaml_events_seconds(path);
    bare_best = std::min(bare_best, bare);
    bare_worst = std::max(bare_worst, bare);
    if (round + 1 == rounds) break;  // the first load was one of the rounds
    const auto start = Clock::now();
    load(path);
    const double ours = seconds_since(start);
    ours_best = std::min(ours_best, ours);
    ours_worst = std::max(ours_worst, ours);
  }
  std::printf("YAML load %.3f-%.3f s, libyaml events alone (read + parse) %.3f-%.3f s, %d rounds; "
              "best YAML load / best libyaml %.2f\n",
              ours_best, ours_worst, bare_best, bare_worst, rounds, ours_best / bare_best);
}

// Every surface once, shuffled, then as many misses (a surface with a byte appended).
inline std::vector<std::string> lookup_probes(const std::vector<std::string>& surfaces) {
  std::vector<std::string> probes = surfaces;
  for (const auto& s : surfaces) probes.push_back(s + "\x01");
  std::shuffle(probes.begin(), probes.end(), std::mt19937(1));
  return probes;
}

// Runs lookup(probe) (true when found) over the probes a few rounds; gives lookups per second.
template <class Lookup>
double report_lookups(const char* what, const std::vector<std::string>& probes, Lookup&& lookup) {
  std::size_t found = 0;
  const int rounds = 5;
  const auto start = Clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (const auto& p : probes) found += lookup(p) ? 1 : 0;
  }
  const double secs = seconds_since(start);
  const double total = static_cast<double>(probes.size()) * rounds;
  std::printf("%s lookups: %.2f M/s (%.0f ns each; %zu of %zu found)\n", what, total / secs / 1e6,
              secs / total * 1e9, found / rounds, probes.size());
  return total / secs;
}

// Heap bytes the map storage holds beyond the text of its surfaces and readings, and
// what the parsed payload takes while it waits to be checked.
template <class Load>
void report_overhead(const char* path, const YamlPayloadFormat& format, Load&& load) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t heap_before = heap_in_use();
  std::size_t text_bytes = 0;
  std::size_t readings = 0;
  std::size_t entries = 0;
  std::size_t payload_heap = 0;
  {
    auto payload = parse_staged_yaml_payload(text, format);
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
  const auto index = load(path);
  const std::size_t index_heap = heap_in_use() - heap_before;
  std::printf(
      "map storage: %zu entries, %zu readings, %zu text bytes, heap %zu bytes: %.1f bytes per entry beyond "
      "the text (the parsed payload took %.1f bytes per entry)\n",
      entries, readings, text_bytes, index_heap,
      static_cast<double>(index_heap - text_bytes) / static_cast<double>(entries),
      static_cast<double>(payload_heap) / static_cast<double>(entries));
}

}  // namespace vokta::bench
