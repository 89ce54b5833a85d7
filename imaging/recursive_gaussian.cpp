// Fourth-order recursive Gaussian: a horizontal pass, then the same pass
// down the columns (read bottom-up, as the rows of the picture turned a
// quarter clockwise), all in double precision in the order the filter defines.
//
// Each recursion depends on its previous value through a chain of six
// floating-point operations, so one sequence alone leaves the arithmetic
// units idle. The kernel runs 24 or 32 independent sequences (lanes) side by
// side in 8-lane vectors, with the recursion's state in registers (more
// lanes at once spill registers and run slower):
// - columns: strips of 64 consecutive bytes of a row (a cache line), straight
//   from the picture (channels interleaved; alpha computed but never stored),
//   32 lanes at a time;
// - rows: 8 rows at a time, transposed in 8 × 8 byte blocks into a buffer
//   where each position holds blue, green, red (and alpha) of the 8 rows.
// The sources are converted to doubles a block of positions at a time into a
// small buffer that stays in the first-level cache; only the forward values
// of a whole sequence are kept, and the backward sweep turns f + g straight
// into bytes, in place.
#include "imaging/recursive_gaussian.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#include "imaging/filters.h"
#include "imaging/image_threads.h"
#include "imaging/pixel_memory.h"
#include "imaging/vector_clones.h"

// GCC only, like the vector clones: clang cannot inline AVX-512 helpers into a
// template without the target, which flatten does here.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#define OCULARIS_GAUSS_AVX512 1
// flatten: the kernel's inlined helpers take this target from it.
#define OCULARIS_GAUSS_AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"), flatten))
#else
#define OCULARIS_GAUSS_AVX512 0
#endif

// The vector helpers below are always inlined into their callers here, so
// the calling convention of a 64-byte vector never reaches a call.
#pragma GCC diagnostic ignored "-Wpsabi"
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 headers start some results from a deliberately undefined
// vector, which the inliner then reports.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

namespace {

using D8 = double __attribute__((vector_size(64)));
using I8 = std::int32_t __attribute__((vector_size(32)));
using B8 = std::uint8_t __attribute__((vector_size(8)));
using B16 = std::uint8_t __attribute__((vector_size(16)));

// Storage for D8 (a vector type as a template argument loses its alignment).
struct alignas(64) Slot {
  double lane[8];
};

constexpr int kBlock = 32;        // positions converted at a time: (32 + 4) × 8 vectors = 18 KiB
constexpr int kColumnBytes = 64;  // a column strip: one cache line of each row

// Lane vector v of position x lies at base + x × stride + 8 v (8 bytes).
struct Lanes {
  std::uint8_t* base;
  std::ptrdiff_t stride;
  std::uint8_t* At(int x, int v) const { return base + x * stride + 8 * v; }
};

inline __attribute__((always_inline)) D8 Splat(double d) { return D8{} + d; }

// Plain vector code: any machine (GCC builds an AVX2 and a baseline clone).
struct PlainOps {
  static inline __attribute__((always_inline)) D8 Load(const std::uint8_t* p) {
    B8 b;
    std::memcpy(&b, p, sizeof b);
    return __builtin_convertvector(b, D8);
  }
  // W vectors from 8 W consecutive bytes: as a plain loop the compiler
  // vectorises the widening, which it does not for one 8-byte vector.
  template <int W>
  static inline __attribute__((always_inline)) void LoadRun(const std::uint8_t* p, D8* to) {
    double* d = reinterpret_cast<double*>(to);
    for (int i = 0; i < 8 * W; ++i) d[i] = p[i];
  }
  // clamp(trunc(v), 0, 255) per lane; with kKeepAlpha every fourth byte
  // (alpha) keeps what is stored.
  template <bool kKeepAlpha>
  static inline __attribute__((always_inline)) void Store(std::uint8_t* p, D8 v) {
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
};

#if OCULARIS_GAUSS_AVX512
// The same with AVX-512 instructions the compiler does not find by itself
// for 8-byte vectors (zero extension, saturating narrowing, masked store).
struct Avx512Ops {
  static inline OCULARIS_GAUSS_AVX512_TARGET D8 Load(const std::uint8_t* p) {
    return reinterpret_cast<D8>(
        _mm512_cvtepi32_pd(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))));
  }
  template <int W>
  static inline OCULARIS_GAUSS_AVX512_TARGET void LoadRun(const std::uint8_t* p, D8* to) {
    for (int v = 0; v < W; ++v) to[v] = Load(p + 8 * v);
  }
  template <bool kKeepAlpha>
  static inline OCULARIS_GAUSS_AVX512_TARGET void Store(std::uint8_t* p, D8 v) {
    const __m256i i = _mm256_max_epi32(_mm512_cvttpd_epi32(reinterpret_cast<__m512d>(v)), _mm256_setzero_si256());
    const __m128i b = _mm256_cvtusepi32_epi8(i);  // above 255 saturates
    if constexpr (kKeepAlpha)
      _mm_mask_storeu_epi8(p, 0x77, b);
    else
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), b);
  }
};
#endif

