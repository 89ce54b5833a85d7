// Fourth-order recursive Gaussian: a horizontal pass, then the same pass
// down the columns (read bottom-up, as the rows of the picture turned a
// quarter clockwise), all in double precision in the order the filter defines.
// The vector code is compiled once per instruction set (Highway's targets)
// and gives the same bytes on each: no fused multiply-add, no reordering.
//
// Each recursion depends on its previous value through a chain of six
// floating-point operations, so one sequence alone leaves the arithmetic
// units idle. The kernel runs many independent sequences (lanes) side by
// side: every position holds a run of lanes, and each step of the recursion
// goes over the whole run before the next position:
// - columns: strips of 64 consecutive bytes of a row (a cache line), straight
//   from the picture (channels interleaved; alpha computed but never stored),
//   64 lanes a position;
// - rows: 8 rows at a time, transposed in 16 × 8 byte blocks into a buffer
//   where each position holds blue, green, red (and alpha) of the 8 rows;
//   24 lanes a position.
// With 32 vector registers (AVX-512) a group of vectors runs through a block
// of positions with its recursion state in registers; elsewhere the earlier
// values are read back from the buffer of forward values (the backward
// values replace them as they are made), which needs few registers, and the
// out-of-order core overlaps the independent chains of a position.
// The sources are converted to doubles a block of positions at a time into a
// small buffer that stays in the first-level cache; the backward sweep turns
// f + g straight into bytes, in place.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/recursive_gaussian.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#ifndef OCULARIS_RECURSIVE_GAUSSIAN_SHARED
#define OCULARIS_RECURSIVE_GAUSSIAN_SHARED
#include <hwy/cache_control.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/filters.h"

namespace ocularis::gauss {
constexpr int kBlock = 32;        // positions converted at a time: (32 + 4) × 64 doubles = 18 KiB
constexpr int kRowLanes = 24;     // a position of 8 rows: blue, green and red of each
constexpr int kColumnBytes = 64;  // a column strip: one cache line of each row
// 0xFF where a 32-bit picture's byte is alpha, from any offset 0 … 3 on.
alignas(16) inline constexpr std::uint8_t kAlphaBytes[20] = {0, 0,    0, 0xFF, 0, 0,    0, 0xFF, 0, 0,
                                                             0, 0xFF, 0, 0,    0, 0xFF, 0, 0,    0, 0xFF};
}  // namespace ocularis::gauss
#endif

HWY_BEFORE_NAMESPACE();
namespace ocularis::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most 8 doubles a vector, so the 24 and 64 lanes of a position are whole
// vectors on every target.
using DF = hn::CappedTag<double, 8>;
using VF = hn::Vec<DF>;

// L bytes from p as doubles into to (aligned).
template <int L>
HWY_INLINE void Convert(const std::uint8_t* p, double* to) {
  const DF d;
  const hn::Rebind<std::uint8_t, DF> d8;
  const hn::Rebind<std::int32_t, DF> d32;
  const std::size_t n = hn::Lanes(d);
  for (std::size_t j = 0; j < static_cast<std::size_t>(L); j += n)
    hn::Store(hn::PromoteTo(d, hn::PromoteTo(d32, hn::LoadU(d8, p + j))), d, to + j);
}

// clamp(trunc(v), 0, 255) per lane into the bytes at p, which are lanes j …
// of a run; with kKeepAlpha every fourth byte of the run (alpha) keeps what is
// stored.
template <bool kKeepAlpha>
HWY_INLINE void StoreBytes(VF v, std::uint8_t* p, std::size_t j) {
  const hn::Rebind<std::uint8_t, DF> d8;
  const hn::Rebind<std::int32_t, DF> d32;
  auto b = hn::DemoteTo(d8, hn::DemoteTo(d32, v));  // toward zero, then saturated
  if constexpr (kKeepAlpha)
    b = hn::IfThenElse(hn::MaskFromVec(hn::LoadU(d8, gauss::kAlphaBytes + j % 4)), hn::LoadU(d8, p), b);
  hn::StoreU(b, d8, p);
}

