// Japanese text to romaji readings over a UniDic-sized index (bench/ja_index.sh writes
// the payloads from UniDic's lexicon and passes them in VOKTA_JA_PAYLOAD, the YAML one,
// and VOKTA_JA_INDEXED_PAYLOAD, the indexed one; without the first the program says so
// and runs nothing). Texts per second of unidic_or_direct_romaji_paths and
// unidic_or_direct_lattice on 10-character texts of dictionary words mixing kanji and
// kana, with the default options (spans of 8, 1,024 paths), and of the search alone, over
// the map storage and over the indexed storage. Then the direct runs of the search on
// long kana texts: the search of 10,000 and 40,000 characters with direct spans, how much
// of it the runs take, and the runs found in one pass against their literal definition
// (every step checks the whole span again). The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "core/utf8.h"
#include "ja/direct_romaji_spans.h"
#include "ja/romaji.h"
#include "ja/unidic_reading_index.h"
#include "reading_index/payload_file.h"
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
  std::optional<UnidicReadingIndex> map, indexed;  // the storages
  std::vector<std::string> texts;                  // 10 characters, kanji and kana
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

template <class T>
T loaded(const char* what, Result<T, UnidicArtifactPayloadError> r) {
  if (!r) {
    std::fprintf(stderr, "cannot load the %s payload: %s\n", what, display(r.error()).c_str());
    std::exit(1);
  }
  return std::move(*r);
}

Corpus& corpus() {
  static Corpus c = [] {
    Corpus c;
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    c.map.emplace(loaded("YAML", UnidicReadingIndex::from_artifact_payload_path(std::getenv("VOKTA_JA_PAYLOAD"))));
    std::printf("YAML payload: %llu surfaces, loaded in %.2f s\n",
                static_cast<unsigned long long>(c.map->entry_count()),
                std::chrono::duration<double>(Clock::now() - start).count());
    c.texts = mixed_texts(c.map->artifact_payload());
    if (const char* path = std::getenv("VOKTA_JA_INDEXED_PAYLOAD")) {
      start = Clock::now();
      auto bytes = loaded("indexed", read_payload_file_bounded<UnidicArtifactPayloadError>(path));
      c.indexed.emplace(loaded("indexed", UnidicReadingIndex::from_indexed_owned_bytes(std::move(bytes))));
      std::printf("indexed payload: loaded in %.2f s\n", std::chrono::duration<double>(Clock::now() - start).count());
    }
    return c;
  }();
  return c;
}

// `run` gives the size of its result, 0 for an error. An iteration reads every text, so
// that the averages are over the same texts in every run.
template <class Run>
void run_texts(benchmark::State& state, const UnidicReadingIndex& index, const char* size_name, Run run) {
  const Corpus& c = corpus();
  std::uint64_t size = 0, failed = 0;
  for (auto _ : state) {
    for (const std::string& text : c.texts) {
      const std::uint64_t s = run(text, index);
      size += s;
      failed += s == 0;
    }
  }
  const double texts = static_cast<double>(state.iterations()) * static_cast<double>(c.texts.size());
  state.counters["texts/s"] = benchmark::Counter(texts, benchmark::Counter::kIsRate);
  state.counters[size_name] = benchmark::Counter(static_cast<double>(size) / texts);
  state.counters["unread"] = benchmark::Counter(static_cast<double>(failed) / texts);
}

std::uint64_t romaji_paths(const std::string& text, const UnidicReadingIndex& index) {
  const auto paths = unidic_or_direct_romaji_paths(text, index, kDefaults);
  return paths ? paths->size() : 0;
}

std::uint64_t lattice_nodes(const std::string& text, const UnidicReadingIndex& index) {
  const auto lattice = unidic_or_direct_lattice(text, index, kDefaults);
  return lattice ? lattice->node_count() : 0;
}

// The search alone, as the two forms ask for it when the text is not typed (no direct
// spans), its paths kept in the search's buffers.
std::uint64_t dictionary_search(const std::string& text, const UnidicReadingIndex& index) {
  const auto found = segmented_reading_paths_inner(index, text, kDefaults, false);
  return found ? found->keys.size() : 0;
}

// The three over each storage loaded, as BM_<what>/map and BM_<what>/indexed.
void register_text_benchmarks() {
  struct Measure {
    const char* name;
    const char* size_name;
    std::uint64_t (*run)(const std::string&, const UnidicReadingIndex&);
  };
  const Measure measures[] = {{"BM_UnidicOrDirectRomajiPaths", "strings/text", romaji_paths},
                              {"BM_UnidicOrDirectLattice", "nodes/text", lattice_nodes},
                              {"BM_DictionarySearch", "paths/text", dictionary_search}};
  Corpus& c = corpus();
  for (const auto& [storage, index] : {std::pair{"map", &c.map}, std::pair{"indexed", &c.indexed}}) {
    if (!index->has_value()) continue;
    for (const Measure& m : measures) {
      const std::string name = std::string(m.name) + "/" + storage;
      benchmark::RegisterBenchmark(name.c_str(), [m, index = &**index](benchmark::State& state) {
        run_texts(state, *index, m.size_name, m.run);
      })->Unit(benchmark::kMillisecond);
    }
  }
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
    const auto found = segmented_reading_paths_inner(*c.map, text, kDefaults, true);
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

BENCHMARK(BM_KanaSearchWithDirectSpans)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectRomajiSpans)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectFallbackEndLiteral)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectFallbackEnds)->Arg(100)->Arg(200)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vokta

int main(int argc, char** argv) {
  if (std::getenv("VOKTA_JA_PAYLOAD") == nullptr) {
    std::printf("VOKTA_JA_PAYLOAD is not set: nothing to run (bench/ja_index.sh writes the payloads and sets it)\n");
    return 0;
  }
  vokta::register_text_benchmarks();
  return vokta::bench::run_benchmarks_with_ratios(
      argc, argv,
      {{"time: romaji strings / lattice, 10-character texts", "BM_UnidicOrDirectRomajiPaths/map",
        "BM_UnidicOrDirectLattice/map"},
       {"time share of the search in the lattice, 10-character texts", "BM_DictionarySearch/map",
        "BM_UnidicOrDirectLattice/map"},
       {"time: indexed / map storage, romaji strings", "BM_UnidicOrDirectRomajiPaths/indexed",
        "BM_UnidicOrDirectRomajiPaths/map"},
       {"time: indexed / map storage, lattice", "BM_UnidicOrDirectLattice/indexed", "BM_UnidicOrDirectLattice/map"},
       {"time share of the direct runs in the 10,000-character search", "BM_DirectRomajiSpans/10000",
        "BM_KanaSearchWithDirectSpans/10000"},
       {"kana search with direct spans, chars/s 40,000 vs 10,000 (1.0 = linear)", "BM_KanaSearchWithDirectSpans/40000",
        "BM_KanaSearchWithDirectSpans/10000", "chars/s"},
       {"speed-up of one pass over the literal form, 100 characters", "BM_DirectFallbackEndLiteral/100",
        "BM_DirectFallbackEnds/100"},
       {"speed-up of one pass over the literal form, 200 characters", "BM_DirectFallbackEndLiteral/200",
        "BM_DirectFallbackEnds/200"},
       {"literal form, time 200 / 100 characters (8 = cubic)", "BM_DirectFallbackEndLiteral/200",
        "BM_DirectFallbackEndLiteral/100"}});
}
