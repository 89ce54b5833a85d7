// Fourth-order recursive Gaussian: a horizontal pass, then the same pass
// down the columns (read bottom-up, as the rows of the picture turned a
// quarter clockwise), all in double precision in the order the filter defines.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "imaging/filters.h"
#include "imaging/vector_clones.h"

namespace {

// One position of the backward recursion for every lane, added to the
// forward values.
// Separate pointers that never alias, so the lanes vectorise.
inline void BackwardStep(const GaussCoefficients& c, int L, const double* __restrict s1, const double* __restrict s2,
                         const double* __restrict s3, const double* __restrict s4, const double* __restrict g1,
                         const double* __restrict g2, const double* __restrict g3, const double* __restrict g4,
                         double* __restrict fx, double* __restrict gx) {
  const double nm1 = c.nm[1], nm2 = c.nm[2], nm3 = c.nm[3], nm4 = c.nm[4];
  const double dm1 = c.dm[1], dm2 = c.dm[2], dm3 = c.dm[3], dm4 = c.dm[4];
  for (int l = 0; l < L; ++l) {
    double acc = nm1 * s1[l] - dm1 * g1[l];
    acc += nm2 * s2[l] - dm2 * g2[l];
    acc += nm3 * s3[l] - dm3 * g3[l];
    acc += nm4 * s4[l] - dm4 * g4[l];
    gx[l] = acc;
    fx[l] += acc;  // the sum, turned into bytes in one sweep at the end
  }
}

// One pass of the recursive filter along n positions for L independent lanes
// (lane l of position i at s[i × L + l]): forward and backward recursions,
// each lane starting from 0 with its first and last values as the borders.
// The backward values live only as long as the recursion needs them (a ring
// of five positions), so the working set stays small.
OCULARIS_VECTOR_CLONES void RecurseLanes(const GaussCoefficients& c, int n, int L, const double* s, double* f,
                                         double* ring, std::uint8_t* out) {
  // Forward.
  for (int x = 0; x < n; ++x) {
    double* fx = f + static_cast<std::size_t>(x) * L;
    const double* sx = s + static_cast<std::size_t>(x) * L;
    if (x >= 4) {
      // dp[0] and np[4] are exactly 0: their terms change at most the sign
      // of a zero, which no later step turns into a different byte.
      const double *s1 = sx - L, *s2 = sx - 2 * L, *s3 = sx - 3 * L;
      const double *f1 = fx - L, *f2 = fx - 2 * L, *f3 = fx - 3 * L, *f4 = fx - 4 * L;
      for (int l = 0; l < L; ++l) {
        double acc = c.np[0] * sx[l];
        acc += c.np[1] * s1[l] - c.dp[1] * f1[l];
        acc += c.np[2] * s2[l] - c.dp[2] * f2[l];
        acc += c.np[3] * s3[l] - c.dp[3] * f3[l];
        acc -= c.dp[4] * f4[l];
        fx[l] = acc;
      }
    } else {
      for (int l = 0; l < L; ++l) {
        const double first = s[l];
        double acc = 0;
        for (int i = 0; i <= 4; ++i)
          acc +=
              i <= x ? c.np[i] * sx[l - i * L] - c.dp[i] * (i == 0 ? 0.0 : fx[l - i * L]) : (c.np[i] - c.bp[i]) * first;
        fx[l] = acc;
      }
    }
  }
  // Backward, added to the forward values as it goes; bytes in one sweep.
  auto g = [&](int x) { return ring + static_cast<std::size_t>(x % 5) * L; };
  for (int k = 0; k < n; ++k) {
    const int x = n - 1 - k;
    double* gx = g(x);
    const double* sx = s + static_cast<std::size_t>(x) * L;
    double* fx = f + static_cast<std::size_t>(x) * L;
    if (k >= 4) {
      // nm[0] and dm[0] are exactly 0 (as above).
      const double *s1 = sx + L, *s2 = sx + 2 * L, *s3 = sx + 3 * L, *s4 = sx + 4 * L;
      BackwardStep(c, L, s1, s2, s3, s4, g(x + 1), g(x + 2), g(x + 3), g(x + 4), fx, gx);
    } else {
      for (int l = 0; l < L; ++l) {
        const double last = s[static_cast<std::size_t>(n - 1) * L + l];
        double acc = 0;
        for (int i = 0; i <= 4; ++i)
          acc += i <= k ? c.nm[i] * sx[l + i * L] - c.dm[i] * (i == 0 ? 0.0 : g(x + i)[l]) : (c.nm[i] - c.bm[i]) * last;
        gx[l] = acc;
        fx[l] += acc;
      }
    }
  }
  const std::size_t all = static_cast<std::size_t>(n) * L;
  for (std::size_t i = 0; i < all; ++i) out[i] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(f[i]), 0, 255));
}

class RecursiveGaussianProcess : public PixelProcess {
 public:
  RecursiveGaussianProcess(int rh, int rv)
      : horizontal_(GaussCoefficientsForRadius(std::max(rh, 1))),
        vertical_(GaussCoefficientsForRadius(std::max(rv, 1))) {}
  ProcessKind Kind() const override { return ProcessKind::kWholeImage; }
  bool SameBytesAtAnyDepth() const override { return true; }