#if HWY_TARGET == HWY_SCALAR
// clamp(trunc(sum), 0, 255) for the L sums of a position into its bytes, as
// StoreBytes does.
template <int L, bool kKeepAlpha>
HWY_INLINE void BytesOfSums(const double* sums, std::uint8_t* out) {
  for (int j = 0; j < L; ++j) {
    const auto v = static_cast<std::uint8_t>(std::clamp(static_cast<int>(sums[j]), 0, 255));
    out[j] = kKeepAlpha && j % 4 == 3 ? out[j] : v;
  }
}
#endif

// With 32 vector registers (AVX-512) the recursions of a group of vectors
// keep their state in registers: 4 values each beside 8 coefficients, for 3
// vectors (rows) or 4 (columns) at a time; more spill and run slower. Other
// targets read the earlier values back from f: with 16 registers (AVX2) that
// measured faster than any register grouping (2 or 3 vectors: spills), and
// scalable vectors cannot form arrays at all.
#undef OCULARIS_GAUSS_REGISTERS  // this file is compiled once per target
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
#define OCULARIS_GAUSS_REGISTERS 1
template <int L>
constexpr int Group() {
  return L == gauss::kRowLanes ? 3 : 4;
}
#else
#define OCULARIS_GAUSS_REGISTERS 0
#endif

