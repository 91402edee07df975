// Full and bounded lattice distances on two random lattices of 1,000 nodes (and of 30,
// the size of everyday readings) with two or three arcs entering each node, reported as
// node pairs per second.
#include "core/lattice_distance.h"

#include <benchmark/benchmark.h>

#include <random>

namespace vokta {
namespace {

// Each node after the first gets two or three arcs from the few nodes just before it,
// as readings of neighbouring characters do.
Lattice random_lattice(std::uint64_t nodes, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<Arc> arcs;
  for (std::uint64_t dst = 1; dst < nodes; ++dst) {
    const int count = std::uniform_int_distribution<int>(2, 3)(rng);
    for (int a = 0; a < count; ++a) {
      const std::uint64_t back = std::uniform_int_distribution<std::uint64_t>(1, std::min<std::uint64_t>(dst, 4))(rng);
      arcs.push_back({dst - back, dst, static_cast<std::uint32_t>('a' + rng() % 26)});
    }
  }
  return *Lattice::from_edges(nodes, 0, nodes - 1, std::move(arcs));
}

template <class Run>
void run_pairs(benchmark::State& state, Run run) {
  const auto nodes = static_cast<std::uint64_t>(state.range(0));
  const Lattice left = random_lattice(nodes, 1);
  const Lattice right = random_lattice(nodes, 2);
  DistanceWorkspace ws;
  state.counters["distance"] = static_cast<double>(*ws.try_distance(left, right));
  for (auto _ : state) benchmark::DoNotOptimize(run(ws, left, right));
  state.counters["node_pairs/s"] = benchmark::Counter(
      static_cast<double>(left.node_count() * right.node_count()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void BM_Distance(benchmark::State& state) {
  run_pairs(state, [](DistanceWorkspace& ws, const Lattice& l, const Lattice& r) { return *ws.try_distance(l, r); });
}
void BM_DamerauDistance(benchmark::State& state) {
  run_pairs(state,
            [](DistanceWorkspace& ws, const Lattice& l, const Lattice& r) { return *ws.try_damerau_distance(l, r); });
}
void BM_DistanceCutoff2(benchmark::State& state) {
  run_pairs(state, [](DistanceWorkspace& ws, const Lattice& l, const Lattice& r) {
    return ws.try_distance_with_cutoff(l, r, 2)->second;
  });
}
void BM_DamerauDistanceCutoff2(benchmark::State& state) {
  run_pairs(state, [](DistanceWorkspace& ws, const Lattice& l, const Lattice& r) {
    return ws.try_damerau_distance_with_cutoff(l, r, 2)->second;
  });
}
void BM_WithinDistance2(benchmark::State& state) {
  run_pairs(state,
            [](DistanceWorkspace&, const Lattice& l, const Lattice& r) { return *try_within_distance(l, r, 2); });
}

BENCHMARK(BM_Distance)->Arg(1000)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DamerauDistance)->Arg(1000)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DistanceCutoff2)->Arg(1000)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DamerauDistanceCutoff2)->Arg(1000)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WithinDistance2)->Arg(1000)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vokta

BENCHMARK_MAIN();
