// Japanese text to romaji readings over a UniDic-sized payload (bench/ja_paths.sh writes
// one from UniDic's lexicon and passes it in VOKTA_JA_PAYLOAD; without it the program
// says so and runs nothing). Texts per second of unidic_or_direct_romaji_paths and
// unidic_or_direct_lattice on 10-character texts of dictionary words mixing kanji and
// kana, with the default options (spans of 8, 1,024 paths), and of the search alone.
// Then the direct runs of the search on long kana texts: the search of 10,000 characters
// with direct spans, how much of it the runs take, and the runs found in one pass against
// their literal definition (every step checks the whole span again). The ratios are
// printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "ja/direct_romaji_spans.h"
#include "ja/romaji.h"
#include "ja/unidic_reading_index_payload.h"
#include "ja/unidic_romaji_readings.h"
#include "ja/unidic_segmentation.h"

namespace vokta {
namespace {

constexpr int kTexts = 256;
constexpr std::size_t kTextChars = 10;
const DictionaryOptions kDefaults{8, 1024, false, std::nullopt};

bool is_kanji(Symbol c) { return c >= 0x4E00 && c <= 0x9FFF; }
bool is_kana(Symbol c) { return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FC); }

struct Corpus {
  std::optional<UnidicReadingIndex> index;
  std::vector<std::string> texts;  // 10 characters, kanji and kana
  double load_seconds = 0;
};

// Texts joined from surfaces of kanji and kana only, so that most of them have readings;
// a text without both kinds of character is drawn again.
std::vector<std::string> mixed_texts(const UnidicReadingIndexPayload& payload) {
  std::vector<const std::string*> words;
  for (const auto& e : payload.entries) {
    const std::vector<Symbol> chars = to_symbols(e.surface);
    if (chars.size() <= 4 &&
        std::all_of(chars.begin(), chars.end(), [](Symbol c) { return is_kanji(c) || is_kana(c); })) {
      words.push_back(&e.surface);
    }
  }
  std::mt19937 rng(7);
  std::vector<std::string> texts;
  while (texts.size() < kTexts) {
    std::string text;
    std::size_t n = 0;
    while (n < kTextChars) {
      const std::string& w = *words[rng() % words.size()];
      const std::size_t len = char_count(w);
      if (n + len > kTextChars) continue;
      text += w;
      n += len;
    }
    const std::vector<Symbol> chars = to_symbols(text);
    if (std::any_of(chars.begin(), chars.end(), is_kanji) && std::any_of(chars.begin(), chars.end(), is_kana)) {
      texts.push_back(std::move(text));
    }
  }
  return texts;
}

Corpus& corpus() {
  static Corpus c = [] {
    Corpus c;
    const char* path = std::getenv("VOKTA_JA_PAYLOAD");
    std::ifstream f(path, std::ios::binary);
    const std::string yaml(std::istreambuf_iterator<char>(f), {});
    const auto start = std::chrono::steady_clock::now();
    auto payload = parse_unidic_reading_index_payload(yaml);
    if (!payload) {
      std::fprintf(stderr, "cannot read the payload: %s\n", display(payload.error()).c_str());
      std::exit(1);
    }
    c.texts = mixed_texts(*payload);
    auto index = UnidicReadingIndex::from_artifact_payload(std::move(*payload));
    if (!index) {
      std::fprintf(stderr, "invalid payload: %s\n", display(index.error()).c_str());
      std::exit(1);
    }
    c.load_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    c.index.emplace(std::move(*index));
    std::printf("payload: %llu surfaces, loaded in %.2f s\n", static_cast<unsigned long long>(c.index->entry_count()),
                c.load_seconds);
    return c;
  }();
  return c;
}

// `run` gives the size of its result, 0 for an error. An iteration reads every text, so
// that the averages are over the same texts in every run.
template <class Run>
void run_texts(benchmark::State& state, const char* size_name, Run run) {
  const Corpus& c = corpus();
  std::uint64_t size = 0, failed = 0;
  for (auto _ : state) {
    for (const std::string& text : c.texts) {
      const std::uint64_t s = run(text, *c.index);
      size += s;
      failed += s == 0;
    }
  }
  const double texts = static_cast<double>(state.iterations()) * static_cast<double>(c.texts.size());
  state.counters["texts/s"] = benchmark::Counter(texts, benchmark::Counter::kIsRate);
  state.counters[size_name] = benchmark::Counter(static_cast<double>(size) / texts);
  state.counters["unread"] = benchmark::Counter(static_cast<double>(failed) / texts);
}

void BM_UnidicOrDirectRomajiPaths(benchmark::State& state) {
  run_texts(state, "strings/text", [](const std::string& text, const UnidicReadingIndex& index) -> std::uint64_t {
    const auto paths = unidic_or_direct_romaji_paths(text, index, kDefaults);
    return paths ? paths->size() : 0;
  });
}

void BM_UnidicOrDirectLattice(benchmark::State& state) {
  run_texts(state, "nodes/text", [](const std::string& text, const UnidicReadingIndex& index) -> std::uint64_t {
    const auto lattice = unidic_or_direct_lattice(text, index, kDefaults);
    return lattice ? lattice->node_count() : 0;
  });
}

// The search alone, as the two forms ask for it when the text is not typed (no direct
// spans), its paths kept in the search's buffers.
void BM_DictionarySearch(benchmark::State& state) {
  run_texts(state, "paths/text", [](const std::string& text, const UnidicReadingIndex& index) -> std::uint64_t {
    const auto found = segmented_reading_paths_inner(index, text, kDefaults, false);
    return found ? found->keys.size() : 0;
  });
}

// Hiragana of running text, with a small tsu, a small ya and the prolonged sound mark
// now and then.
std::string kana_text(std::size_t chars) {
  const std::vector<Symbol> kana = to_symbols(
      "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんがぎぐげござじずぜぞ"
      "だでどばびぶべぼぱぴぷぺぽっゃー");
  std::mt19937 rng(3);
  std::string text;
  for (std::size_t k = 0; k < chars; ++k) append_utf8(kana[rng() % kana.size()], text);
  return text;
}

// The search of a long kana text with direct spans, its pieces kept in the search's
// buffers.
void BM_KanaSearchWithDirectSpans(benchmark::State& state) {
  const Corpus& c = corpus();
  const std::string text = kana_text(static_cast<std::size_t>(state.range(0)));
  std::uint64_t keys = 0;
  for (auto _ : state) {
    const auto found = segmented_reading_paths_inner(*c.index, text, kDefaults, true);
    keys += found ? found->keys.size() : 0;
    benchmark::DoNotOptimize(found);
  }
  state.counters["chars/s"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["keys"] = benchmark::Counter(static_cast<double>(keys) / static_cast<double>(state.iterations()));
}

// The direct runs alone, as the search makes them (ends and key heads of every position).
void BM_DirectRomajiSpans(benchmark::State& state) {
  const std::string text = kana_text(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const DirectRomajiSpans spans(text);
    benchmark::DoNotOptimize(spans.run_end(0));
  }
  state.counters["chars/s"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The run ends of every position as first defined.
void BM_DirectFallbackEndLiteral(benchmark::State& state) {
  const std::string text = kana_text(static_cast<std::size_t>(state.range(0)));
  std::vector<std::size_t> b;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) b.push_back(k);
  }
  b.push_back(text.size());
  const std::size_t n = b.size() - 1;
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t e = i;
      while (e < n && can_build_direct_romaji_path(std::string_view(text).substr(b[i], b[e + 1] - b[i]))) ++e;
      benchmark::DoNotOptimize(e);
    }
  }
  state.counters["chars/s"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DirectFallbackEnds(benchmark::State& state) {
  const std::vector<Symbol> chars = to_symbols(kana_text(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(direct_fallback_ends(chars));
  state.counters["chars/s"] = benchmark::Counter(
      static_cast<double>(chars.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_UnidicOrDirectRomajiPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnidicOrDirectLattice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionarySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KanaSearchWithDirectSpans)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectRomajiSpans)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectFallbackEndLiteral)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectFallbackEnds)->Arg(100)->Arg(200)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then how the runs compare.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() / unit_per_second(run.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto ratio = [&](const char* name, const char* a, const char* b) {
      const auto x = seconds_.find(a);
      const auto y = seconds_.find(b);
      if (x == seconds_.end() || y == seconds_.end() || y->second == 0) return;
      std::printf("%-64s %10.4f\n", name, x->second / y->second);
    };
    ratio("time: romaji strings / lattice, 10-character texts", "BM_UnidicOrDirectRomajiPaths",
          "BM_UnidicOrDirectLattice");
    ratio("time share of the search in the lattice, 10-character texts", "BM_DictionarySearch",
          "BM_UnidicOrDirectLattice");
    ratio("time share of the direct runs in the 10,000-character search", "BM_DirectRomajiSpans/10000",
          "BM_KanaSearchWithDirectSpans/10000");
    ratio("speed-up of one pass over the literal form, 100 characters", "BM_DirectFallbackEndLiteral/100",
          "BM_DirectFallbackEnds/100");
    ratio("speed-up of one pass over the literal form, 200 characters", "BM_DirectFallbackEndLiteral/200",
          "BM_DirectFallbackEnds/200");
    ratio("literal form, time 200 / 100 characters (8 = cubic)", "BM_DirectFallbackEndLiteral/200",
          "BM_DirectFallbackEndLiteral/100");
  }

 private:
  static double unit_per_second(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1e9;
      case benchmark::kMicrosecond:
        return 1e6;
      case benchmark::kMillisecond:
        return 1e3;
      default:
        return 1;
    }
  }
  std::map<std::string, double> seconds_;
};

}  // namespace
}  // namespace vokta

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (std::getenv("VOKTA_JA_PAYLOAD") == nullptr) {
    std::printf("VOKTA_JA_PAYLOAD is not set: nothing to run (bench/ja_paths.sh writes a payload and sets it)\n");
    return 0;
  }
  vokta::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