// One pass over n positions of L lanes: position x is the L bytes at
// base + x × stride. Forward values into f (n × L doubles), then the backward
// sweep writes the bytes in place and leaves its values in f. sd is the
// conversion buffer of (kBlock + 4) × L doubles.
template <int L, bool kKeepAlpha>
HWY_INLINE void Recurse(const GaussCoefficients& c, int n, std::uint8_t* base, std::ptrdiff_t stride, double* f,
                        double* sd) {
  const DF d;
  const std::size_t lanes = hn::Lanes(d);
  constexpr std::ptrdiff_t kL = L;
  const auto at = [&](int x) { return base + x * stride; };
  // Rows far apart in memory defeat the hardware prefetcher: ask for the
  // next block's bytes while this one is converted.
  const auto convert = [&](int x, double* to, int ahead) {
    if (ahead >= 0 && ahead < n) {
      hwy::Prefetch(at(ahead));
      hwy::Prefetch(at(ahead) + L - 1);
    }
    Convert<L>(at(x), to);
  };
  const int m = std::min(n, 4);
  const VF zero = hn::Zero(d);
#if OCULARIS_GAUSS_REGISTERS
  constexpr int G = Group<L>();
#endif

  // Forward, first positions: the terms before the sequence start take its
  // first value.
  {
    HWY_ALIGN double s[4 * L];
    for (int x = 0; x < m; ++x) Convert<L>(at(x), s + x * kL);
    for (int x = 0; x < m; ++x)
      for (std::size_t j = 0; j < static_cast<std::size_t>(L); j += lanes) {
        VF acc = zero;
        for (int i = 0; i <= x; ++i)
          acc = hn::Add(acc, hn::Sub(hn::Mul(hn::Set(d, c.np[i]), hn::Load(d, s + (x - i) * kL + j)),
                                     hn::Mul(hn::Set(d, c.dp[i]), i == 0 ? zero : hn::Load(d, f + (x - i) * kL + j))));
        for (int k = x + 1; k <= 4; ++k) acc = hn::Add(acc, hn::Mul(hn::Set(d, c.np[k] - c.bp[k]), hn::Load(d, s + j)));
        hn::Store(acc, d, f + x * kL + j);
      }
  }
  // Forward, the rest: np[4] and dp[0] are exactly 0, and their terms change
  // at most the sign of a zero, which no later step turns into another byte.
  if (n > 4) {
    const VF np0 = hn::Set(d, c.np[0]), np1 = hn::Set(d, c.np[1]), np2 = hn::Set(d, c.np[2]), np3 = hn::Set(d, c.np[3]);
    const VF dp1 = hn::Set(d, c.dp[1]), dp2 = hn::Set(d, c.dp[2]), dp3 = hn::Set(d, c.dp[3]), dp4 = hn::Set(d, c.dp[4]);
#if !OCULARIS_GAUSS_REGISTERS
    const auto ForwardStep = [&](const double* s, double* fx) {
      VF a = hn::Mul(np0, hn::Load(d, s));
      a = hn::Add(a, hn::Sub(hn::Mul(np1, hn::Load(d, s - kL)), hn::Mul(dp1, hn::Load(d, fx - kL))));
      a = hn::Add(a, hn::Sub(hn::Mul(np2, hn::Load(d, s - 2 * kL)), hn::Mul(dp2, hn::Load(d, fx - 2 * kL))));
      a = hn::Add(a, hn::Sub(hn::Mul(np3, hn::Load(d, s - 3 * kL)), hn::Mul(dp3, hn::Load(d, fx - 3 * kL))));
      a = hn::Sub(a, hn::Mul(dp4, hn::Load(d, fx - 4 * kL)));
      hn::Store(a, d, fx);
    };
#endif
    // sd[k] holds position x0 − 3 + k.
    for (int k = 0; k < 3; ++k) convert(1 + k, sd + k * kL, -1);
    for (int x0 = 4; x0 < n; x0 += gauss::kBlock) {
      const int nb = std::min(gauss::kBlock, n - x0);
      if (x0 > 4) std::memmove(sd, sd + gauss::kBlock * kL, sizeof(double) * 3 * L);
      for (int k = 0; k < nb; ++k) convert(x0 + k, sd + (k + 3) * kL, x0 + k + gauss::kBlock);
      const double* s0 = sd + 3 * kL;
      double* f0 = f + x0 * kL;
#if OCULARIS_GAUSS_REGISTERS
      // G vectors at a time through the block, their state in registers.
      if constexpr (G > 0)
        for (std::size_t g0 = 0; g0 < static_cast<std::size_t>(L); g0 += G * lanes) {
          VF f1[G], f2[G], f3[G], f4[G];
          for (int v = 0; v < G; ++v) {
            const double* fp = f0 + g0 + v * lanes;
            f1[v] = hn::Load(d, fp - kL), f2[v] = hn::Load(d, fp - 2 * kL), f3[v] = hn::Load(d, fp - 3 * kL),
            f4[v] = hn::Load(d, fp - 4 * kL);
          }
          const double* s = s0 + g0;
          double* fx = f0 + g0;
          for (int k = 0; k < nb; ++k, s += kL, fx += kL) {
            HWY_UNROLL(8)
            for (int v = 0; v < G; ++v) {
              const double* sv = s + v * lanes;
              VF a = hn::Mul(np0, hn::Load(d, sv));
              a = hn::Add(a, hn::Sub(hn::Mul(np1, hn::Load(d, sv - kL)), hn::Mul(dp1, f1[v])));
              a = hn::Add(a, hn::Sub(hn::Mul(np2, hn::Load(d, sv - 2 * kL)), hn::Mul(dp2, f2[v])));
              a = hn::Add(a, hn::Sub(hn::Mul(np3, hn::Load(d, sv - 3 * kL)), hn::Mul(dp3, f3[v])));
              a = hn::Sub(a, hn::Mul(dp4, f4[v]));
              hn::Store(a, d, fx + v * lanes);
              f4[v] = f3[v], f3[v] = f2[v], f2[v] = f1[v], f1[v] = a;
            }
          }
        }
#else
      for (int k = 0; k < nb; ++k, s0 += kL, f0 += kL)
        for (std::size_t j = 0; j < static_cast<std::size_t>(L); j += lanes) ForwardStep(s0 + j, f0 + j);
#endif
    }
  }

  // Backward, last positions (the terms past the end take the last value);
  // the sources of the block before them are converted first, as the bytes
  // are overwritten. Each backward value replaces the forward one in f once
  // its byte is written.
  {
    HWY_ALIGN double s[4 * L];  // s[k]: position n − 1 − k
    for (int k = 0; k < m; ++k) Convert<L>(at(n - 1 - k), s + k * kL);
    if (n > 4) {
      const int nb = std::min(gauss::kBlock, n - 4);
      for (int k = 0; k < 4; ++k) std::memcpy(sd + (nb + 3 - k) * kL, s + k * kL, sizeof(double) * L);
    }
    for (int k = 0; k < m; ++k) {
      const int x = n - 1 - k;
      for (std::size_t j = 0; j < static_cast<std::size_t>(L); j += lanes) {
        VF acc = zero;
        for (int i = 0; i <= k; ++i)
          acc = hn::Add(acc, hn::Sub(hn::Mul(hn::Set(d, c.nm[i]), hn::Load(d, s + (k - i) * kL + j)),
                                     hn::Mul(hn::Set(d, c.dm[i]), i == 0 ? zero : hn::Load(d, f + (x + i) * kL + j))));
        for (int i = k + 1; i <= 4; ++i) acc = hn::Add(acc, hn::Mul(hn::Set(d, c.nm[i] - c.bm[i]), hn::Load(d, s + j)));
        StoreBytes<kKeepAlpha>(hn::Add(hn::Load(d, f + x * kL + j), acc), at(x) + j, j);
        hn::Store(acc, d, f + x * kL + j);
      }
    }
  }
  // Backward, the rest: nm[0] and dm[0] are exactly 0 (as above).
  if (n > 4) {
    const VF nm1 = hn::Set(d, c.nm[1]), nm2 = hn::Set(d, c.nm[2]), nm3 = hn::Set(d, c.nm[3]), nm4 = hn::Set(d, c.nm[4]);
    const VF dm1 = hn::Set(d, c.dm[1]), dm2 = hn::Set(d, c.dm[2]), dm3 = hn::Set(d, c.dm[3]), dm4 = hn::Set(d, c.dm[4]);
#if HWY_TARGET == HWY_SCALAR
    HWY_ALIGN double sums[L];  // f + g of one position
#endif
#if !OCULARIS_GAUSS_REGISTERS
    const auto BackwardStep = [&](const double* s, double* gx, std::uint8_t* out, std::size_t j) {
      VF a = hn::Sub(hn::Mul(nm1, hn::Load(d, s + kL)), hn::Mul(dm1, hn::Load(d, gx + kL)));
      a = hn::Add(a, hn::Sub(hn::Mul(nm2, hn::Load(d, s + 2 * kL)), hn::Mul(dm2, hn::Load(d, gx + 2 * kL))));
      a = hn::Add(a, hn::Sub(hn::Mul(nm3, hn::Load(d, s + 3 * kL)), hn::Mul(dm3, hn::Load(d, gx + 3 * kL))));
      a = hn::Add(a, hn::Sub(hn::Mul(nm4, hn::Load(d, s + 4 * kL)), hn::Mul(dm4, hn::Load(d, gx + 4 * kL))));
#if HWY_TARGET == HWY_SCALAR
      // The sums become bytes in a loop of their own (BytesOfSums), which the
      // compiler vectorises; the scalar build's conversion has branches.
      (void)out;
      hn::Store(hn::Add(hn::Load(d, gx), a), d, sums + j);
#else
      StoreBytes<kKeepAlpha>(hn::Add(hn::Load(d, gx), a), out, j);
#endif
      hn::Store(a, d, gx);
    };
#endif
    // sd[k] holds position x0 + k; positions x1 … x1 + 3 follow the block.
    for (int x1 = n - 4; x1 > 0; x1 -= gauss::kBlock) {
      const int x0 = std::max(0, x1 - gauss::kBlock), nb = x1 - x0;
      if (x1 < n - 4) std::memmove(sd + nb * kL, sd, sizeof(double) * 4 * L);
      for (int k = nb - 1; k >= 0; --k) convert(x0 + k, sd + k * kL, x0 + k - gauss::kBlock);
      const double* s1 = sd + (nb - 1) * kL;
      double* g1x = f + (x1 - 1) * kL;
#if OCULARIS_GAUSS_REGISTERS
      if constexpr (G > 0)
        for (std::size_t g0 = 0; g0 < static_cast<std::size_t>(L); g0 += G * lanes) {
          VF g1[G], g2[G], g3[G], g4[G];
          for (int v = 0; v < G; ++v) {
            const double* gp = g1x + g0 + v * lanes;
            g1[v] = hn::Load(d, gp + kL), g2[v] = hn::Load(d, gp + 2 * kL), g3[v] = hn::Load(d, gp + 3 * kL),
            g4[v] = hn::Load(d, gp + 4 * kL);
          }
          const double* s = s1 + g0;
          double* gx = g1x + g0;
          for (int x = x1 - 1; x >= x0; --x, s -= kL, gx -= kL) {
            std::uint8_t* out = at(x) + g0;
            HWY_UNROLL(8)
            for (int v = 0; v < G; ++v) {
              const double* sv = s + v * lanes;
              VF a = hn::Sub(hn::Mul(nm1, hn::Load(d, sv + kL)), hn::Mul(dm1, g1[v]));
              a = hn::Add(a, hn::Sub(hn::Mul(nm2, hn::Load(d, sv + 2 * kL)), hn::Mul(dm2, g2[v])));
              a = hn::Add(a, hn::Sub(hn::Mul(nm3, hn::Load(d, sv + 3 * kL)), hn::Mul(dm3, g3[v])));
              a = hn::Add(a, hn::Sub(hn::Mul(nm4, hn::Load(d, sv + 4 * kL)), hn::Mul(dm4, g4[v])));
              StoreBytes<kKeepAlpha>(hn::Add(hn::Load(d, gx + v * lanes), a), out + v * lanes, g0 + v * lanes);
              hn::Store(a, d, gx + v * lanes);
              g4[v] = g3[v], g3[v] = g2[v], g2[v] = g1[v], g1[v] = a;
            }
          }
        }
#else
      for (int x = x1 - 1; x >= x0; --x, s1 -= kL, g1x -= kL) {
        for (std::size_t j = 0; j < static_cast<std::size_t>(L); j += lanes)
          BackwardStep(s1 + j, g1x + j, at(x) + j, j);
#if HWY_TARGET == HWY_SCALAR
        BytesOfSums<L, kKeepAlpha>(sums, at(x));
#endif
      }
#endif
    }
  }
}