// One pass over n positions for W lane vectors per position: forward values
// into f (n × W vectors), then the backward sweep writes the bytes in place.
// The recursions run G vectors at a time over a block of positions, their
// state in registers; sd is the conversion buffer of (kBlock + 4) × W vectors.
template <int W, int G, bool kKeepAlpha, class Ops>
inline __attribute__((always_inline)) void RecurseImpl(const GaussCoefficients& c, int n, Lanes lanes, D8* f, D8* sd) {
  static_assert(W % G == 0);
  const int m = std::min(n, 4);
  const D8 zero = {};
  // Rows far apart in memory defeat the hardware prefetcher: ask for the
  // next block's bytes while this one is converted.
  auto convert = [&](int x, D8* to, int ahead) {
    if (ahead >= 0 && ahead < n) {
      __builtin_prefetch(lanes.At(ahead, 0));
      __builtin_prefetch(lanes.At(ahead, W - 1));
    }
    Ops::template LoadRun<W>(lanes.At(x, 0), to);
  };

  // Forward, first positions: the terms before the sequence start take its
  // first value.
  {
    D8 s[4][W];
    for (int x = 0; x < m; ++x)
      for (int v = 0; v < W; ++v) s[x][v] = Ops::Load(lanes.At(x, v));
    for (int x = 0; x < m; ++x)
      for (int v = 0; v < W; ++v) {
        D8 acc = zero;
        for (int i = 0; i <= x; ++i) acc += c.np[i] * s[x - i][v] - c.dp[i] * (i == 0 ? zero : f[(x - i) * W + v]);
        for (int j = x + 1; j <= 4; ++j) acc += (c.np[j] - c.bp[j]) * s[0][v];
        f[x * W + v] = acc;
      }
  }
  // Forward, the rest: np[4] and dp[0] are exactly 0, and their terms change
  // at most the sign of a zero, which no later step turns into another byte.
  if (n > 4) {
    const D8 np0 = Splat(c.np[0]), np1 = Splat(c.np[1]), np2 = Splat(c.np[2]), np3 = Splat(c.np[3]);
    const D8 dp1 = Splat(c.dp[1]), dp2 = Splat(c.dp[2]), dp3 = Splat(c.dp[3]), dp4 = Splat(c.dp[4]);
    // sd[k] holds position x0 − 3 + k.
    for (int k = 0; k < 3; ++k) convert(1 + k, sd + k * W, -1);
    for (int x0 = 4; x0 < n; x0 += kBlock) {
      const int nb = std::min(kBlock, n - x0);
      if (x0 > 4) std::memmove(sd, sd + kBlock * W, sizeof(D8) * 3 * W);
      for (int k = 0; k < nb; ++k) convert(x0 + k, sd + (k + 3) * W, x0 + k + kBlock);
      for (int g0 = 0; g0 < W; g0 += G) {
        D8 f1[G], f2[G], f3[G], f4[G];
        const D8* fp = f + (x0 - 1) * W + g0;
        for (int v = 0; v < G; ++v) f1[v] = fp[v], f2[v] = fp[v - W], f3[v] = fp[v - 2 * W], f4[v] = fp[v - 3 * W];
        const D8* s = sd + 3 * W + g0;
        D8* fx = f + x0 * W + g0;
        for (int k = 0; k < nb; ++k, s += W, fx += W) {
#pragma GCC unroll 8
          for (int v = 0; v < G; ++v) {
            D8 a = np0 * s[v];
            a += np1 * s[v - W] - dp1 * f1[v];
            a += np2 * s[v - 2 * W] - dp2 * f2[v];
            a += np3 * s[v - 3 * W] - dp3 * f3[v];
            a -= dp4 * f4[v];
            fx[v] = a;
            f4[v] = f3[v], f3[v] = f2[v], f2[v] = f1[v], f1[v] = a;
          }
        }
      }
    }
  }

  // Backward, last positions (the terms past the end take the last value);
  // the sources of the block before them are converted first, as the bytes
  // are overwritten.
  D8 g[4][W];  // g[k]: position n − 1 − k
  {
    D8 s[4][W];  // s[k]: position n − 1 − k
    for (int k = 0; k < m; ++k)
      for (int v = 0; v < W; ++v) s[k][v] = Ops::Load(lanes.At(n - 1 - k, v));
    if (n > 4) {
      const int nb = std::min(kBlock, n - 4);
      for (int k = 0; k < 4; ++k)
        for (int v = 0; v < W; ++v) sd[(nb + 3 - k) * W + v] = s[k][v];
    }
    for (int k = 0; k < m; ++k)
      for (int v = 0; v < W; ++v) {
        D8 acc = zero;
        for (int i = 0; i <= k; ++i) acc += c.nm[i] * s[k - i][v] - c.dm[i] * (i == 0 ? zero : g[k - i][v]);
        for (int j = k + 1; j <= 4; ++j) acc += (c.nm[j] - c.bm[j]) * s[0][v];
        g[k][v] = acc;
        Ops::template Store<kKeepAlpha>(lanes.At(n - 1 - k, v), f[(n - 1 - k) * W + v] + acc);
      }
  }
  // Backward, the rest: nm[0] and dm[0] are exactly 0 (as above). The state
  // of each group waits in gs between blocks.
  if (n > 4) {
    const D8 nm1 = Splat(c.nm[1]), nm2 = Splat(c.nm[2]), nm3 = Splat(c.nm[3]), nm4 = Splat(c.nm[4]);
    const D8 dm1 = Splat(c.dm[1]), dm2 = Splat(c.dm[2]), dm3 = Splat(c.dm[3]), dm4 = Splat(c.dm[4]);
    D8 gs[4][W];  // gs[i]: the backward value i + 1 positions after the block
    for (int v = 0; v < W; ++v) gs[0][v] = g[3][v], gs[1][v] = g[2][v], gs[2][v] = g[1][v], gs[3][v] = g[0][v];
    // sd[k] holds position x0 + k; positions x1 … x1 + 3 follow the block.
    for (int x1 = n - 4; x1 > 0; x1 -= kBlock) {
      const int x0 = std::max(0, x1 - kBlock), nb = x1 - x0;
      if (x1 < n - 4) std::memmove(sd + nb * W, sd, sizeof(D8) * 4 * W);
      for (int k = nb - 1; k >= 0; --k) convert(x0 + k, sd + k * W, x0 + k - kBlock);
      for (int g0 = 0; g0 < W; g0 += G) {
        D8 g1[G], g2[G], g3[G], g4[G];
        for (int v = 0; v < G; ++v)
          g1[v] = gs[0][g0 + v], g2[v] = gs[1][g0 + v], g3[v] = gs[2][g0 + v], g4[v] = gs[3][g0 + v];
        const D8* s = sd + (nb - 1) * W + g0;
        const D8* fx = f + (x1 - 1) * W + g0;
        for (int x = x1 - 1; x >= x0; --x, s -= W, fx -= W) {
#pragma GCC unroll 8
          for (int v = 0; v < G; ++v) {
            D8 a = nm1 * s[W + v] - dm1 * g1[v];
            a += nm2 * s[2 * W + v] - dm2 * g2[v];
            a += nm3 * s[3 * W + v] - dm3 * g3[v];
            a += nm4 * s[4 * W + v] - dm4 * g4[v];
            g4[v] = g3[v], g3[v] = g2[v], g2[v] = g1[v], g1[v] = a;
            Ops::template Store<kKeepAlpha>(lanes.At(x, g0 + v), fx[v] + a);
          }
        }
        for (int v = 0; v < G; ++v)
          gs[0][g0 + v] = g1[v], gs[1][g0 + v] = g2[v], gs[2][g0 + v] = g3[v], gs[3][g0 + v] = g4[v];
      }
    }
  }
}

