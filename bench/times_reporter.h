#pragma once
// What every benchmark with a ratio table needs: the time of each benchmark
// by name, kept as the console report goes by.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// CPU time per iteration (in the benchmark's time unit) by benchmark name and
// arguments, without the suffixes the options add (min_time, real_time …);
// wall time for a row measured in real time. With --benchmark_repetitions
// the median of the repetitions, or their minimum where the row computes
// one (a statistic named "min").
class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name == "median" || r.aggregate_name == "min") {
        std::string name = r.run_name.function_name;
        if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
        const bool real = !r.run_name.time_type.empty();
        times[name] = real ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
      }
  }
  std::map<std::string, double> times;
};
