// The geometric and table kernels alone on a 4000 × 3000 24-bit picture (no
// undo copy, no depth conversion), beside the OpenCV call; this separates the
// kernel from the command frame that bench_imaging times. CPU time, one thread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>

#include "bench/imaging/bench_picture.h"
#include "imaging/geometry_operations.h"
#include "imaging/tone_operations.h"

namespace {

using bench_imaging::kH;
using bench_imaging::kW;
using bench_imaging::OpenCv;
using bench_imaging::Picture;
using bench_imaging::TimesReporter;

// The kernel on a fresh copy of the picture (the copy is outside the timing).
void Ours(benchmark::State& state, std::function<void(RasterImage&)> kernel) {
  // One image is reused across iterations, and each gets a fresh copy of the picture, because the
  // kernels change it in place or replace it with a picture of another size.
  RasterImage image;
  for (auto _ : state) {
    state.PauseTiming();
    // The copy is taken while timing is paused, so only the kernel is measured.
    image = Picture();
    state.ResumeTiming();
    kernel(image);
    benchmark::DoNotOptimize(image.Pixels());
  }
}

// Runs a made operation on the image, passing nullptr as the last argument.
void Run(RasterImage& image, std::unique_ptr<PixelProcess> op) { RunPixelProcess(*op, image, nullptr); }

}  // namespace

int main(int argc, char** argv) {
  cv::setNumThreads(1);
  // Name, our kernel and the OpenCV call; each pair becomes a "kernel/" row and an "opencv/" row
  // with the same name.
  struct Pair {
    std::string name;
    std::function<void(RasterImage&)> ours;
    std::function<void(const cv::Mat&, cv::Mat&)> cv;
  };
  const std::vector<Pair> pairs = {
      {"brightness", [](RasterImage& i) { Run(i, MakeBrightness(150, kChannelAll)); },
       [](const cv::Mat& s, cv::Mat& d) {
         // The static table is built once, on the first call, so building it stays outside every
         // timing after that.
         static const cv::Mat lut = [] {
           cv::Mat t(1, 256, CV_8U);
           // Entry i is 150 * i / 100 in integer arithmetic, kept at most 255: i = 3 gives 4, i =
           // 100 gives 150, and i = 200 gives 300, which saturates to 255.
           for (int i = 0; i < 256; ++i) t.at<std::uint8_t>(i) = cv::saturate_cast<std::uint8_t>(150 * i / 100);
           return t;
         }();
         cv::LUT(s, lut, d);
       }},
      {"resize-nearest",
       [](RasterImage& i) {
         // The resize writes a separate 3000 x 2000 picture, which is then moved into i, so
         // DoNotOptimize in Ours sees the result.
         RasterImage o;
         ResizeNearest(i, 3000, 2000, o);
         i = std::move(o);
       },
       [](const cv::Mat& s, cv::Mat& d) {
         // INTER_NEAREST is OpenCV's nearest-neighbour resize, to the same 3000 x 2000 size.
         cv::resize(s, d, {3000, 2000}, 0, 0, cv::INTER_NEAREST);
       }},
      {"resize-bilinear",
       [](RasterImage& i) {
         RasterImage o;
         ResizeBilinear(i, 3000, 2000, o, nullptr);
         i = std::move(o);
       },
       [](const cv::Mat& s, cv::Mat& d) {
         cv::resize(s, d, {3000, 2000}, 0, 0, cv::INTER_LINEAR);
       }},
      {"rotate90", [](RasterImage& i) { Run(i, MakeRotate90()); },
       [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_90_CLOCKWISE); }},
      {"rotate270", [](RasterImage& i) { Run(i, MakeRotate270()); },
       [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_90_COUNTERCLOCKWISE); }},
      {"flip", [](RasterImage& i) { Run(i, MakeFlip()); }, [](const cv::Mat& s, cv::Mat& d) { cv::flip(s, d, 0); }},
      {"mirror", [](RasterImage& i) { Run(i, MakeMirror()); }, [](const cv::Mat& s, cv::Mat& d) { cv::flip(s, d, 1); }},
  };
  for (const Pair& p : pairs) {
    benchmark::RegisterBenchmark(("kernel/" + p.name).c_str(), Ours, p.ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("opencv/" + p.name).c_str(), OpenCv, p.cv)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratio = our kernel / OpenCV call, CPU time (medians with repetitions)\n");
  for (const Pair& p : pairs) {
    // A pair missing either row, for example one left out by a filter, prints nothing.
    const auto o = reporter.times.find("kernel/" + p.name), c = reporter.times.find("opencv/" + p.name);
    if (o != reporter.times.end() && c != reporter.times.end())
      std::printf("  %-18s %8.1f ms vs %8.1f ms  ratio %5.2f\n", p.name.c_str(), o->second, c->second,
                  o->second / c->second);
  }
  benchmark::Shutdown();
  return 0;
}
