// Reads a Chinese YAML payload file with the one YAML payload reader (its entries staged
// in one buffer) and reports the parse time (best of a few runs, the file already in
// memory) and the process's peak resident memory.
// First the same file is read into a record without `entries`, which the reader skips:
// that is libyaml and the reader alone. Run by bench/yaml_payload.py, which also times
// PyYAML on the same file.
//
// With --deep MB it reads, instead, documents of MB megabytes nested as deep as the reader
// allows and deeper, each beside libyaml's bare event loop over the same text.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <string>

#include <yaml.h>

#include "reading_index/staged_yaml_payload.h"
#include "tests/support/deep_yaml.h"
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

// Takes no key, so the reader skips every node of the document.
struct Nothing {};

const vokta::YamlRecordSpec& yaml_record_spec(const Nothing*) {
  static constexpr vokta::YamlRecordSpec kSpec{"struct Nothing", {}};
  return kSpec;
}

// The best of five runs, or of as many as fit in `budget` seconds (one at least).
template <class Parse>
double best_of_five(Parse parse, double budget = 1e300) {
  double best = 1e300, spent = 0;
  for (int run = 0; run < 5 && spent < budget; ++run) {
    const auto start = std::chrono::steady_clock::now();
    parse();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    spent += took.count();
  }
  return best;
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

// Every event of the whole text, as libyaml gives them: the least any reader can spend.
// Returns false at a syntax error.
bool libyaml_events(const std::string& text) {
  yaml_parser_t parser;
  yaml_parser_initialize(&parser);
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  bool ok = true;
  for (bool done = false; !done;) {
    yaml_event_t event;
    if (!yaml_parser_parse(&parser, &event)) {
      ok = false;
      break;
    }
    done = event.type == YAML_STREAM_END_EVENT;
    yaml_event_delete(&event);
  }
  yaml_parser_delete(&parser);
  return ok;
}

int deep(std::size_t megabytes) {
  const std::size_t bytes = megabytes << 20;
  const std::size_t limit = vokta::kYamlMaxNesting;
  struct Row {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      // As many tokens per byte with little depth: what libyaml spends on the tokens alone.
      {"lines 4 levels deep", vokta::deep_flow_lines(4, bytes)},
      {"lines at the limit", vokta::deep_flow_lines(limit, bytes)},
      {"lines one level over", vokta::deep_flow_lines(limit + 1, bytes)},
      {"lines 1000 levels deep", vokta::deep_flow_lines(1000, bytes)},
      {"one line of lists at the limit", vokta::deep_flow_list(limit, bytes)},
  };
  std::printf("nesting limit %zu, documents of %zu MB; libyaml: its bare event loop over the whole text\n", limit,
              megabytes);
  for (const Row& row : rows) {
    std::string outcome = "read";
    const double ours = best_of_five([&] {
      auto nothing = vokta::read_yaml_record<Nothing>(row.text);
      outcome = nothing.ok() ? "read" : nothing.error().text;
    }, 10);
    bool parsed = true;
    const double bare = best_of_five([&] { parsed = libyaml_events(row.text); }, 10);
    std::printf("%-31s vokta %8.3f s  libyaml %8.3f s%s  vokta/libyaml %.4f  (%s)\n", row.name, ours, bare,
                parsed ? "" : " (error)", ours / bare, outcome.c_str());
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--deep") return deep(std::strtoull(argv[2], nullptr, 10));
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PAYLOAD.yaml | --deep MB\n", argv[0]);
    return 2;
  }
  const long rss_at_start = peak_rss_kib();
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 2;
  }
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