// out[k][r] = in[r][k] for an 8 × 8 block of bytes (rows of 8 bytes at
// the given pointers).
inline __attribute__((always_inline)) void Transpose8x8(const std::uint8_t* const in[8], std::uint8_t* const out[8]) {
  using Q2 = std::uint64_t __attribute__((vector_size(16)));
  B16 a[8];
  for (int r = 0; r < 8; ++r) {
    std::uint64_t q;
    std::memcpy(&q, in[r], 8);
    a[r] = reinterpret_cast<B16>(Q2{q, 0});
  }
  auto bytes = [](B16 x, B16 y) -> B16 {
    return __builtin_shufflevector(x, y, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  };
  auto wordsLo = [](B16 x, B16 y) -> B16 {
    return __builtin_shufflevector(x, y, 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23);
  };
  auto wordsHi = [](B16 x, B16 y) -> B16 {
    return __builtin_shufflevector(x, y, 8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31);
  };
  auto dwordsLo = [](B16 x, B16 y) -> B16 {
    return __builtin_shufflevector(x, y, 0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23);
  };
  auto dwordsHi = [](B16 x, B16 y) -> B16 {
    return __builtin_shufflevector(x, y, 8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31);
  };
  const B16 t0 = bytes(a[0], a[1]), t1 = bytes(a[2], a[3]), t2 = bytes(a[4], a[5]), t3 = bytes(a[6], a[7]);
  const B16 u0 = wordsLo(t0, t1), u1 = wordsHi(t0, t1), u2 = wordsLo(t2, t3), u3 = wordsHi(t2, t3);
  const B16 w[4] = {dwordsLo(u0, u2), dwordsHi(u0, u2), dwordsLo(u1, u3), dwordsHi(u1, u3)};
  for (int k = 0; k < 4; ++k) {
    const Q2 q = reinterpret_cast<Q2>(w[k]);
    const std::uint64_t lo = q[0], hi = q[1];
    std::memcpy(out[2 * k], &lo, 8);
    std::memcpy(out[2 * k + 1], &hi, 8);
  }
}

// Row bytes to and from lane order: lanes[b × 8 + r] is byte b of row r,
// from byte `from` on (the bytes before are done).
void RowsToLanesTail(const std::uint8_t* const rows[8], int from, int bytes, std::uint8_t* lanes) {
  for (int b = from; b < bytes; ++b)
    for (int r = 0; r < 8; ++r) lanes[std::size_t{8} * b + r] = rows[r][b];
}
void LanesToRowsTail(const std::uint8_t* lanes, int from, int bytes, int rowCount, std::uint8_t* const rows[8]) {
  for (int b = from; b < bytes; ++b)
    for (int r = 0; r < rowCount; ++r) rows[r][b] = lanes[std::size_t{8} * b + r];
}

OCULARIS_VECTOR_CLONES void RowsToLanesPlain(const std::uint8_t* const rows[8], int bytes, std::uint8_t* lanes) {
  int b = 0;
  for (; b + 8 <= bytes; b += 8) {
    const std::uint8_t* in[8];
    std::uint8_t* out[8];
    for (int k = 0; k < 8; ++k) in[k] = rows[k] + b, out[k] = lanes + std::size_t{8} * (b + k);
    Transpose8x8(in, out);
  }
  RowsToLanesTail(rows, b, bytes, lanes);
}

OCULARIS_VECTOR_CLONES void LanesToRowsPlain(const std::uint8_t* lanes, int bytes, int rowCount,
                                             std::uint8_t* const rows[8]) {
  int b = 0;
  if (rowCount == 8)
    for (; b + 8 <= bytes; b += 8) {
      const std::uint8_t* in[8];
      std::uint8_t* out[8];
      for (int k = 0; k < 8; ++k) in[k] = lanes + std::size_t{8} * (b + k), out[k] = rows[k] + b;
      Transpose8x8(in, out);
    }
  LanesToRowsTail(lanes, b, bytes, rowCount, rows);
}

// Rows of the picture: 3 vectors (blue, green, red of 8 rows) per position.
// Columns: kColumnBytes bytes of a row per position.
OCULARIS_VECTOR_CLONES void RecurseRowsPlain(const GaussCoefficients& c, int n, Lanes lanes, D8* f, D8* sd) {
  RecurseImpl<3, 3, false, PlainOps>(c, n, lanes, f, sd);
}
OCULARIS_VECTOR_CLONES void RecurseColumnsPlain(const GaussCoefficients& c, int n, Lanes lanes, D8* f, D8* sd) {
  RecurseImpl<kColumnBytes / 8, 4, false, PlainOps>(c, n, lanes, f, sd);
}
OCULARIS_VECTOR_CLONES void RecurseColumnsKeepAlphaPlain(const GaussCoefficients& c, int n, Lanes lanes, D8* f,
                                                         D8* sd) {
  RecurseImpl<kColumnBytes / 8, 4, true, PlainOps>(c, n, lanes, f, sd);
}

#if OCULARIS_GAUSS_AVX512
OCULARIS_GAUSS_AVX512_TARGET void RecurseRowsAvx512(const GaussCoefficients& c, int n, Lanes lanes, D8* f, D8* sd) {
  RecurseImpl<3, 3, false, Avx512Ops>(c, n, lanes, f, sd);
}
OCULARIS_GAUSS_AVX512_TARGET void RecurseColumnsAvx512(const GaussCoefficients& c, int n, Lanes lanes, D8* f, D8* sd) {
  RecurseImpl<kColumnBytes / 8, 4, false, Avx512Ops>(c, n, lanes, f, sd);
}
OCULARIS_GAUSS_AVX512_TARGET void RecurseColumnsKeepAlphaAvx512(const GaussCoefficients& c, int n, Lanes lanes, D8* f,
                                                                D8* sd) {
  RecurseImpl<kColumnBytes / 8, 4, true, Avx512Ops>(c, n, lanes, f, sd);
}

// 8 rows of 8 quadwords → 8 vectors of one quadword index across the rows
// (its own inverse).
inline __attribute__((always_inline)) OCULARIS_GAUSS_AVX512_TARGET void TransposeQwords(__m512i r[8]) {
  __m512i t[8];
  for (int k = 0; k < 4; ++k) {
    t[2 * k] = _mm512_unpacklo_epi64(r[2 * k], r[2 * k + 1]);  // q0 q2 q4 q6 of both rows
    t[2 * k + 1] = _mm512_unpackhi_epi64(r[2 * k], r[2 * k + 1]);
  }
  const __m512i lo = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13), hi = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
  __m512i u[8];  // four rows of two quadword indices (i and i + 4)
  for (int k = 0; k < 2; ++k) {
    u[4 * k + 0] = _mm512_permutex2var_epi64(t[4 * k], lo, t[4 * k + 2]);      // q0, q4
    u[4 * k + 1] = _mm512_permutex2var_epi64(t[4 * k + 1], lo, t[4 * k + 3]);  // q1, q5
    u[4 * k + 2] = _mm512_permutex2var_epi64(t[4 * k], hi, t[4 * k + 2]);      // q2, q6
    u[4 * k + 3] = _mm512_permutex2var_epi64(t[4 * k + 1], hi, t[4 * k + 3]);  // q3, q7
  }
  for (int j = 0; j < 4; ++j) {
    r[j] = _mm512_shuffle_i64x2(u[j], u[4 + j], 0x44);
    r[j + 4] = _mm512_shuffle_i64x2(u[j], u[4 + j], 0xEE);
  }
}

