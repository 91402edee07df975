// The best normalized similarity over all pairs of two reading lists: the search every
// caller uses (max_normalized_similarity) against comparing the pairs one by one with a
// cached pattern per left reading and the best so far as the floor of each pair, which
// is what a caller without the search would write. Lists: a few pinyin readings a side,
// products of syllables as a dictionary gives them (hundreds to thousands of readings,
// few lengths), one phrase with a few characters of its middle varied, and unrelated
// random texts of one length, which gain nothing from lattices and show what the
// search's guesses cost there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/cached_levenshtein.h"
#include "core/path_metrics.h"
#include "core/string_distance.h"
#include "core/symbol_lists.h"

namespace {

using vokta::Paths;

Paths products(const std::vector<std::vector<std::string>>& slots) {
  std::set<std::string> out{""};
  for (const auto& options : slots) {
    std::set<std::string> next;
    for (const std::string& prefix : out) {
      for (const std::string& o : options) next.insert(prefix + o);
    }
    out = std::move(next);
  }
  return {out.begin(), out.end()};
}

// `syllables` slots of two readings each, the right side a little different.
std::pair<Paths, Paths> product_lists(int syllables) {
  const std::vector<std::vector<std::string>> left = {
      {"hao3", "hao4"}, {"ma1", "ma5"}, {"lv4", "lu4"}, {"zhong1", "zhong4"}};
  const std::vector<std::vector<std::string>> right = {
      {"hau3", "hao5"}, {"ma2", "me5"}, {"lv3", "nv4"}, {"zhang1", "chong4"}};
  std::vector<std::vector<std::string>> l, r;
  for (int k = 0; k < syllables; ++k) {
    l.push_back(left[k % 4]);
    r.push_back(right[k % 4]);
  }
  return {products(l), products(r)};
}

std::pair<Paths, Paths> unrelated_lists(std::size_t count, std::size_t length) {
  std::mt19937 rng(3);
  const auto list = [&] {
    Paths out(count);
    for (std::string& s : out) {
      for (std::size_t k = 0; k < length; ++k) s += static_cast<char>('a' + rng() % 10);
    }
    return out;
  };
  Paths l = list();
  return {l, list()};
}

// One text with a few characters in its middle varied (as a dictionary varies one word
// of a phrase), `count` readings a side; the right side's fixed parts differ a little.
std::pair<Paths, Paths> variant_lists(std::size_t count) {
  std::mt19937 rng(5);
  const auto list = [&](const std::string& head, const std::string& tail) {
    std::set<std::string> out;
    while (out.size() < count) {
      std::string middle;
      for (std::size_t k = 0; k < 6; ++k) middle += "acgt"[rng() % 4];
      out.insert(head + middle + tail);
    }
    return Paths(out.begin(), out.end());
  };
  Paths l = list("zhong1guo2", "ren2min2");
  return {l, list("zhong4gou2", "ren2ming2")};
}

std::pair<Paths, Paths> few_lists(int kind) {
  if (kind == 0) return {{"ni3hao3", "ni3hao4"}, {"ni3hao3x", "li3hao4"}};
  return {{"zhong1guo2", "zhong4guo2", "zhong1guo3", "zhong4guo3"},
          {"zhang1guo2", "zhong4gou2", "chong1guo3", "zhong4guo4"}};
}

double pair_by_pair(const Paths& left, const Paths& right) {
  const vokta::SymbolLists l(left), r(right);
  std::vector<vokta::CachedLevenshtein> patterns(l.size());
  for (std::size_t i = 0; i < l.size(); ++i) patterns[i].assign(l[i]);
  double best = 0.0;
  for (std::size_t i = 0; i < l.size(); ++i) {
    for (std::size_t j = 0; j < r.size(); ++j) {
      best = patterns[i].max_similarity(r[j], best);
      if (best == 1.0) return best;
    }
  }
  return best;
}

template <class Lists, class Search>
void run(benchmark::State& state, Lists lists, Search search) {
  const auto [left, right] = lists();
  double s = 0.0;
  for (auto _ : state) benchmark::DoNotOptimize(s = search(left, right));
  state.counters["similarity"] = s;
  state.counters["pairs"] = static_cast<double>(left.size() * right.size());
}

void Few_Search(benchmark::State& state) {
  run(state, [&] { return few_lists(static_cast<int>(state.range(0))); }, vokta::max_normalized_similarity);
}
void Few_PairByPair(benchmark::State& state) {
  run(state, [&] { return few_lists(static_cast<int>(state.range(0))); }, pair_by_pair);
}
void Products_Search(benchmark::State& state) {
  run(state, [&] { return product_lists(static_cast<int>(state.range(0))); }, vokta::max_normalized_similarity);
}
void Products_PairByPair(benchmark::State& state) {
  run(state, [&] { return product_lists(static_cast<int>(state.range(0))); }, pair_by_pair);
}
void Unrelated_Search(benchmark::State& state) {
  run(state, [&] { return unrelated_lists(static_cast<std::size_t>(state.range(0)), 20); },
      vokta::max_normalized_similarity);
}
void Unrelated_PairByPair(benchmark::State& state) {
  run(state, [&] { return unrelated_lists(static_cast<std::size_t>(state.range(0)), 20); }, pair_by_pair);
}

void Variants_Search(benchmark::State& state) {
  run(state, [&] { return variant_lists(static_cast<std::size_t>(state.range(0))); },
      vokta::max_normalized_similarity);
}
void Variants_PairByPair(benchmark::State& state) {
  run(state, [&] { return variant_lists(static_cast<std::size_t>(state.range(0))); }, pair_by_pair);
}

BENCHMARK(Few_Search)->Arg(0)->Arg(1);
BENCHMARK(Few_PairByPair)->Arg(0)->Arg(1);
BENCHMARK(Products_Search)->Arg(4)->Arg(8)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(Products_PairByPair)->Arg(4)->Arg(8)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(Unrelated_Search)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(Variants_Search)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(Variants_PairByPair)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(Unrelated_PairByPair)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
