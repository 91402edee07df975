// Reads a Chinese YAML payload file with the one YAML payload reader (its entries staged
// in one buffer) and reports the parse time (best of a few runs, the file already in
// memory) and the process's peak resident memory.
// First the same file is read into a record without `entries`, which the reader skips:
// that is libyaml and the reader alone. Run by bench/yaml_payload.py, which also times
// PyYAML on the same file.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "reading_index/staged_yaml_payload.h"
#include "zh/zh_reading_index_payload.h"

namespace {

struct Header {
  std::uint32_t schema_version = 0;
  std::string payload_type;
};

const vokta::YamlRecordSpec& yaml_record_spec(const Header*) {
  static constexpr vokta::YamlField kFields[] = {
      vokta::yaml_field<&Header::schema_version>("schema_version", vokta::YamlPresence::Required),
      vokta::yaml_field<&Header::payload_type>("payload_type", vokta::YamlPresence::Required),
  };
  static constexpr vokta::YamlRecordSpec kSpec{"struct Header", kFields};
  return kSpec;
}

template <class Parse>
double best_of_five(Parse parse) {
  double best = 1e300;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    parse();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PAYLOAD.yaml\n", argv[0]);
    return 2;
  }
  const long rss_at_start = peak_rss_kib();
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  std::string text(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  const long rss_before = peak_rss_kib();
  std::string error;
  const double skip_seconds = best_of_five([&] {
    auto header = vokta::read_yaml_record<Header>(text);
    if (!header.ok()) error = header.error().text;
  });
  const long rss_after_skip = peak_rss_kib();
  std::size_t entries = 0;
  const double parse_seconds = best_of_five([&] {
    auto payload = vokta::parse_staged_yaml_payload(text, vokta::kZhYamlPayloadFormat);
    if (!payload.ok()) error = payload.error().text;
    entries = payload.ok() ? payload->entries.size() : 0;
  });
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("file_bytes %zu entries %zu parse_seconds %.6f skip_seconds %.6f rss_at_start_kib %ld "
              "rss_before_parse_kib %ld rss_after_skip_kib %ld peak_rss_kib %ld\n",
              text.size(), entries, parse_seconds, skip_seconds, rss_at_start, rss_before, rss_after_skip,
              peak_rss_kib());
  return 0;
}
