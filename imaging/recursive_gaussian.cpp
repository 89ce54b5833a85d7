// Fourth-order recursive Gaussian: a horizontal pass, then the same pass
// down the columns (read bottom-up, as the rows of the picture turned a
// quarter clockwise), all in double precision in the order the filter defines.
//
// Each recursion depends on its previous value through a chain of six
// floating-point operations, so one sequence alone leaves the arithmetic
// units idle. The kernel runs 24 or 32 independent sequences (lanes) side by
// side in 8-lane vectors, with the recursion's state in registers:
// - columns: the lanes are 32 consecutive bytes of a row, straight from the
//   picture (channels interleaved; alpha computed but never stored);
// - rows: 8 rows at a time, transposed in 8 × 8 byte blocks into a buffer
//   where each position holds blue, green, red (and alpha) of the 8 rows.
// The sources are converted to doubles a block of positions at a time into a
// small buffer that stays in the first-level cache; only the forward values
// of a whole sequence are kept, and the backward sweep turns f + g straight
// into bytes, in place.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <vector>

#include "imaging/filters.h"
#include "imaging/vector_clones.h"

// The vector helpers below are always inlined into their callers here, so
// the calling convention of a 64-byte vector never reaches a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using D8 = double __attribute__((vector_size(64)));
using I8 = std::int32_t __attribute__((vector_size(32)));
using B8 = std::uint8_t __attribute__((vector_size(8)));
using B16 = std::uint8_t __attribute__((vector_size(16)));

// Storage for D8 (a vector type as a template argument loses its alignment).
struct alignas(64) Slot {
  double lane[8];
};

constexpr int kBlock = 64;  // positions converted at a time: (64 + 4) × 4 vectors = 17 KiB

// Lane vector v of position x lies at base + x × stride + 8 v (8 bytes).
struct Lanes {
  std::uint8_t* base;
  std::ptrdiff_t stride;
  std::uint8_t* At(int x, int v) const { return base + x * stride + 8 * v; }
};

inline __attribute__((always_inline)) D8 Splat(double d) { return D8{} + d; }

inline __attribute__((always_inline)) D8 LoadLanes(const std::uint8_t* p) {
  B8 b;
  std::memcpy(&b, p, sizeof b);
  return __builtin_convertvector(b, D8);
}

// clamp(trunc(v), 0, 255) per lane; alpha bytes (kKeepAlpha: every fourth)
// keep what is stored.
template <bool kKeepAlpha>
inline __attribute__((always_inline)) void StoreLanes(std::uint8_t* p, D8 v) {
  I8 i = __builtin_convertvector(v, I8);  // truncation toward zero
  i = i < 0 ? 0 : i;
  i = i > 255 ? 255 : i;
  B8 b = __builtin_convertvector(i, B8);
  if constexpr (kKeepAlpha) {
    constexpr B8 alpha = {0, 0, 0, 255, 0, 0, 0, 255};
    B8 old;
    std::memcpy(&old, p, sizeof old);
    b = (b & ~alpha) | (old & alpha);
  }
  std::memcpy(p, &b, sizeof b);
}

