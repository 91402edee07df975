// Kana to romaji: the lattice of a kana text read as typed, on 200 and 100,000 characters
// (characters per second; the long text shows whether the build stays linear), and the
// expansion of 10-character texts into their spellings (texts per second). Side by side,
// what a caller would do without the lattice builder: expand the spellings and chain them
// into a lattice. The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "core/lattice.h"
#include "core/utf8.h"
#include "ja/romaji.h"
#include "ja/romaji_variant_table.h"

namespace vokta {
namespace {

// Kana drawn from the keys of the table, a few of them as katakana, with the prolonged
// sound mark and the small tsu now and then, as in running text.
std::string kana_text(std::size_t chars, unsigned seed) {
  std::mt19937 rng(seed);
  const auto rows = RomajiVariantTable::rows();
  std::string text;
  std::size_t n = 0;
  while (n < chars) {
    const unsigned roll = rng() % 20;
    if (roll == 0 && n + 1 < chars) {
      append_utf8(0x30FC, text);  // ー
      ++n;
      continue;
    }
    if (roll == 1 && n + 1 < chars) {
      append_utf8(0x3063, text);  // っ
      ++n;
    }
    const auto& key = rows[rng() % rows.size()].key;
    if (n + key.size() > chars) continue;
    const bool katakana = rng() % 4 == 0 && key[0] != 0x30FC;
    for (char32_t c : key) append_utf8(katakana ? c + 0x60 : c, text);
    n += key.size();
  }
  return text;
}

std::vector<std::string> kana_texts(std::size_t chars, int count) {
  std::vector<std::string> texts;
  for (int k = 0; k < count; ++k) texts.push_back(kana_text(chars, 100 + static_cast<unsigned>(k)));
  return texts;
}

template <class Run>
void run_texts(benchmark::State& state, const std::vector<std::string>& texts, Run run) {
  std::size_t t = 0;
  std::uint64_t chars = 0;
  std::uint64_t size = 0;
  for (auto _ : state) {
    size += run(texts[t]);
    chars += char_count(texts[t]);
    t = (t + 1) % texts.size();
  }
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(chars), benchmark::Counter::kIsRate);
  state.counters["texts/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["size/text"] = benchmark::Counter(static_cast<double>(size) / static_cast<double>(state.iterations()));
}

// Nodes of the lattice.
std::uint64_t build_lattice(const std::string& text) {
  const auto lattice = RomajiVariantTable::build_lattice(text);
  benchmark::DoNotOptimize(lattice);
  return lattice.ok() ? lattice->node_count() : 0;
}

// Spellings produced; 0 for a text over the bounds.
std::uint64_t expand(const std::string& text) {
  const auto strings = romaji_paths_with_limits(text, RomajiLimits{});
  benchmark::DoNotOptimize(strings);
  return strings.ok() ? strings->size() : 0;
}

// The same lattice's paths the long way: every spelling, one chain each.
std::uint64_t expand_and_chain(const std::string& text) {
  const auto strings = romaji_paths_with_limits(text, RomajiLimits{});
  if (!strings.ok()) return 0;
  const auto lattice = Lattice::try_from_paths(*strings);
  benchmark::DoNotOptimize(lattice);
  return lattice.ok() ? lattice->node_count() : 0;
}

void BM_BuildLattice200(benchmark::State& state) { run_texts(state, kana_texts(200, 64), build_lattice); }
void BM_BuildLattice100000(benchmark::State& state) { run_texts(state, kana_texts(100000, 2), build_lattice); }
void BM_BuildLattice10(benchmark::State& state) { run_texts(state, kana_texts(10, 256), build_lattice); }
void BM_Expand10(benchmark::State& state) { run_texts(state, kana_texts(10, 256), expand); }
void BM_ExpandAndChain10(benchmark::State& state) { run_texts(state, kana_texts(10, 256), expand_and_chain); }

BENCHMARK(BM_BuildLattice200);
BENCHMARK(BM_BuildLattice100000);
BENCHMARK(BM_BuildLattice10);
BENCHMARK(BM_Expand10);
BENCHMARK(BM_ExpandAndChain10);

}  // namespace
}  // namespace vokta

int main(int argc, char** argv) {
  // The builder against the alternatives, in characters per second.
  return vokta::bench::run_benchmarks_with_ratios(
      argc, argv,
      {{"lattice, 10 chars: build_lattice vs expand + chain", "BM_BuildLattice10", "BM_ExpandAndChain10", "chars/s"},
       {"10 chars: build_lattice vs expansion alone", "BM_BuildLattice10", "BM_Expand10", "chars/s"},
       {"chars/s, 100,000 vs 200 chars (1.0 = linear)", "BM_BuildLattice100000", "BM_BuildLattice200", "chars/s"}});
}
