// Settings files in linear time: parsing, then the start-up's reads of a scale
// list of 10 000 entries (three keys each) from a file padded with comment
// lines, and a file of nothing but blank lines at the size limit. Each figure
// is reported per byte of the file, so growth with the file shows at once.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/profile.h"

namespace {

std::string ScaleFile(int comments) {
  std::string s = "[COORDINATE]\r\nSCALENUM=10000\r\n";
  for (int i = 0; i < comments; ++i) s += ";\r\n";
  for (int i = 0; i < 10000; ++i) {
    s += "[SCALE" + std::to_string(i) + "]\r\n";
    s += "NAME=objective " + std::to_string(i) + "\r\nXSCALE=0.123456\r\nYSCALE=0.123456\r\n";
  }
  return s;
}

void ReadScaleList(benchmark::State& state) {
  const std::string file = ScaleFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const ProfileReader reader(IniDocument::Parse(file));
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
      const std::string section = "SCALE" + std::to_string(i);
      sum += reader.ReadDouble(section, "XSCALE", 0) + reader.ReadDouble(section, "YSCALE", 0);
      benchmark::DoNotOptimize(reader.ReadString(section, "NAME", ""));
    }
    if (sum <= 0) state.SkipWithError("scales not read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}
BENCHMARK(ReadScaleList)->Arg(0)->Arg(300000)->Unit(benchmark::kMillisecond);

void ParseBlankLines(benchmark::State& state) {
  const std::string file(static_cast<std::size_t>(state.range(0)), '\n');
  for (auto _ : state) benchmark::DoNotOptimize(IniDocument::Parse(file));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(ParseBlankLines)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void WriteScaleList(benchmark::State& state) {
  const std::string file = ScaleFile(0);
  for (auto _ : state) {
    IniDocument doc = IniDocument::Parse(file);
    for (int i = 0; i < 10000; ++i) {
      const std::string section = "SCALE" + std::to_string(i);
      doc.Set(section, "XSCALE", "0.500000");
      doc.Set(section, "YSCALE", "0.500000");
      doc.Set(section, "NOTE", "added");
    }
    benchmark::DoNotOptimize(doc.Serialize());
  }
}
BENCHMARK(WriteScaleList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