// One pass over n positions for V lane vectors: forward values into f
// (n × V vectors), then the backward sweep writes the bytes in place. sd is
// the conversion buffer of (kBlock + 4) × V vectors.
template <int V, bool kKeepAlpha>
inline __attribute__((always_inline)) void RecurseImpl(const GaussCoefficients& c, int n, Lanes lanes, D8* f, D8* sd) {
  const int m = std::min(n, 4);
  const D8 zero = {};

  // Forward, first positions: the terms before the sequence start take its
  // first value.
  {
    D8 s[4][V];
    for (int x = 0; x < m; ++x)
      for (int v = 0; v < V; ++v) s[x][v] = LoadLanes(lanes.At(x, v));
    for (int x = 0; x < m; ++x)
      for (int v = 0; v < V; ++v) {
        D8 acc = zero;
        for (int i = 0; i <= x; ++i) acc += c.np[i] * s[x - i][v] - c.dp[i] * (i == 0 ? zero : f[(x - i) * V + v]);
        for (int j = x + 1; j <= 4; ++j) acc += (c.np[j] - c.bp[j]) * s[0][v];
        f[x * V + v] = acc;
      }
  }
  // Forward, the rest: np[4] and dp[0] are exactly 0, and their terms change
  // at most the sign of a zero, which no later step turns into another byte.
  if (n > 4) {
    const D8 np0 = Splat(c.np[0]), np1 = Splat(c.np[1]), np2 = Splat(c.np[2]), np3 = Splat(c.np[3]);
    const D8 dp1 = Splat(c.dp[1]), dp2 = Splat(c.dp[2]), dp3 = Splat(c.dp[3]), dp4 = Splat(c.dp[4]);
    D8 f1[V], f2[V], f3[V], f4[V];
    for (int v = 0; v < V; ++v) f1[v] = f[3 * V + v], f2[v] = f[2 * V + v], f3[v] = f[V + v], f4[v] = f[v];
    // sd[k] holds position x0 − 3 + k.
    for (int k = 0; k < 3; ++k)
      for (int v = 0; v < V; ++v) sd[k * V + v] = LoadLanes(lanes.At(1 + k, v));
    for (int x0 = 4; x0 < n; x0 += kBlock) {
      const int nb = std::min(kBlock, n - x0);
      if (x0 > 4) std::memmove(sd, sd + kBlock * V, sizeof(D8) * 3 * V);
      for (int k = 0; k < nb; ++k)
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) sd[(k + 3) * V + v] = LoadLanes(lanes.At(x0 + k, v));
      const D8* s = sd + 3 * V;
      D8* fx = f + x0 * V;
      for (int k = 0; k < nb; ++k, s += V, fx += V) {
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
          D8 a = np0 * s[v];
          a += np1 * s[v - V] - dp1 * f1[v];
          a += np2 * s[v - 2 * V] - dp2 * f2[v];
          a += np3 * s[v - 3 * V] - dp3 * f3[v];
          a -= dp4 * f4[v];
          fx[v] = a;
          f4[v] = f3[v], f3[v] = f2[v], f2[v] = f1[v], f1[v] = a;
        }
      }
    }
  }

  // Backward, last positions (the terms past the end take the last value);
  // the sources of the block before them are converted first, as the bytes
  // are overwritten.
  D8 g[4][V];  // g[k]: position n − 1 − k
  {
    D8 s[4][V];  // s[k]: position n − 1 − k
    for (int k = 0; k < m; ++k)
      for (int v = 0; v < V; ++v) s[k][v] = LoadLanes(lanes.At(n - 1 - k, v));
    if (n > 4) {
      const int nb = std::min(kBlock, n - 4);
      for (int k = 0; k < 4; ++k)
        for (int v = 0; v < V; ++v) sd[(nb + 3 - k) * V + v] = s[k][v];
    }
    for (int k = 0; k < m; ++k)
      for (int v = 0; v < V; ++v) {
        D8 acc = zero;
        for (int i = 0; i <= k; ++i) acc += c.nm[i] * s[k - i][v] - c.dm[i] * (i == 0 ? zero : g[k - i][v]);
        for (int j = k + 1; j <= 4; ++j) acc += (c.nm[j] - c.bm[j]) * s[0][v];
        g[k][v] = acc;
        StoreLanes<kKeepAlpha>(lanes.At(n - 1 - k, v), f[(n - 1 - k) * V + v] + acc);
      }
  }
  // Backward, the rest: nm[0] and dm[0] are exactly 0 (as above).
  if (n > 4) {
    const D8 nm1 = Splat(c.nm[1]), nm2 = Splat(c.nm[2]), nm3 = Splat(c.nm[3]), nm4 = Splat(c.nm[4]);
    const D8 dm1 = Splat(c.dm[1]), dm2 = Splat(c.dm[2]), dm3 = Splat(c.dm[3]), dm4 = Splat(c.dm[4]);
    D8 g1[V], g2[V], g3[V], g4[V];
    for (int v = 0; v < V; ++v) g1[v] = g[3][v], g2[v] = g[2][v], g3[v] = g[1][v], g4[v] = g[0][v];
    // sd[k] holds position x0 + k; positions x1 … x1 + 3 follow the block.
    for (int x1 = n - 4; x1 > 0; x1 -= kBlock) {
      const int x0 = std::max(0, x1 - kBlock), nb = x1 - x0;
      if (x1 < n - 4) std::memmove(sd + nb * V, sd, sizeof(D8) * 4 * V);
      for (int k = 0; k < nb; ++k)
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) sd[k * V + v] = LoadLanes(lanes.At(x0 + k, v));
      const D8* s = sd + (nb - 1) * V;
      const D8* fx = f + (x1 - 1) * V;
      for (int x = x1 - 1; x >= x0; --x, s -= V, fx -= V) {
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
          D8 a = nm1 * s[V + v] - dm1 * g1[v];
          a += nm2 * s[2 * V + v] - dm2 * g2[v];
          a += nm3 * s[3 * V + v] - dm3 * g3[v];
          a += nm4 * s[4 * V + v] - dm4 * g4[v];
          g4[v] = g3[v], g3[v] = g2[v], g2[v] = g1[v], g1[v] = a;
          StoreLanes<kKeepAlpha>(lanes.At(x, v), fx[v] + a);
        }
      }
    }
  }
}