// Within one vector: [row r][byte k] ↔ [byte k][row r] for 8 × 8 bytes, as
// a shuffle inside 128-bit lanes and a word permutation across them.
struct ByteTranspose {
  __m512i toWords, gatherWords, scatterWords, fromWords;
  OCULARIS_GAUSS_AVX512_TARGET ByteTranspose() {
    alignas(64) std::uint8_t b[2][64];
    alignas(64) std::uint16_t w[2][32];
    for (int i = 0; i < 64; ++i) b[0][i] = static_cast<std::uint8_t>((i % 2) * 8 + (i % 16) / 2);
    for (int i = 0; i < 64; ++i) b[1][i] = static_cast<std::uint8_t>(2 * (i % 8) + (i % 16) / 8);
    for (int i = 0; i < 32; ++i) w[0][i] = static_cast<std::uint16_t>((i % 4) * 8 + i / 4);
    for (int i = 0; i < 32; ++i) w[1][i] = static_cast<std::uint16_t>((i % 8) * 4 + i / 8);
    toWords = _mm512_load_si512(b[0]), fromWords = _mm512_load_si512(b[1]);
    gatherWords = _mm512_load_si512(w[0]), scatterWords = _mm512_load_si512(w[1]);
  }
};

OCULARIS_GAUSS_AVX512_TARGET void RowsToLanesAvx512(const std::uint8_t* const rows[8], int bytes, std::uint8_t* lanes) {
  const ByteTranspose t;
  int b = 0;
  for (; b + 64 <= bytes; b += 64) {
    __m512i r[8];
    for (int k = 0; k < 8; ++k) r[k] = _mm512_loadu_si512(rows[k] + b);
    TransposeQwords(r);
    for (int j = 0; j < 8; ++j)
      _mm512_storeu_si512(lanes + std::size_t{8} * (b + 8 * j),
                          _mm512_permutexvar_epi16(t.gatherWords, _mm512_shuffle_epi8(r[j], t.toWords)));
  }
  RowsToLanesTail(rows, b, bytes, lanes);
}

