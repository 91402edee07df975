// String edit distances per pair of random (unrelated) texts, through a reused workspace
// (the kernels), through the text forms (decoding, or reading the UTF-8 in place, and a
// fresh workspace) and through a cached pattern. The plain runs are 8, 64 and 1,000
// characters; the cutoff runs, k = 2 and k = 8 at 8 to 10,000 characters, show what
// rejecting a far pair costs, which should not grow with the length. Alphabets: 26
// lowercase letters, 26 CJK ideographs, and 4 letters (frequent matches).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/cached_levenshtein.h"
#include "core/string_distance.h"

namespace {

using Sequence = std::vector<vokta::Symbol>;

// 4 letters give many matches, so a far pair is not rejected on its first few symbols.
enum Alphabet { kLower = 0, kCjk = 1, kAcgt = 2 };

Sequence random_symbols(std::size_t length, int alphabet, std::mt19937& rng) {
  static constexpr char kAcgtLetters[] = "acgt";
  std::uniform_int_distribution<vokta::Symbol> pick(0, alphabet == kAcgt ? 3 : 25);
  Sequence s(length);
  for (auto& c : s) {
    const vokta::Symbol r = pick(rng);
    c = alphabet == kCjk ? 0x4E00 + r : alphabet == kAcgt ? static_cast<vokta::Symbol>(kAcgtLetters[r]) : 'a' + r;
  }
  return s;
}

std::string utf8(const Sequence& symbols) {
  std::string out;
  for (const auto c : symbols) vokta::append_utf8(c, out);
  return out;
}

// A power of two, so that picking a pair costs a mask rather than a division.
constexpr std::size_t kPool = 64;

std::vector<Sequence> pool_for(const benchmark::State& state) {
  std::mt19937 rng(7);
  std::vector<Sequence> pool;
  for (std::size_t i = 0; i < kPool; ++i) pool.push_back(random_symbols(static_cast<std::size_t>(state.range(0)),
                                                             static_cast<int>(state.range(1)), rng));
  return pool;
}

template <class Distance>
void run_pairs(benchmark::State& state, Distance distance) {
  const std::vector<Sequence> pool = pool_for(state);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(distance(pool[i % kPool], pool[(i + 1) % kPool]));
    ++i;
  }
}

void BM_Levenshtein(benchmark::State& state) {
  vokta::StringDistanceWorkspace ws;
  run_pairs(state, [&](const auto& a, const auto& b) { return ws.levenshtein(a, b); });
}

void BM_Damerau(benchmark::State& state) {
  vokta::StringDistanceWorkspace ws;
  run_pairs(state, [&](const auto& a, const auto& b) { return ws.damerau_levenshtein(a, b); });
}

template <std::uint64_t K>
void BM_LevenshteinCutoff(benchmark::State& state) {
  vokta::StringDistanceWorkspace ws;
  run_pairs(state, [&](const auto& a, const auto& b) { return ws.levenshtein_with_cutoff(a, b, K); });
}

template <std::uint64_t K>
void BM_DamerauCutoff(benchmark::State& state) {
  vokta::StringDistanceWorkspace ws;
  run_pairs(state, [&](const auto& a, const auto& b) { return ws.damerau_levenshtein_with_cutoff(a, b, K); });
}

void BM_LevenshteinStr(benchmark::State& state) {
  std::vector<std::string> pool;
  for (const Sequence& s : pool_for(state)) pool.push_back(utf8(s));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vokta::levenshtein_str(pool[i % kPool], pool[(i + 1) % kPool]));
    ++i;
  }
}

template <std::uint64_t K>
void BM_LevenshteinStrCutoff(benchmark::State& state) {
  std::vector<std::string> pool;
  for (const Sequence& s : pool_for(state)) pool.push_back(utf8(s));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        vokta::levenshtein_str_with_cutoff(pool[i % kPool], pool[(i + 1) % kPool], K));
    ++i;
  }
}

// One pattern against every text of the pool, as a matrix row does.
void BM_Cached(benchmark::State& state) {
  const std::vector<Sequence> pool = pool_for(state);
  vokta::CachedLevenshtein cached(pool[0]);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cached.distance(pool[1 + i % (kPool - 1)]));
    ++i;
  }
}

template <std::uint64_t K>
void BM_CachedCutoff(benchmark::State& state) {
  const std::vector<Sequence> pool = pool_for(state);
  vokta::CachedLevenshtein cached(pool[0]);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cached.distance_with_cutoff(pool[1 + i % (kPool - 1)], K));
    ++i;
  }
}

void plain_pairs(benchmark::internal::Benchmark* b) {
  for (const int alphabet : {kLower, kCjk}) {
    for (const int length : {8, 64, 1000}) b->Args({length, alphabet});
  }
  b->ArgNames({"chars", "alphabet"});
}

void cutoff_pairs(benchmark::internal::Benchmark* b) {
  for (const int alphabet : {kAcgt, kCjk}) {
    for (const int length : {8, 64, 256, 1000, 10000}) b->Args({length, alphabet});
  }
  b->ArgNames({"chars", "alphabet"});
}

BENCHMARK(BM_Levenshtein)->Apply(plain_pairs);
BENCHMARK(BM_Damerau)->Apply(plain_pairs);
BENCHMARK(BM_LevenshteinStr)->Apply(plain_pairs);
BENCHMARK(BM_Cached)->Apply(plain_pairs);
BENCHMARK(BM_LevenshteinCutoff<2>)->Apply(cutoff_pairs);
BENCHMARK(BM_LevenshteinCutoff<8>)->Apply(cutoff_pairs);
BENCHMARK(BM_DamerauCutoff<2>)->Apply(cutoff_pairs);
BENCHMARK(BM_DamerauCutoff<8>)->Apply(cutoff_pairs);
BENCHMARK(BM_LevenshteinStrCutoff<2>)->Apply(cutoff_pairs);
BENCHMARK(BM_LevenshteinStrCutoff<8>)->Apply(cutoff_pairs);
BENCHMARK(BM_CachedCutoff<2>)->Apply(cutoff_pairs);
BENCHMARK(BM_CachedCutoff<8>)->Apply(cutoff_pairs);

}  // namespace

BENCHMARK_MAIN();