// Rows of the picture: 3 vectors (blue, green, red of 8 rows) per position.
OCULARIS_VECTOR_CLONES void RecurseRows(const GaussCoefficients& c, int n, Lanes lanes, D8* f, D8* sd) {
  RecurseImpl<3, false>(c, n, lanes, f, sd);
}
// Columns: 32 bytes of a row per position.
OCULARIS_VECTOR_CLONES void RecurseColumns(const GaussCoefficients& c, int n, Lanes lanes, D8* f, D8* sd) {
  RecurseImpl<4, false>(c, n, lanes, f, sd);
}
OCULARIS_VECTOR_CLONES void RecurseColumnsKeepAlpha(const GaussCoefficients& c, int n, Lanes lanes, D8* f, D8* sd) {
  RecurseImpl<4, true>(c, n, lanes, f, sd);
}

// out[k][r] = in[r][k] for an 8 × 8 block of bytes (rows of 8 bytes at
// the given pointers).
inline void Transpose8x8(const std::uint8_t* const in[8], std::uint8_t* const out[8]) {
  B16 a[8];
  for (int r = 0; r < 8; ++r) {
    a[r] = B16{};
    std::memcpy(&a[r], in[r], 8);
  }
  auto bytes = [](B16 x, B16 y) {
    return __builtin_shuffle(x, y, B16{0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23});
  };
  const B16 t0 = bytes(a[0], a[1]), t1 = bytes(a[2], a[3]), t2 = bytes(a[4], a[5]), t3 = bytes(a[6], a[7]);
  auto wordsLo = [](B16 x, B16 y) {
    return __builtin_shuffle(x, y, B16{0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23});
  };
  auto wordsHi = [](B16 x, B16 y) {
    return __builtin_shuffle(x, y, B16{8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31});
  };
  const B16 u0 = wordsLo(t0, t1), u1 = wordsHi(t0, t1), u2 = wordsLo(t2, t3), u3 = wordsHi(t2, t3);
  auto dwordsLo = [](B16 x, B16 y) {
    return __builtin_shuffle(x, y, B16{0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23});
  };
  auto dwordsHi = [](B16 x, B16 y) {
    return __builtin_shuffle(x, y, B16{8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31});
  };
  const B16 w[4] = {dwordsLo(u0, u2), dwordsHi(u0, u2), dwordsLo(u1, u3), dwordsHi(u1, u3)};
  for (int k = 0; k < 4; ++k) {
    std::memcpy(out[2 * k], &w[k], 8);
    std::memcpy(out[2 * k + 1], reinterpret_cast<const std::uint8_t*>(&w[k]) + 8, 8);
  }
}

// Row bytes 0 … bytes − 1 of 8 rows to and from lane order: lanes[b × 8 + r]
// is byte b of row r.
OCULARIS_VECTOR_CLONES void RowsToLanes(std::uint8_t* const rows[8], int bytes, std::uint8_t* lanes) {
  int b = 0;
  for (; b + 8 <= bytes; b += 8) {
    const std::uint8_t* in[8];
    std::uint8_t* out[8];
    for (int k = 0; k < 8; ++k) in[k] = rows[k] + b, out[k] = lanes + (b + k) * 8;
    Transpose8x8(in, out);
  }
  for (; b < bytes; ++b)
    for (int r = 0; r < 8; ++r) lanes[b * 8 + r] = rows[r][b];
}