OCULARIS_GAUSS_AVX512_TARGET void LanesToRowsAvx512(const std::uint8_t* lanes, int bytes, int rowCount,
                                                    std::uint8_t* const rows[8]) {
  const ByteTranspose t;
  int b = 0;
  for (; b + 64 <= bytes; b += 64) {
    __m512i r[8];
    for (int j = 0; j < 8; ++j)
      r[j] = _mm512_shuffle_epi8(
          _mm512_permutexvar_epi16(t.scatterWords, _mm512_loadu_si512(lanes + std::size_t{8} * (b + 8 * j))),
          t.fromWords);
    TransposeQwords(r);
    for (int k = 0; k < rowCount; ++k) _mm512_storeu_si512(rows[k] + b, r[k]);
  }
  LanesToRowsTail(lanes, b, bytes, rowCount, rows);
}
#endif

struct Kernels {
  void (*rows)(const GaussCoefficients&, int, Lanes, D8*, D8*);
  void (*columns)(const GaussCoefficients&, int, Lanes, D8*, D8*);
  void (*columnsKeepAlpha)(const GaussCoefficients&, int, Lanes, D8*, D8*);
  void (*rowsToLanes)(const std::uint8_t* const[8], int, std::uint8_t*);
  void (*lanesToRows)(const std::uint8_t*, int, int, std::uint8_t* const[8]);
};

