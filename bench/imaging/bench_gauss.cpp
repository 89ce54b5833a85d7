// The recursive Gaussian alone on the 4000 × 3000 24-bit picture (no undo
// copy, no depth conversion) beside cv::GaussianBlur with the same sigma and
// replicated borders. CPU time, one thread; ratios printed at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "bench/imaging/bench_picture.h"
#include "imaging/filters.h"
#include "imaging/recursive_gaussian.h"

namespace {

using bench_imaging::kH;
using bench_imaging::kW;
using bench_imaging::OpenCv;
using bench_imaging::Picture;
using bench_imaging::TimesReporter;

constexpr int kRadii[] = {2, 5, 32};

void Ours(benchmark::State& state, int radius, int bits, bool plain) {
  ForcePlainGaussKernels(plain);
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
  ForcePlainGaussKernels(false);
}

}  // namespace

int main(int argc, char** argv) {
  cv::setNumThreads(1);
  for (int r : kRadii) {
    const std::string n = std::to_string(r);
    benchmark::RegisterBenchmark(("kernel/gauss-" + n).c_str(), Ours, r, 24, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("kernel32/gauss-" + n).c_str(), Ours, r, 32, false)->Unit(benchmark::kMillisecond);
    // The kernels of machines without AVX-512 (here in this CPU's vector clone).
    benchmark::RegisterBenchmark(("plain/gauss-" + n).c_str(), Ours, r, 24, true)->Unit(benchmark::kMillisecond);
    const int R = std::max(r + 1, 2);
    const double sigma = std::sqrt(-static_cast<double>(R * R) / (2 * std::log(1.0 / 255)));
    benchmark::RegisterBenchmark(("opencv/gauss-" + n).c_str(), OpenCv, [sigma](const cv::Mat& s, cv::Mat& d) {
      cv::GaussianBlur(s, d, {0, 0}, sigma, 0, cv::BORDER_REPLICATE);
    })->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratio = our kernel (24 bits) / cv::GaussianBlur, CPU time (medians with repetitions)\n");
  for (int r : kRadii) {
    const std::string n = "gauss-" + std::to_string(r);
    const auto o = reporter.times.find("kernel/" + n), c = reporter.times.find("opencv/" + n);
    if (o != reporter.times.end() && c != reporter.times.end())
      std::printf("  %-10s %8.1f ms vs %8.1f ms  ratio %5.2f\n", n.c_str(), o->second, c->second,
                  o->second / c->second);
  }
  const auto a = reporter.times.find("kernel/gauss-2"), b = reporter.times.find("kernel/gauss-32");
  if (a != reporter.times.end() && b != reporter.times.end())
    std::printf("  radius 2 vs 32: %5.2f\n", std::max(a->second, b->second) / std::min(a->second, b->second));
  benchmark::Shutdown();
  return 0;
}