  // The vertical pass reads each column from the bottom row up: the same
  // sequence a horizontal pass sees after a quarter turn clockwise, so the
  // result equals turning, filtering the rows and turning back.
  void WholeImage(RasterImage& image, ProgressSink* progress) override {
    const int w = image.Width(), h = image.Height(), bpp = image.BytesPerPixel();
    constexpr int kStrip = 8;
    // Rows: strips of rows, lanes = channels of the strip's rows.
    for (int y0 = 0; y0 < h; y0 += kStrip) {
      const int rows = std::min(kStrip, h - y0), L = 3 * rows;
      Prepare(w, L);
      for (int r = 0; r < rows; ++r) {
        const std::uint8_t* p = image.Row(y0 + r);
        for (int x = 0; x < w; ++x)
          for (int ch = 0; ch < 3; ++ch) s_[static_cast<std::size_t>(x) * L + 3 * r + ch] = p[x * bpp + ch];
      }
      RecurseLanes(horizontal_, w, L, s_.data(), f_.data(), g_.data(), out_.data());
      for (int r = 0; r < rows; ++r) {
        std::uint8_t* p = image.Row(y0 + r);
        for (int x = 0; x < w; ++x)
          for (int ch = 0; ch < 3; ++ch) p[x * bpp + ch] = out_[static_cast<std::size_t>(x) * L + 3 * r + ch];
      }
    }
    // Columns: strips of columns, position i is row h − 1 − i.
    int shown = -1;
    for (int x0 = 0; x0 < w; x0 += kStrip) {
      const int cols = std::min(kStrip, w - x0), L = 3 * cols;
      Prepare(h, L);
      for (int i = 0; i < h; ++i) {
        const std::uint8_t* p = image.Row(h - 1 - i) + x0 * bpp;
        double* d = s_.data() + static_cast<std::size_t>(i) * L;
        for (int c = 0; c < cols; ++c)
          for (int ch = 0; ch < 3; ++ch) d[3 * c + ch] = p[c * bpp + ch];
      }
      RecurseLanes(vertical_, h, L, s_.data(), f_.data(), g_.data(), out_.data());
      for (int i = 0; i < h; ++i) {
        std::uint8_t* p = image.Row(h - 1 - i) + x0 * bpp;
        const std::uint8_t* o = out_.data() + static_cast<std::size_t>(i) * L;
        for (int c = 0; c < cols; ++c)
          for (int ch = 0; ch < 3; ++ch) p[c * bpp + ch] = o[3 * c + ch];
      }
      const int percent = static_cast<int>((x0 + cols) * 100LL / w);
      if (progress && percent != shown) progress->SetPercent(shown = percent);
    }
  }

 private:
  void Prepare(int n, int L) {
    const std::size_t size = static_cast<std::size_t>(n) * L;
    if (s_.size() < size) s_.resize(size), f_.resize(size), out_.resize(size);
    if (g_.size() < static_cast<std::size_t>(5) * L) g_.resize(static_cast<std::size_t>(5) * L);
  }
  GaussCoefficients horizontal_, vertical_;
  std::vector<double> s_, f_, g_;  // source as doubles: converted once, read nine times
  std::vector<std::uint8_t> out_;
};

}  // namespace

GaussCoefficients GaussCoefficientsForRadius(int radius) {
  const int R = std::max(radius + 1, 2);
  const double sigma = std::sqrt(-static_cast<double>(R * R) / (2 * std::log(1.0 / 255)));
  const double D = std::sqrt(2 * std::numbers::pi) * sigma;
  const double x0 = -1.783 / sigma, x1 = -1.723 / sigma, x2 = 0.6318 / sigma, x3 = 1.997 / sigma;
  const double x4 = 1.6803 / D, x5 = 3.735 / D, x6 = -0.6803 / D, x7 = -0.2598 / D;
  GaussCoefficients c{};
  c.np[0] = x4 + x6;
  c.np[1] = std::exp(x1) * (x7 * std::sin(x3) - (x6 + 2 * x4) * std::cos(x3)) +
            std::exp(x0) * (x5 * std::sin(x2) - (2 * x6 + x4) * std::cos(x2));
  c.np[2] = 2 * std::exp(x0 + x1) *
                ((x4 + x6) * std::cos(x3) * std::cos(x2) - x5 * std::cos(x3) * std::sin(x2) -
                 x7 * std::cos(x2) * std::sin(x3)) +
            x6 * std::exp(2 * x0) + x4 * std::exp(2 * x1);
  c.np[3] = std::exp(x1 + 2 * x0) * (x7 * std::sin(x3) - x6 * std::cos(x3)) +
            std::exp(x0 + 2 * x1) * (x5 * std::sin(x2) - x4 * std::cos(x2));
  c.np[4] = 0;
  c.dp[0] = 0;
  c.dp[1] = -2 * std::exp(x1) * std::cos(x3) - 2 * std::exp(x0) * std::cos(x2);
  c.dp[2] = 4 * std::cos(x3) * std::cos(x2) * std::exp(x0 + x1) + std::exp(2 * x1) + std::exp(2 * x0);
  c.dp[3] = -2 * std::cos(x2) * std::exp(x0 + 2 * x1) - 2 * std::cos(x3) * std::exp(x1 + 2 * x0);
  c.dp[4] = std::exp(2 * x0 + 2 * x1);
  c.nm[0] = 0;
  for (int i = 0; i < 5; ++i) c.dm[i] = c.dp[i];
  for (int i = 1; i < 5; ++i) c.nm[i] = c.np[i] - c.dp[i] * c.np[0];
  double P = 0, M = 0, Q = 1;
  for (int i = 0; i < 5; ++i) P += c.np[i], M += c.nm[i];
  double dsum = 0;
  for (int i = 0; i < 5; ++i) dsum += c.dp[i];
  Q = 1 + dsum;
  for (int i = 0; i < 5; ++i) c.bp[i] = c.dp[i] * P / Q, c.bm[i] = c.dm[i] * M / Q;
  return c;
}

std::unique_ptr<PixelProcess> MakeRecursiveGaussian(int horizontalRadius, int verticalRadius) {
  return std::make_unique<RecursiveGaussianProcess>(horizontalRadius, verticalRadius);
}