std::atomic<bool> forcePlain{false};

const Kernels& PickKernels() {
  static const Kernels plain{RecurseRowsPlain, RecurseColumnsPlain, RecurseColumnsKeepAlphaPlain, RowsToLanesPlain,
                             LanesToRowsPlain};
  if (forcePlain.load(std::memory_order_relaxed)) return plain;
  static const Kernels best = [] {
#if OCULARIS_GAUSS_AVX512
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl"))
      return Kernels{RecurseRowsAvx512, RecurseColumnsAvx512, RecurseColumnsKeepAlphaAvx512, RowsToLanesAvx512,
                     LanesToRowsAvx512};
#endif
    return plain;
  }();
  return best;
}

class RecursiveGaussianProcess : public PixelProcess {
 public:
  RecursiveGaussianProcess(int rh, int rv)
      : horizontal_(GaussCoefficientsForRadius(std::max(rh, 1))),
        vertical_(GaussCoefficientsForRadius(std::max(rv, 1))) {}
  ProcessKind Kind() const override { return ProcessKind::kWholeImage; }
  bool SameBytesAtAnyDepth() const override { return true; }

  // A 24-bit picture's rows go from the old picture into the new one; the
  // columns are then filtered in the new one.
  bool WritesNewPicture() const override { return true; }
  void WholeImageFrom(const RasterImage& source, RasterImage& target, ProgressSink* progress) override {
    if (source.BytesPerPixel() != 3) {  // alpha stays: filter a copy
      target = source;
      if (!target.Empty() && !Prepare(target)) target.Release();
      if (!target.Empty()) Filter(target, target, progress);
      return;
    }
    if (!Prepare(source) || !target.CreateSameShape(source)) return;
    Filter(source, target, progress);
  }

