#pragma once
// The 4000 × 3000 test picture of the imaging benchmarks: smooth gradients
// with noise, like a photograph rather than white noise. Built once.

#include <cstdint>
#include <random>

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

}  // namespace bench_imaging
