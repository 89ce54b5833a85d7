// The recursive Gaussian alone on the 4000 × 3000 24-bit picture (no undo
// copy, no depth conversion) beside cv::GaussianBlur with the same sigma and
// replicated borders. CPU time, one thread, each CPU target the machine has;
// ratios printed at the end, with the AVX2 build's time over the AVX-512
// build's: the double arithmetic is the same in both, so that ratio is what
// the narrower vectors cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench/imaging/bench_picture.h"
#include "imaging/cpu_target.h"
#include "imaging/filters.h"

namespace {

using bench_imaging::kH;
using bench_imaging::kW;
using bench_imaging::OpenCv;
using bench_imaging::Picture;
using bench_imaging::TimesReporter;

constexpr int kRadii[] = {2, 5, 32};

void Ours(benchmark::State& state, int radius, int bits, const std::string& target) {
  const std::string held = CurrentCpuTarget();
  if (std::string error; !SelectCpuTarget(target, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  RasterImage source = Picture();
  if (bits == 32) source.ConvertTo32();
  RasterImage image;
  for (auto _ : state) {
    state.PauseTiming();
    image = source;
    state.ResumeTiming();
    RunPixelProcess(*MakeRecursiveGaussian(radius, radius), image, nullptr);
    benchmark::DoNotOptimize(image.Pixels());
  }
  SelectCpuTarget(held, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  cv::setNumThreads(1);
  const std::vector<std::string> targets = CpuTargets();
  for (int r : kRadii) {
    const std::string n = std::to_string(r);
    for (const std::string& t : targets)
      benchmark::RegisterBenchmark(("kernel/" + t + "/gauss-" + n).c_str(), Ours, r, 24, t)
          ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("kernel32/gauss-" + n).c_str(), Ours, r, 32, targets.back())
        ->Unit(benchmark::kMillisecond);
    const int R = std::max(r + 1, 2);
    const double sigma = std::sqrt(-static_cast<double>(R * R) / (2 * std::log(1.0 / 255)));
    benchmark::RegisterBenchmark(("opencv/gauss-" + n).c_str(), OpenCv, [sigma](const cv::Mat& s, cv::Mat& d) {
      cv::GaussianBlur(s, d, {0, 0}, sigma, 0, cv::BORDER_REPLICATE);
    })->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto time = [&](const std::string& row) {
    const auto t = reporter.times.find(row);
    return t == reporter.times.end() ? 0.0 : t->second;
  };
  for (const std::string& t : targets) {
    std::printf("\nratio at %s = our kernel (24 bits) / cv::GaussianBlur, CPU time\n", t.c_str());
    for (int r : kRadii) {
      const std::string n = "gauss-" + std::to_string(r);
      const double o = time("kernel/" + t + "/" + n), c = time("opencv/" + n);
      if (o > 0 && c > 0) std::printf("  %-10s %8.1f ms vs %8.1f ms  ratio %5.2f\n", n.c_str(), o, c, o / c);
    }
  }
  std::printf("\navx2 / avx512 (same arithmetic, narrower vectors)\n");
  for (int r : kRadii) {
    const std::string n = "gauss-" + std::to_string(r);
    const double a = time("kernel/avx2/" + n), b = time("kernel/avx512/" + n);
    if (a > 0 && b > 0) std::printf("  %-10s %5.2f\n", n.c_str(), a / b);
  }
  benchmark::Shutdown();
  return 0;
}
