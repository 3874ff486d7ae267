// The benchmarks' console reporter that also keeps each run's best real
// time in milliseconds (repetitions: the fastest one; their mean, median and
// spread are left out), for the summary lines a benchmark prints at its end.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vx::bench {

class BestTimes : public benchmark::ConsoleReporter {
public:
  BestTimes() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      const double ms = r.GetAdjustedRealTime() * ToMilliseconds(r.time_unit);
      const std::string key = r.run_name.function_name + "/" + r.run_name.args;
      const auto [it, fresh] = best_.try_emplace(key, ms);
      if (!fresh) it->second = std::min(it->second, ms);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // "BM_Name/args" as the benchmark names it; -1 when it did not run.
  double ms(const std::string& key) const {
    const auto it = best_.find(key);
    return it == best_.end() ? -1.0 : it->second;
  }

private:
  static double ToMilliseconds(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1e-6;
      case benchmark::kMicrosecond: return 1e-3;
      case benchmark::kMillisecond: return 1.0;
      case benchmark::kSecond: return 1e3;
    }
    return 1.0;
  }
  std::map<std::string, double> best_;
};

}  // namespace vx::bench
