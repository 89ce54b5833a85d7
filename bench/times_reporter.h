#pragma once
// What every benchmark with a ratio table needs: the time of each benchmark
// by name, kept as the console report goes by.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// CPU time per iteration (in the benchmark's time unit) by benchmark name (wall time, under the name
// without its suffix, for a row measured in real time); with
// --benchmark_repetitions the median of the repetitions.
class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    static const std::string kReal = "/real_time";
    for (const Run& r : runs)
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name == "median") {
        std::string name = r.run_name.str();
        const bool real = name.size() > kReal.size() && name.ends_with(kReal);
        if (real) name.resize(name.size() - kReal.size());
        times[name] = real ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
      }
  }
  std::map<std::string, double> times;
};