// Rows of the picture: 24 lanes (blue, green, red of 8 rows) per position.
// Columns: kColumnBytes bytes of a row per position.
void RecurseRows(const GaussCoefficients& c, int n, std::uint8_t* base, std::ptrdiff_t stride, double* f, double* sd) {
  Recurse<gauss::kRowLanes, false>(c, n, base, stride, f, sd);
}
void RecurseColumns(const GaussCoefficients& c, int n, std::uint8_t* base, std::ptrdiff_t stride, double* f,
                    double* sd) {
  Recurse<gauss::kColumnBytes, false>(c, n, base, stride, f, sd);
}
void RecurseColumnsKeepAlpha(const GaussCoefficients& c, int n, std::uint8_t* base, std::ptrdiff_t stride, double* f,
                             double* sd) {
  Recurse<gauss::kColumnBytes, true>(c, n, base, stride, f, sd);
}

#if HWY_TARGET != HWY_SCALAR
using D16 = hn::Full128<std::uint8_t>;
using V16 = hn::Vec<D16>;

// Eight vectors of 16 bytes in, eight out: out k holds byte 2k of in 0 … 7,
// then byte 2k + 1 of in 0 … 7 (three rounds of interleaving: bytes, pairs,
// quadruples). Named vectors, not arrays: scalable vectors cannot be held in
// arrays.
HWY_INLINE void Interleave8(V16 a0, V16 a1, V16 a2, V16 a3, V16 a4, V16 a5, V16 a6, V16 a7, V16& o0, V16& o1, V16& o2,
                            V16& o3, V16& o4, V16& o5, V16& o6, V16& o7) {
  const D16 d;
  const hn::RepartitionToWide<D16> d16;
  const hn::RepartitionToWide<decltype(d16)> d32;
  // Bytes k of two inputs side by side: t0, t2, t4, t6 for k < 8, the others for k ≥ 8.
  const auto t0 = hn::BitCast(d16, hn::InterleaveLower(d, a0, a1)),
             t1 = hn::BitCast(d16, hn::InterleaveUpper(d, a0, a1));
  const auto t2 = hn::BitCast(d16, hn::InterleaveLower(d, a2, a3)),
             t3 = hn::BitCast(d16, hn::InterleaveUpper(d, a2, a3));
  const auto t4 = hn::BitCast(d16, hn::InterleaveLower(d, a4, a5)),
             t5 = hn::BitCast(d16, hn::InterleaveUpper(d, a4, a5));
  const auto t6 = hn::BitCast(d16, hn::InterleaveLower(d, a6, a7)),
             t7 = hn::BitCast(d16, hn::InterleaveUpper(d, a6, a7));
  // Bytes k of four inputs: u0 for k = 0 … 3, u1 4 … 7, u2 8 … 11, u3 12 … 15 (inputs 0 … 3); u4 … u7 likewise.
  const auto u0 = hn::BitCast(d32, hn::InterleaveLower(d16, t0, t2)),
             u1 = hn::BitCast(d32, hn::InterleaveUpper(d16, t0, t2));
  const auto u2 = hn::BitCast(d32, hn::InterleaveLower(d16, t1, t3)),
             u3 = hn::BitCast(d32, hn::InterleaveUpper(d16, t1, t3));
  const auto u4 = hn::BitCast(d32, hn::InterleaveLower(d16, t4, t6)),
             u5 = hn::BitCast(d32, hn::InterleaveUpper(d16, t4, t6));
  const auto u6 = hn::BitCast(d32, hn::InterleaveLower(d16, t5, t7)),
             u7 = hn::BitCast(d32, hn::InterleaveUpper(d16, t5, t7));
  o0 = hn::BitCast(d, hn::InterleaveLower(d32, u0, u4)), o1 = hn::BitCast(d, hn::InterleaveUpper(d32, u0, u4));
  o2 = hn::BitCast(d, hn::InterleaveLower(d32, u1, u5)), o3 = hn::BitCast(d, hn::InterleaveUpper(d32, u1, u5));
  o4 = hn::BitCast(d, hn::InterleaveLower(d32, u2, u6)), o5 = hn::BitCast(d, hn::InterleaveUpper(d32, u2, u6));
  o6 = hn::BitCast(d, hn::InterleaveLower(d32, u3, u7)), o7 = hn::BitCast(d, hn::InterleaveUpper(d32, u3, u7));
}