  void WholeImage(RasterImage& image, ProgressSink* progress) override {
    if (Prepare(image)) Filter(image, image, progress);
  }

 private:
  // The buffers of one band: forward values of one strip, converted sources
  // of one block, 8 rows in lane order or the columns left at the right.
  struct Scratch {
    std::unique_ptr<Slot[]> f, sd;
    std::unique_ptr<std::uint8_t[]> lanes;
    D8* F() { return reinterpret_cast<D8*>(f.get()); }
    D8* Sd() { return reinterpret_cast<D8*>(sd.get()); }
  };

  // The forward values take 192 bytes per pixel of a row and 512 per row of
  // a column, so an extremely long and thin picture may not get them: it is
  // then left as it is. Each band gets its own buffers; when memory runs out
  // after the first band's, fewer bands run. Every buffer is written before
  // it is read: none is cleared.
  bool Prepare(const RasterImage& image) {
    const int w = image.Width(), h = image.Height();
    const int bytes = w * image.BytesPerPixel();
    const std::size_t fSize = std::max(std::size_t{3} * w, std::size_t{kColumnBytes / 8} * h);
    const std::size_t laneBytes = std::max(std::size_t{8} * bytes, std::size_t{kColumnBytes} * h);
    const int strips = std::max((h + 7) / 8, (bytes + kColumnBytes - 1) / kColumnBytes);
    const int bands = ImageBands(strips);
    scratch_.clear();
    while (static_cast<int>(scratch_.size()) < bands) {
      Scratch s;
      s.f.reset(new (std::nothrow) Slot[fSize]);
      s.sd.reset(new (std::nothrow) Slot[(kBlock + 4) * kColumnBytes / 8]);
      s.lanes.reset(new (std::nothrow) std::uint8_t[laneBytes]);
      if (!s.f || !s.sd || !s.lanes) break;
      scratch_.push_back(std::move(s));
    }
    if (!scratch_.empty()) return true;
    NoteMemoryShortage();
    return false;
  }

