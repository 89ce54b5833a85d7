#pragma once
// What the imaging benchmarks share: the 4000 × 3000 test picture (smooth
// gradients with noise, like a photograph rather than white noise; built
// once), the OpenCV side of each comparison; bench/times_reporter.h keeps
// the times for the ratio tables.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <opencv2/core.hpp>
#include <random>
#include <string>
#include <vector>

#include "bench/times_reporter.h"
#include "imaging/raster_image.h"

namespace bench_imaging {

constexpr int kW = 4000, kH = 3000;

inline const RasterImage& Picture() {
  static const RasterImage picture = [] {
    RasterImage img;
    img.Create(kW, kH, 24);
    std::mt19937 rng(7);
    for (int y = 0; y < kH; ++y) {
      std::uint8_t* p = img.Row(y);
      for (int x = 0; x < kW; ++x, p += 3) {
        const int n = static_cast<int>(rng() % 16);
        p[0] = static_cast<std::uint8_t>((x / 16 + n) & 255);
        p[1] = static_cast<std::uint8_t>((y / 12 + n) & 255);
        p[2] = static_cast<std::uint8_t>(((x + y) / 28 + n) & 255);
      }
    }
    return img;
  }();
  return picture;
}

// The picture as a matrix of its own.
inline cv::Mat PictureMat() {
  const RasterImage& p = Picture();
  return cv::Mat(kH, kW, CV_8UC3, const_cast<std::uint8_t*>(p.Pixels()), static_cast<std::size_t>(p.Stride())).clone();
}

// The OpenCV call a user would pick, writing into a destination it reuses.
inline void OpenCv(benchmark::State& state, std::function<void(const cv::Mat&, cv::Mat&)> call) {
  const cv::Mat src = PictureMat();
  cv::Mat dst;
  for (auto _ : state) {
    call(src, dst);
    benchmark::DoNotOptimize(dst.data);
  }
}

using ::TimesReporter;

}  // namespace bench_imaging