#endif

// Row bytes to lane order: lanes[b × 8 + r] is byte b of row r.
void RowsToLanes(const std::uint8_t* const rows[8], int bytes, std::uint8_t* lanes) {
  int b = 0;
#if HWY_TARGET != HWY_SCALAR  // one lane: bytes one by one
  const D16 d;
  for (; b + 16 <= bytes; b += 16) {
    V16 o0, o1, o2, o3, o4, o5, o6, o7;
    Interleave8(hn::LoadU(d, rows[0] + b), hn::LoadU(d, rows[1] + b), hn::LoadU(d, rows[2] + b),
                hn::LoadU(d, rows[3] + b), hn::LoadU(d, rows[4] + b), hn::LoadU(d, rows[5] + b),
                hn::LoadU(d, rows[6] + b), hn::LoadU(d, rows[7] + b), o0, o1, o2, o3, o4, o5, o6, o7);
    std::uint8_t* to = lanes + std::size_t{8} * b;
    hn::StoreU(o0, d, to), hn::StoreU(o1, d, to + 16), hn::StoreU(o2, d, to + 32), hn::StoreU(o3, d, to + 48);
    hn::StoreU(o4, d, to + 64), hn::StoreU(o5, d, to + 80), hn::StoreU(o6, d, to + 96), hn::StoreU(o7, d, to + 112);
  }
#endif
  for (; b < bytes; ++b)
    for (int r = 0; r < 8; ++r) lanes[std::size_t{8} * b + r] = rows[r][b];
}