  // Rows from source into target (the same picture or one of its shape),
  // then the columns of target.
  void Filter(const RasterImage& source, RasterImage& target, ProgressSink* progress) {
    FilterRows(source, target);
    FilterColumns(target, progress);
    scratch_.clear();
  }

  // Strips of 8 rows through the lane buffer; a short last strip repeats its
  // last row in the missing lanes and writes back only its own rows. Strips
  // are independent: bands of them run at once.
  void FilterRows(const RasterImage& source, RasterImage& target) {
    const int w = source.Width(), h = source.Height(), bpp = source.BytesPerPixel();
    const int bytes = w * bpp;
    const Kernels& k = PickKernels();
    const int strips = (h + 7) / 8;
    ForEachBand(strips, static_cast<int>(scratch_.size()), [&](int band, int first, int end) {
      Scratch& s = scratch_[band];
      for (int strip = first; strip < end; ++strip) {
        const int y0 = strip * 8;
        const int rows = std::min(8, h - y0);
        const std::uint8_t* from[8];
        std::uint8_t* to[8];
        for (int r = 0; r < 8; ++r) {
          const int y = y0 + std::min(r, rows - 1);
          from[r] = source.Row(y);
          to[r] = target.Row(y);
        }
        k.rowsToLanes(from, bytes, s.lanes.get());
        k.rows(horizontal_, w, Lanes{s.lanes.get(), 8 * bpp}, s.F(), s.Sd());
        k.lanesToRows(s.lanes.get(), bytes, rows, to);
      }
    });
  }

  // Position i of a column is row h − 1 − i: the bottom row, first in memory.
  // Strips of kColumnBytes bytes run in place; the bytes left at the right go through
  // a packed copy. Strips are independent: bands of them run at once.
  void FilterColumns(RasterImage& image, ProgressSink* progress) {
    const int w = image.Width(), h = image.Height(), bpp = image.BytesPerPixel();
    const int bytes = w * bpp;
    std::uint8_t* bottom = image.Row(h - 1);
    const std::ptrdiff_t stride = image.Stride();
    const Kernels& k = PickKernels();
    const int whole = bytes / kColumnBytes, rest = bytes - whole * kColumnBytes;
    // The progress is the share of the row's bytes whose columns are done.
    BandProgress combined(progress, bytes);
    ForEachBand(whole + (rest > 0 ? 1 : 0), static_cast<int>(scratch_.size()), [&](int band, int first, int end) {
      Scratch& s = scratch_[band];
      for (int strip = first; strip < end; ++strip) {
        const int x0 = strip * kColumnBytes;
        if (strip < whole) {
          const Lanes lanes{bottom + x0, stride};
          if (bpp == 4)
            k.columnsKeepAlpha(vertical_, h, lanes, s.F(), s.Sd());
          else
            k.columns(vertical_, h, lanes, s.F(), s.Sd());
          combined.Add(kColumnBytes);
          continue;
        }
        std::uint8_t* packed = s.lanes.get();
        std::memset(packed, 0, static_cast<std::size_t>(h) * kColumnBytes);
        for (int i = 0; i < h; ++i)
          std::memcpy(&packed[static_cast<std::size_t>(i) * kColumnBytes], bottom + i * stride + x0, rest);
        k.columns(vertical_, h, Lanes{packed, kColumnBytes}, s.F(), s.Sd());
        for (int i = 0; i < h; ++i)
          for (int b = 0; b < rest; ++b)
            if (bpp != 4 || b % 4 != 3)
              bottom[i * stride + x0 + b] = packed[static_cast<std::size_t>(i) * kColumnBytes + b];
        combined.Add(rest);
      }
    });
  }

  GaussCoefficients horizontal_, vertical_;
  std::vector<Scratch> scratch_;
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

void ForcePlainGaussKernels(bool plain) { forcePlain.store(plain, std::memory_order_relaxed); }

std::unique_ptr<PixelProcess> MakeRecursiveGaussian(int horizontalRadius, int verticalRadius) {
  return std::make_unique<RecursiveGaussianProcess>(horizontalRadius, verticalRadius);
}