OCULARIS_VECTOR_CLONES void LanesToRows(const std::uint8_t* lanes, int bytes, int rowCount,
                                        std::uint8_t* const rows[8]) {
  int b = 0;
  if (rowCount == 8)
    for (; b + 8 <= bytes; b += 8) {
      const std::uint8_t* in[8];
      std::uint8_t* out[8];
      for (int k = 0; k < 8; ++k) in[k] = lanes + (b + k) * 8, out[k] = rows[k] + b;
      Transpose8x8(in, out);
    }
  for (; b < bytes; ++b)
    for (int r = 0; r < rowCount; ++r) rows[r][b] = lanes[b * 8 + r];
}

class RecursiveGaussianProcess : public PixelProcess {
 public:
  RecursiveGaussianProcess(int rh, int rv)
      : horizontal_(GaussCoefficientsForRadius(std::max(rh, 1))),
        vertical_(GaussCoefficientsForRadius(std::max(rv, 1))) {}
  ProcessKind Kind() const override { return ProcessKind::kWholeImage; }
  bool SameBytesAtAnyDepth() const override { return true; }

  void WholeImage(RasterImage& image, ProgressSink* progress) override {
    const int w = image.Width(), h = image.Height();
    f_.resize(static_cast<std::size_t>(std::max(3 * w, 4 * h)));
    sd_.resize(static_cast<std::size_t>(kBlock + 4) * 4);
    FilterRows(image);
    FilterColumns(image, progress);
  }

 private:
  // Strips of 8 rows through the lane buffer; a short last strip repeats its
  // last row in the missing lanes and writes back only its own rows.
  void FilterRows(RasterImage& image) {
    const int w = image.Width(), h = image.Height(), bpp = image.BytesPerPixel();
    const int bytes = w * bpp;
    lanes_.resize(static_cast<std::size_t>(bytes) * 8);
    for (int y0 = 0; y0 < h; y0 += 8) {
      const int rows = std::min(8, h - y0);
      std::uint8_t* p[8];
      for (int r = 0; r < 8; ++r) p[r] = image.Row(y0 + std::min(r, rows - 1));
      RowsToLanes(p, bytes, lanes_.data());
      RecurseRows(horizontal_, w, Lanes{lanes_.data(), 8 * bpp}, F(), Sd());
      LanesToRows(lanes_.data(), bytes, rows, p);
    }
  }

  // Position i of a column is row h − 1 − i: the bottom row, first in memory.
  // Strips of 32 bytes run in place; the bytes left at the right go through
  // a packed copy.
  void FilterColumns(RasterImage& image, ProgressSink* progress) {
    const int w = image.Width(), h = image.Height(), bpp = image.BytesPerPixel();
    const int bytes = w * bpp;
    std::uint8_t* bottom = image.Row(h - 1);
    const std::ptrdiff_t stride = image.Stride();
    int shown = -1;
    auto report = [&](int done) {
      const int percent = static_cast<int>(done * 100LL / bytes);
      if (progress && percent != shown) progress->SetPercent(shown = percent);
    };
    int x0 = 0;
    for (; x0 + 32 <= bytes; x0 += 32) {
      const Lanes lanes{bottom + x0, stride};
      if (bpp == 4)
        RecurseColumnsKeepAlpha(vertical_, h, lanes, F(), Sd());
      else
        RecurseColumns(vertical_, h, lanes, F(), Sd());
      report(x0 + 32);
    }
    if (x0 < bytes) {
      const int rest = bytes - x0;
      lanes_.assign(static_cast<std::size_t>(h) * 32, 0);
      for (int i = 0; i < h; ++i)
        std::memcpy(&lanes_[static_cast<std::size_t>(i) * 32], bottom + i * stride + x0, rest);
      RecurseColumns(vertical_, h, Lanes{lanes_.data(), 32}, F(), Sd());
      for (int i = 0; i < h; ++i)
        for (int b = 0; b < rest; ++b)
          if (bpp != 4 || b % 4 != 3) bottom[i * stride + x0 + b] = lanes_[static_cast<std::size_t>(i) * 32 + b];
      report(bytes);
    }
  }

  GaussCoefficients horizontal_, vertical_;
  D8* F() { return reinterpret_cast<D8*>(f_.data()); }
  D8* Sd() { return reinterpret_cast<D8*>(sd_.data()); }

  std::vector<Slot> f_, sd_;  // forward values of one strip; converted sources of one block
  std::vector<std::uint8_t> lanes_;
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