// And back, for the first rowCount rows.
void LanesToRows(const std::uint8_t* lanes, int bytes, int rowCount, std::uint8_t* const rows[8]) {
  int b = 0;
#if HWY_TARGET != HWY_SCALAR
  const D16 d;
  const hn::Half<D16> dh;
  for (; b + 16 <= bytes; b += 16) {
    // Input j: position b + j of the 8 rows, then position b + j + 8.
    const std::uint8_t* from = lanes + std::size_t{8} * b;
    const auto in = [&](int j) {
      return hn::Combine(d, hn::LoadU(dh, from + 64 + 8 * j), hn::LoadU(dh, from + 8 * j));
    };
    V16 o0, o1, o2, o3, o4, o5, o6, o7;
    Interleave8(in(0), in(1), in(2), in(3), in(4), in(5), in(6), in(7), o0, o1, o2, o3, o4, o5, o6, o7);
    // o k (k < 4): rows 2k and 2k + 1 at positions b … b + 7; o k + 4 the same at b + 8 … b + 15.
    const auto store = [&](int r, V16 v) {
      if (r < rowCount) hn::StoreU(v, d, rows[r] + b);
    };
    store(0, hn::ConcatLowerLower(d, o4, o0)), store(1, hn::ConcatUpperUpper(d, o4, o0));
    store(2, hn::ConcatLowerLower(d, o5, o1)), store(3, hn::ConcatUpperUpper(d, o5, o1));
    store(4, hn::ConcatLowerLower(d, o6, o2)), store(5, hn::ConcatUpperUpper(d, o6, o2));
    store(6, hn::ConcatLowerLower(d, o7, o3)), store(7, hn::ConcatUpperUpper(d, o7, o3));
  }
#endif
  for (; b < bytes; ++b)
    for (int r = 0; r < rowCount; ++r) rows[r][b] = lanes[std::size_t{8} * b + r];
}

}  // namespace ocularis::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#include "imaging/image_threads.h"
#include "imaging/pixel_memory.h"

