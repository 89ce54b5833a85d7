#pragma once
// The recursive Gaussian written out plainly, as the filter is defined: each
// row's forward and backward recursions in double precision, a quarter turn
// clockwise, the rows again, a quarter turn back. What the fast kernels must
// match byte for byte.

#include <algorithm>
#include <vector>

#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "test_images.h"

inline void PlainRows(RasterImage& img, const GaussCoefficients& c) {
  const int w = img.Width();
  std::vector<double> s(w), f(w), g(w);
  for (int y = 0; y < img.Height(); ++y)
    for (int ch = 0; ch < 3; ++ch) {
      for (int x = 0; x < w; ++x) s[x] = Px(img, x, y)[ch];
      std::fill(f.begin(), f.end(), 0.0);
      std::fill(g.begin(), g.end(), 0.0);
      for (int x = 0; x < w; ++x) {
        const int t = std::min(x, 4);
        double acc = 0;
        for (int i = 0; i <= t; ++i) acc += c.np[i] * s[x - i] - c.dp[i] * f[x - i];
        for (int j = t + 1; j <= 4; ++j) acc += (c.np[j] - c.bp[j]) * s[0];
        f[x] = acc;
      }
      for (int k = 0; k < w; ++k) {
        const int x = w - 1 - k, t = std::min(k, 4);
        double acc = 0;
        for (int i = 0; i <= t; ++i) acc += c.nm[i] * s[x + i] - c.dm[i] * g[x + i];
        for (int j = t + 1; j <= 4; ++j) acc += (c.nm[j] - c.bm[j]) * s[w - 1];
        g[x] = acc;
      }
      for (int x = 0; x < w; ++x)
        Px(img, x, y)[ch] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(f[x] + g[x]), 0, 255));
    }
}

inline RasterImage PlainGauss(const RasterImage& src, int rh, int rv) {
  RasterImage img = src;
  PlainRows(img, GaussCoefficientsForRadius(std::max(rh, 1)));
  RunPixelProcess(*MakeRotate90(), img, nullptr);
  PlainRows(img, GaussCoefficientsForRadius(std::max(rv, 1)));
  RunPixelProcess(*MakeRotate270(), img, nullptr);
  return img;
}
