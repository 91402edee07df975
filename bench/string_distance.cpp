// String edit distances on random pairs of 8, 64 and 1000 characters, through a reused
// workspace (the kernel) and through the text forms (decoding and a fresh workspace).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/string_distance.h"

namespace {

// Lowercase ASCII, or CJK when `wide`: the two lookup paths of the match table.
std::vector<vokta::Symbol> random_symbols(std::size_t length, bool wide, std::mt19937& rng) {
  std::uniform_int_distribution<vokta::Symbol> pick(0, 25);
  std::vector<vokta::Symbol> s(length);
  for (auto& c : s) c = (wide ? 0x4E00 : 'a') + pick(rng);
  return s;
}

std::string utf8(const std::vector<vokta::Symbol>& symbols) {
  std::string out;
  for (const auto c : symbols) vokta::append_utf8(c, out);
  return out;
}

template <class Distance>
void run_pairs(benchmark::State& state, Distance distance) {
  std::mt19937 rng(7);
  const auto length = static_cast<std::size_t>(state.range(0));
  const bool wide = state.range(1) != 0;
  std::vector<std::vector<vokta::Symbol>> pool;
  for (int i = 0; i < 64; ++i) pool.push_back(random_symbols(length, wide, rng));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(distance(pool[i % pool.size()], pool[(i + 1) % pool.size()]));
    ++i;
  }
}

void BM_Levenshtein(benchmark::State& state) {
  vokta::StringDistanceWorkspace ws;
  run_pairs(state, [&](const auto& a, const auto& b) { return ws.levenshtein(a, b); });
}

void BM_LevenshteinCutoff8(benchmark::State& state) {
  vokta::StringDistanceWorkspace ws;
  run_pairs(state, [&](const auto& a, const auto& b) { return ws.levenshtein_with_cutoff(a, b, 8); });
}

void BM_Damerau(benchmark::State& state) {
  vokta::StringDistanceWorkspace ws;
  run_pairs(state, [&](const auto& a, const auto& b) { return ws.damerau_levenshtein(a, b); });
}

void BM_LevenshteinStr(benchmark::State& state) {
  std::mt19937 rng(7);
  const auto length = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> pool;
  for (int i = 0; i < 64; ++i) pool.push_back(utf8(random_symbols(length, state.range(1) != 0, rng)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vokta::levenshtein_str(pool[i % pool.size()], pool[(i + 1) % pool.size()]));
    ++i;
  }
}

void pairs(benchmark::internal::Benchmark* b) {
  for (const int wide : {0, 1}) {
    for (const int length : {8, 64, 1000}) b->Args({length, wide});
  }
  b->ArgNames({"chars", "cjk"});
}

BENCHMARK(BM_Levenshtein)->Apply(pairs);
BENCHMARK(BM_LevenshteinCutoff8)->Apply(pairs);
BENCHMARK(BM_Damerau)->Apply(pairs);
BENCHMARK(BM_LevenshteinStr)->Apply(pairs);

}  // namespace

BENCHMARK_MAIN();