namespace ocularis {
HWY_EXPORT(RecurseRows);
HWY_EXPORT(RecurseColumns);
HWY_EXPORT(RecurseColumnsKeepAlpha);
HWY_EXPORT(RowsToLanes);
HWY_EXPORT(LanesToRows);

namespace {

using gauss::kBlock;
using gauss::kColumnBytes;
using gauss::kRowLanes;

using RecurseFn = void (*)(const GaussCoefficients&, int, std::uint8_t*, std::ptrdiff_t, double*, double*);
struct Kernels {
  RecurseFn rows, columns, columnsKeepAlpha;
  void (*rowsToLanes)(const std::uint8_t* const[8], int, std::uint8_t*);
  void (*lanesToRows)(const std::uint8_t*, int, int, std::uint8_t* const[8]);
};

// The build of the CPU target in force (see cpu_target.h).
Kernels PickKernels() {
  return {&HWY_DYNAMIC_DISPATCH(RecurseRows), &HWY_DYNAMIC_DISPATCH(RecurseColumns),
          &HWY_DYNAMIC_DISPATCH(RecurseColumnsKeepAlpha), &HWY_DYNAMIC_DISPATCH(RowsToLanes),
          &HWY_DYNAMIC_DISPATCH(LanesToRows)};
}

// Storage for the doubles of a run of lanes (aligned for any vector).
struct alignas(64) Slot {
  double lane[8];
};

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
    double* F() { return f.get()->lane; }
    double* Sd() { return sd.get()->lane; }
  };

  // The forward values take 192 bytes per pixel of a row and 512 per row of
  // a column, so an extremely long and thin picture may not get them: it is
  // then left as it is. Each band gets its own buffers; when memory runs out
  // after the first band's, fewer bands run. Every buffer is written before
  // it is read: none is cleared.
  bool Prepare(const RasterImage& image) {
    const int w = image.Width(), h = image.Height();
    const int bytes = w * image.BytesPerPixel();
    const std::size_t fSize = std::max(std::size_t{kRowLanes / 8} * w, std::size_t{kColumnBytes / 8} * h);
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
    const Kernels k = PickKernels();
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
        k.rows(horizontal_, w, s.lanes.get(), 8 * bpp, s.F(), s.Sd());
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
    const Kernels k = PickKernels();
    const int whole = bytes / kColumnBytes, rest = bytes - whole * kColumnBytes;
    // The progress is the share of the row's bytes whose columns are done.
    BandProgress combined(progress, bytes);
    ForEachBand(whole + (rest > 0 ? 1 : 0), static_cast<int>(scratch_.size()), [&](int band, int first, int end) {
      Scratch& s = scratch_[band];
      for (int strip = first; strip < end; ++strip) {
        const int x0 = strip * kColumnBytes;
        if (strip < whole) {
          (bpp == 4 ? k.columnsKeepAlpha : k.columns)(vertical_, h, bottom + x0, stride, s.F(), s.Sd());
          combined.Add(kColumnBytes);
          continue;
        }
        std::uint8_t* packed = s.lanes.get();
        std::memset(packed, 0, static_cast<std::size_t>(h) * kColumnBytes);
        for (int i = 0; i < h; ++i)
          std::memcpy(&packed[static_cast<std::size_t>(i) * kColumnBytes], bottom + i * stride + x0, rest);
        k.columns(vertical_, h, packed, kColumnBytes, s.F(), s.Sd());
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
}  // namespace ocularis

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
  return std::make_unique<ocularis::RecursiveGaussianProcess>(horizontalRadius, verticalRadius);
}
#endif  // HWY_ONCE
