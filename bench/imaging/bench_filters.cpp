// The mean and median kernels alone (no command frame, no undo copy) on the
// 4000 × 3000 picture, single thread, beside the OpenCV call; the picture is
// restored into the same buffer between runs, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "bench/imaging/bench_picture.h"
#include "imaging/filters.h"

namespace {

using bench_imaging::kH;
using bench_imaging::kW;
using bench_imaging::OpenCv;
using bench_imaging::Picture;
using bench_imaging::TimesReporter;

// Each iteration first copies the source picture's pixels back into the same buffer with the timer
// paused, so every timed run filters the original picture and no allocation is timed; make() is
// called inside the timed part, so building the operation counts toward the kernel's time.
void Kernel(benchmark::State& state, std::function<std::unique_ptr<PixelProcess>()> make) {
  RasterImage image = Picture();
  for (auto _ : state) {
    state.PauseTiming();
    // The kernel writes into image, so without this restore each run would filter the previous
    // run's output; the sizes match because image was copied from the same picture.
    std::memcpy(image.Pixels(), Picture().Pixels(), image.ByteSize());
    state.ResumeTiming();
    RunPixelProcess(*make(), image, nullptr);
    benchmark::DoNotOptimize(image.Pixels());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // OpenCV is held to one thread so its calls compare with our single-thread kernel.
  cv::setNumThreads(1);
  const auto replicate = cv::BORDER_REPLICATE;
  std::vector<std::string> names;
  auto add = [&](const std::string& name, std::function<std::unique_ptr<PixelProcess>()> ours,
                 std::function<void(const cv::Mat&, cv::Mat&)> cv) {
    names.push_back(name);
    // Each name gives a "kernel/" row and an "opencv/" row; the table after the run finds both by
    // these exact names.
    benchmark::RegisterBenchmark(("kernel/" + name).c_str(), Kernel, ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("opencv/" + name).c_str(), OpenCv, cv)->Unit(benchmark::kMillisecond);
  };
  add(
      "median", [] { return MakeGreyMedian(); }, [](const cv::Mat& s, cv::Mat& d) { cv::medianBlur(s, d, 3); });
  for (int n : {2, 5, 32})
    add(
        "mean-" + std::to_string(n), [n] { return MakeMean(n); },
        [=](const cv::Mat& s, cv::Mat& d) {
          // An n x n box with anchor {-1, -1} (the centre) and replicated edges, for n = 2, 5 and
          // 32 as in mean-2, mean-5 and mean-32.
          cv::blur(s, d, {n, n}, {-1, -1}, replicate);
        });

  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratio = our kernel / OpenCV call, CPU time, same picture, one thread\n");
  for (const std::string& name : names) {
    const auto o = reporter.times.find("kernel/" + name), c = reporter.times.find("opencv/" + name);
    // A row left out by --benchmark_filter has no time, so its pair is skipped rather than printed
    // against a missing value.
    if (o == reporter.times.end() || c == reporter.times.end()) continue;
    // Above 1 means our kernel is slower: for example, 12.0 ms against 8.0 ms prints ratio 1.50.
    std::printf("  %-10s %8.1f ms  vs %8.1f ms  ratio %5.2f\n", name.c_str(), o->second, c->second,
                o->second / c->second);
  }
  benchmark::Shutdown();
  return 0;
}
