// The console table of Google Benchmark followed by named ratios between two runs, of
// their real times or of one of their counters, so that a run is read against what it is
// compared with.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vokta::bench {

struct Ratio {
  const char* label;
  const char* numerator;  // run names
  const char* denominator;
  const char* counter = nullptr;  // none: the runs' real times
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      Values& v = values_[run.benchmark_name()];
      v.seconds = run.GetAdjustedRealTime() / per_second(run.time_unit);
      for (const auto& [name, counter] : run.counters) v.counters[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // A ratio whose runs did not both run, or whose denominator is 0, is left out.
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Ratio& r : ratios_) {
      const double* a = value(r.numerator, r.counter);
      const double* b = value(r.denominator, r.counter);
      if (a != nullptr && b != nullptr && *b != 0) std::printf("%-72s %10.3f\n", r.label, *a / *b);
    }
  }

 private:
  struct Values {
    double seconds = 0;
    std::map<std::string, double> counters;
  };

  const double* value(const char* run, const char* counter) const {
    const auto v = values_.find(run);
    if (v == values_.end()) return nullptr;
    if (counter == nullptr) return &v->second.seconds;
    const auto c = v->second.counters.find(counter);
    return c == v->second.counters.end() ? nullptr : &c->second;
  }

  static double per_second(benchmark::TimeUnit unit) {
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

  std::vector<Ratio> ratios_;
  std::map<std::string, Values> values_;
};

// The body of a benchmark program's main: runs what is registered, reporting `ratios`.
inline int run_benchmarks_with_ratios(int argc, char** argv, std::vector<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace vokta::bench
