// Compiled once per CPU target through Highway's foreach_target; the vector
// steps below are dispatched, everything else is in the HWY_ONCE part.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/geometry_operations.cpp"
#include <hwy/cache_control.h>
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>
#include <cstring>
#if HWY_ARCH_X86
#include <immintrin.h>
#endif

#ifndef OCULARIS_GEOMETRY_ROW_TABLES
#define OCULARIS_GEOMETRY_ROW_TABLES
namespace ocularis {
// Where the horizontal step of a 24-bit bilinear row reads (see HorizontalLanes).
struct RowTables {
  const std::int32_t* base;    // per chunk of four lanes: its first source byte
  const std::uint32_t* picks;  // per chunk: each lane's left byte from base, a byte each
  int chunks;                  // chunks from the first whose bytes lie in 16
  const std::int32_t* offset;  // per target pixel: its left source pixel's first byte
  const double* fraction;      // per target pixel
  int wideEnd;                 // pixels before it may read eight source bytes
};
}  // namespace ocularis
#endif

HWY_BEFORE_NAMESPACE();
namespace ocularis::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// out[i] = a[i] + b rounded half away from zero, as std::round: the
// difference to the truncated value is exact; every value lies well inside int.
void RoundedSums(const double* HWY_RESTRICT a, double b, int n, int* HWY_RESTRICT out) {
  const hn::ScalableTag<double> dd;
  const hn::Rebind<std::int32_t, decltype(dd)> di;
  const int N = static_cast<int>(hn::Lanes(dd));
  const auto add = hn::Set(dd, b), half = hn::Set(dd, 0.5), minusHalf = hn::Set(dd, -0.5), one = hn::Set(dd, 1.0);
  int i = 0;
  // AVX-512: the plain loop below, which the compiler vectorises for this
  // target, is faster (Highway 1.0 clamps each double to int conversion).
  for (; HWY_TARGET != HWY_AVX3 && i + N <= n; i += N) {
    const auto v = hn::Add(hn::LoadU(dd, a + i), add);
    const auto t = hn::PromoteTo(dd, hn::DemoteTo(di, v));  // truncated
    const auto d = hn::Sub(v, t);
    // Whole numbers: the sum is exact.
    const auto rounded = hn::IfThenElse(d >= half, hn::Add(t, one), hn::IfThenElse(d <= minusHalf, hn::Sub(t, one), t));
    hn::StoreU(hn::DemoteTo(di, rounded), di, out + i);
  }
  for (; i < n; ++i) {
    const double v = a[i] + b;
    const int t = static_cast<int>(v);
    const double d = v - static_cast<double>(t);
    out[i] = t + (d >= 0.5) - (d <= -0.5);
  }
}

#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
// AVX-512 keeps its own forms of both steps, in intrinsics: they take eight
// target pixels a step through two-table word permutes and a 64-bit integer
// to double conversion, which Highway 1.0 does not offer, and are faster on
// AVX-512 than the portable AVX2 forms below (the AVX2 twins). Same
// operations in the same order, so the same bytes.

// Lane l of vector v of eight pixels' 24 lanes: pixel (8 v + l) / 3,
// channel (8 v + l) % 3; its left value is word 8 pixel + channel of the
// pixels' bytes widened to words, its right value 3 words on.
struct LaneTables {
  long long picks[2][3][8];
  long long pixel[3][8];
};
constexpr LaneTables MakeLaneTables() {
  LaneTables t{};
  for (int v = 0; v < 3; ++v)
    for (int l = 0; l < 8; ++l) {
      const int k = 8 * v + l;
      t.picks[0][v][l] = 8 * (k / 3) + k % 3;
      t.picks[1][v][l] = 8 * (k / 3) + k % 3 + 3;
      t.pixel[v][l] = k / 3;
    }
  return t;
}
alignas(64) constexpr LaneTables kLanes = MakeLaneTables();

// GCC 12 takes the intrinsics' deliberately undefined pass-through operands
// for uninitialised variables.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Eight target pixels per step, 24 lanes in three vectors. The eight bytes
// from each pixel's left source pixel on hold its left (byte c) and right
// (byte c + 3) values; they are widened to words and each lane picks its
// word, zero-extended to 64 bits. Pixels [0, to), where every eight-byte
// read stays in the row. Returns the lanes done.
int HorizontalAvx512(const std::uint8_t* s, const std::int32_t* offset, const double* fraction, int to, double* out) {
  auto eight = [s](int at) {
    long long v;
    std::memcpy(&v, s + at, 8);
    return v;
  };
  const __m512i left[3] = {_mm512_loadu_si512(kLanes.picks[0][0]), _mm512_loadu_si512(kLanes.picks[0][1]),
                           _mm512_loadu_si512(kLanes.picks[0][2])};
  const __m512i right[3] = {_mm512_loadu_si512(kLanes.picks[1][0]), _mm512_loadu_si512(kLanes.picks[1][1]),
                            _mm512_loadu_si512(kLanes.picks[1][2])};
  const __m512i pixel[3] = {_mm512_loadu_si512(kLanes.pixel[0]), _mm512_loadu_si512(kLanes.pixel[1]),
                            _mm512_loadu_si512(kLanes.pixel[2])};
  constexpr __mmask32 kWordZero = 0x11111111;  // the low word of each 64-bit lane
  int x = 0;
  for (; x + 8 <= to; x += 8) {
    const std::int32_t* o = offset + x;
    // Each row is read once, a new one every pass: ask for its bytes ahead
    // (a prefetch past the row is harmless).
    __builtin_prefetch(s + o[0] + 512);
    const __m512i bytes = _mm512_set_epi64(eight(o[7]), eight(o[6]), eight(o[5]), eight(o[4]), eight(o[3]), eight(o[2]),
                                           eight(o[1]), eight(o[0]));
    const __m512i lo = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(bytes));
    const __m512i hi = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(bytes, 1));
    const __m512d f8 = _mm512_loadu_pd(fraction + x);
    for (int v = 0; v < 3; ++v) {
      const __m512d a = _mm512_cvtepi64_pd(_mm512_maskz_permutex2var_epi16(kWordZero, lo, left[v], hi));
      const __m512d b = _mm512_cvtepi64_pd(_mm512_maskz_permutex2var_epi16(kWordZero, lo, right[v], hi));
      const __m512d f = _mm512_permutexvar_pd(pixel[v], f8);
      _mm512_storeu_pd(out + 3 * x + 8 * v, _mm512_add_pd(a, _mm512_mul_pd(f, _mm512_sub_pd(b, a))));
    }
  }
  return 3 * x;
}

// Eight target pixels (24 bytes) per round; returns the pixels done.
int VerticalAvx512(const double* h0, const double* h1, double fy, int to, std::uint8_t* d) {
  const __m512d f = _mm512_set1_pd(fy);
  int x = 0;
  for (; x + 8 <= to; x += 8)
    for (int v = 0; v < 3; ++v) {
      const int k = 3 * x + 8 * v;
      const __m512d a = _mm512_loadu_pd(h0 + k), b = _mm512_loadu_pd(h1 + k);
      const __m256i i = _mm512_cvttpd_epi32(_mm512_add_pd(a, _mm512_mul_pd(f, _mm512_sub_pd(b, a))));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + k), _mm256_cvtepi32_epi8(i));
    }
  return x;
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif  // AVX-512

// Bilinear 24-bit rows as lanes: lane k of a row is channel k % 3 of target
// pixel k / 3, out[k] = left + fraction[k / 3] (right − left) with the bytes
// of that channel in its two source pixels. Four lanes a chunk: their left
// bytes lie in the 16 source bytes from base[chunk] on, at the offsets held
// in the bytes of picks[chunk], their right ones 3 bytes on. A byte shuffle
// within 128 bits replaces a gather, which is slow on the CPUs we target,
// and the tables stay small so that they stay in the first-level cache; the
// bytes become doubles exactly as the low bits of 2^52 + byte. Three vectors
// a step cover whole pixels. Returns the lanes done; the caller does the rest.
int HorizontalLanes(const std::uint8_t* HWY_RESTRICT s, const RowTables& t, double* HWY_RESTRICT out) {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
  return HorizontalAvx512(s, t.offset, t.fraction, t.wideEnd, out);
#elif HWY_TARGET == HWY_AVX2
  const std::int32_t* HWY_RESTRICT base = t.base;
  const std::uint32_t* HWY_RESTRICT picks = t.picks;
  const double* HWY_RESTRICT fraction = t.fraction;
  const int chunks = t.chunks;
  const hn::ScalableTag<double> dd;
  const hn::RebindToUnsigned<decltype(dd)> du;
  const hn::Repartition<std::uint8_t, decltype(dd)> d8;
  const hn::Repartition<std::uint32_t, decltype(dd)> d32;
  const hn::Full256<std::uint8_t> d8x2;  // one chunk's bytes in both halves
  const hn::Full256<std::uint32_t> d32x2;
  constexpr int N = static_cast<int>(hn::MaxLanes(dd)), kChunks = N / 4;
  const auto magic = hn::Set(du, 0x4330000000000000ull);  // 2^52
  const auto twoTo52 = hn::BitCast(dd, magic);
  // Byte j of each chunk's picks to the low byte of its lane j; the other
  // bytes of a lane pick nothing (high bit set).
  alignas(64) std::uint8_t spread[8 * N];
  alignas(64) std::int64_t pixelOf[3][N];
  for (int i = 0; i < 8 * N; ++i) spread[i] = i % 8 ? 0x80 : static_cast<std::uint8_t>((i / 8) % 4);
  for (int v = 0; v < 3; ++v)
    for (int l = 0; l < N; ++l) pixelOf[v][l] = (v * N + l) / 3;
  const auto spreadPicks = hn::Load(d8, spread);
  const auto pickNothing = hn::BitCast(d8, hn::Set(du, 0x8080808080808000ull));
  const auto three = hn::Set(d8, 3);
  const decltype(hn::SetTableIndices(dd, pixelOf[0])) lanePixel[3] = {
      hn::SetTableIndices(dd, pixelOf[0]), hn::SetTableIndices(dd, pixelOf[1]), hn::SetTableIndices(dd, pixelOf[2])};
  int c = 0, x = 0, k = 0;
  for (; c + 3 * kChunks <= chunks; x += N) {
    const auto f = hn::LoadU(dd, fraction + x);
    // The row comes from memory, read once: ask for its bytes ahead (a
    // prefetch past the row is harmless).
    hwy::Prefetch(s + base[c] + 512);
    for (int v = 0; v < 3; ++v, c += kChunks, k += N) {
      const auto bytes = hn::LoadDup128(d8x2, s + base[c]);
      const auto where = hn::BitCast(d8, hn::Set(d32x2, picks[c]));
      const auto pickLeft = hn::Or(hn::TableLookupBytesOr0(where, spreadPicks), pickNothing);
      const auto pickRight = hn::Add(pickLeft, three);  // the nothing bytes keep their high bit
      const auto l = hn::BitCast(dd, hn::Or(hn::BitCast(du, hn::TableLookupBytesOr0(bytes, pickLeft)), magic));
      const auto r = hn::BitCast(dd, hn::Or(hn::BitCast(du, hn::TableLookupBytesOr0(bytes, pickRight)), magic));
      // Both exact: the byte, and the difference of the bytes.
      const auto a = hn::Sub(l, twoTo52), diff = hn::Sub(r, l);
      hn::StoreU(hn::Add(a, hn::Mul(hn::TableLookupLanes(f, lanePixel[v]), diff)), dd, out + k);
    }
  }
  return k;
#else  // the plain loop is as fast with 128 bits or less
  (void)s, (void)t, (void)out;
  return 0;
#endif
}

// d[k] = h0[k] + fy (h1[k] − h0[k]), truncated; the values lie in 0 … 255.
int VerticalLanes(const double* HWY_RESTRICT h0, const double* HWY_RESTRICT h1, double fy, int lanes,
                  std::uint8_t* HWY_RESTRICT d) {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
  return 3 * VerticalAvx512(h0, h1, fy, lanes / 3, d);
#elif HWY_TARGET == HWY_SCALAR
  (void)h0, (void)h1, (void)fy, (void)lanes, (void)d;
  return 0;
#else
  const hn::ScalableTag<double> dd;
  const hn::Rebind<std::int32_t, decltype(dd)> dh;
  const hn::Twice<decltype(dh)> di;
  const hn::Rebind<std::uint8_t, decltype(di)> d8;
  const int H = static_cast<int>(hn::Lanes(dd));
  const auto f = hn::Set(dd, fy);
  int k = 0;
#if HWY_TARGET == HWY_AVX2
  // Sixteen lanes a step: the 32-bit pairs go in as (0, 2) and (1, 3) so the
  // in-lane 16-bit pack leaves them in order.
  const hn::Full256<std::int16_t> d16;
  const hn::Full128<std::uint8_t> d8x16;
  for (; k + 16 <= lanes; k += 16) {
    hn::Vec<decltype(dh)> i[4];
    for (int v = 0; v < 4; ++v) {
      const auto a = hn::LoadU(dd, h0 + k + 4 * v), b = hn::LoadU(dd, h1 + k + 4 * v);
      i[v] = hn::DemoteTo(dh, hn::Add(a, hn::Mul(f, hn::Sub(b, a))));
    }
    const auto words = hn::ReorderDemote2To(d16, hn::Combine(di, i[2], i[0]), hn::Combine(di, i[3], i[1]));
    hn::StoreU(hn::DemoteTo(d8x16, words), d8x16, d + k);
  }
#endif
  for (; k + 2 * H <= lanes; k += 2 * H) {
    const auto a0 = hn::LoadU(dd, h0 + k), b0 = hn::LoadU(dd, h1 + k);
    const auto a1 = hn::LoadU(dd, h0 + k + H), b1 = hn::LoadU(dd, h1 + k + H);
    const auto i0 = hn::DemoteTo(dh, hn::Add(a0, hn::Mul(f, hn::Sub(b0, a0))));
    const auto i1 = hn::DemoteTo(dh, hn::Add(a1, hn::Mul(f, hn::Sub(b1, a1))));
    hn::StoreU(hn::DemoteTo(d8, hn::Combine(di, i1, i0)), d8, d + k);
  }
  return k;
#endif
}

}  // namespace ocularis::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "imaging/geometry_operations.h"
#include "imaging/image_threads.h"
#include "imaging/tone_operations.h"

namespace ocularis {
HWY_EXPORT(RoundedSums);
HWY_EXPORT(HorizontalLanes);
HWY_EXPORT(VerticalLanes);

namespace {

void RoundedSums(const double* a, double b, int n, int* out) { HWY_DYNAMIC_DISPATCH(RoundedSums)(a, b, n, out); }
int HorizontalLanes(const std::uint8_t* s, const RowTables& t, double* out) {
  return HWY_DYNAMIC_DISPATCH(HorizontalLanes)(s, t, out);
}
int VerticalLanes(const double* h0, const double* h1, double fy, int lanes, std::uint8_t* d) {
  return HWY_DYNAMIC_DISPATCH(VerticalLanes)(h0, h1, fy, lanes, d);
}

}  // namespace
}  // namespace ocularis

namespace {

using ocularis::HorizontalLanes;
using ocularis::RoundedSums;
using ocularis::RowTables;
using ocularis::VerticalLanes;

template <bool kIs32>
inline void Sample(const std::uint8_t* p00, const std::uint8_t* p10, const std::uint8_t* p01, const std::uint8_t* p11,
                   double fx, double fy, std::uint8_t* out) {
  constexpr int n = kIs32 ? 4 : 3;
  constexpr bool is32 = kIs32;
  // Four equal neighbours and tiny fractions both give the first pixel;
  // the fractions are checked first: they cost no reads.
  if ((fx < 1.1920929e-7 && fy < 1.1920929e-7) ||
      (std::memcmp(p00, p10, n) == 0 && std::memcmp(p00, p01, n) == 0 && std::memcmp(p00, p11, n) == 0)) {
    std::memcpy(out, p00, n);
    return;
  }
  if (is32 && !(p00[3] == 255 && p10[3] == 255 && p01[3] == 255 && p11[3] == 255)) {
    const double a0 = p00[3] + fx * (p10[3] - p00[3]);
    const double a1 = p01[3] + fx * (p11[3] - p01[3]);
    const int alpha = static_cast<int>(a0 + fy * (a1 - a0));
    if (alpha == 0) {
      out[0] = out[1] = out[2] = 255;
      out[3] = 0;
      return;
    }
    for (int c = 0; c < 3; ++c) {
      const int s00 = p00[c] * p00[3], s10 = p10[c] * p10[3], s01 = p01[c] * p01[3], s11 = p11[c] * p11[3];
      const double t0 = s00 + fx * (s10 - s00);
      const double t1 = s01 + fx * (s11 - s01);
      out[c] = static_cast<std::uint8_t>(static_cast<int>(t0 + fy * (t1 - t0)) / alpha);
    }
    out[3] = static_cast<std::uint8_t>(alpha);
    return;
  }
  for (int c = 0; c < 3; ++c) {
    const double v0 = p00[c] + fx * (p10[c] - p00[c]);
    const double v1 = p01[c] + fx * (p11[c] - p01[c]);
    out[c] = static_cast<std::uint8_t>(static_cast<int>(v0 + fy * (v1 - v0)));
  }
  if (is32) out[3] = 255;
}

}  // namespace

void BilinearSample(const std::uint8_t* p00, const std::uint8_t* p10, const std::uint8_t* p01, const std::uint8_t* p11,
                    double fx, double fy, bool is32, std::uint8_t* out) {
  if (is32)
    Sample<true>(p00, p10, p01, p11, fx, fy, out);
  else
    Sample<false>(p00, p10, p01, p11, fx, fy, out);
}

bool ExpandEdges(const RasterImage& source, int left, int top, int right, int bottom, RasterImage& out) {
  if (source.Empty() || source.BitsPerPixel() < 8) return false;
  const int w = source.Width(), h = source.Height(), bpp = source.BytesPerPixel();
  if (!out.Create(w + left + right, h + top + bottom, source.BitsPerPixel(), source.Header().compression)) return false;
  out.SetMasks(source.RedMask(), source.GreenMask(), source.BlueMask());
  out.Palette() = source.Palette();
  const std::size_t rowBytes = static_cast<std::size_t>(w) * bpp;
  ForEachBand(out.Height(), ImageBands(out.Height()), [&](int, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* s = source.Row(std::clamp(y - top, 0, h - 1));
      std::uint8_t* d = out.Row(y);
      for (int x = 0; x < left; ++x) std::memcpy(d + x * bpp, s, bpp);
      std::memcpy(d + static_cast<std::size_t>(left) * bpp, s, rowBytes);
      for (int x = 0; x < right; ++x)
        std::memcpy(d + (static_cast<std::size_t>(left + w + x)) * bpp, s + rowBytes - bpp, bpp);
    }
  });
  return true;
}

bool ResizeNearest(const RasterImage& image, int width, int height, RasterImage& out) {
  out.Release();
  if (image.Empty() || image.BitsPerPixel() < 8) return false;
  if (width == image.Width() && height == image.Height()) return false;
  const int W = image.Width(), H = image.Height(), bpp = image.BytesPerPixel();
  if (!out.CreateUnfilled(width, height, image.BitsPerPixel(), image.Header().compression)) return false;
  out.SetMasks(image.RedMask(), image.GreenMask(), image.BlueMask());
  out.Palette() = image.Palette();
  std::vector<int> sx(width);
  for (int x = 0; x < width; ++x) sx[x] = static_cast<int>(static_cast<std::int64_t>(x) * W / width) * bpp;
  // New pixels before it read an old pixel that is not the row's last, so
  // four bytes read from it stay in the row.
  const int fourByteEnd = static_cast<int>(std::lower_bound(sx.begin(), sx.end(), (W - 1) * bpp) - sx.begin());
  const std::size_t rowBytes = static_cast<std::size_t>(width) * bpp;
  ForEachBand(height, ImageBands(height), [&](int, int y0, int y1) {
    // Locals: the byte stores below could alias anything the lambda reaches
    // through its captures, which would then be loaded again every pixel.
    const int* const offsets = sx.data();
    const int w = width;
    int previous = -1;
    for (int y = y0; y < y1; ++y) {
      const int from = static_cast<int>(static_cast<std::int64_t>(y) * H / height);
      std::uint8_t* d = out.Row(y);
      if (from == previous) {  // enlarging: the row above (of this band) is the same
        std::memcpy(d, out.Row(y - 1), rowBytes);
        continue;
      }
      previous = from;
      const std::uint8_t* s = image.Row(from);
      if (bpp == 3) {
        // Four pixels of three bytes in twelve: eight and four bytes stored,
        // each pixel read as four bytes. Then four-byte moves whose spare
        // byte is overwritten by the next pixel; the rest byte by byte.
        const int pairedEnd = std::min(fourByteEnd, w - 1);
        int x = 0;
        for (; std::endian::native == std::endian::little && x + 4 <= fourByteEnd; x += 4, d += 12) {
          std::uint32_t p[4];
          for (int i = 0; i < 4; ++i) std::memcpy(&p[i], s + offsets[x + i], 4);
          const std::uint64_t low = (p[0] & 0xFFFFFFu) | static_cast<std::uint64_t>(p[1] & 0xFFFFFFu) << 24 |
                                    static_cast<std::uint64_t>(p[2]) << 48;
          const std::uint32_t high = (p[2] & 0xFFFFFFu) >> 16 | p[3] << 8;
          std::memcpy(d, &low, 8);
          std::memcpy(d + 8, &high, 4);
        }
        for (; x < pairedEnd; ++x, d += 3) std::memcpy(d, s + offsets[x], 4);
        for (; x < w; ++x, d += 3) d[0] = s[offsets[x]], d[1] = s[offsets[x] + 1], d[2] = s[offsets[x] + 2];
      } else if (bpp == 4) {
        for (int x = 0; x < w; ++x, d += 4) std::memcpy(d, s + offsets[x], 4);
      } else {
        for (int x = 0; x < w; ++x, d += bpp) std::memcpy(d, s + offsets[x], bpp);
      }
    }
  });
  return true;
}

namespace {

struct Axis {
  int s, r;
};

// Source index and remainder of target i; the last source pair at the far edge.
Axis ResizeAxis(int i, int from, int to) {
  Axis a{static_cast<int>(static_cast<std::int64_t>(i) * from / to),
         static_cast<int>(static_cast<std::int64_t>(i) * from % to)};
  if (a.s >= from - 1) a = {from - 2, to - 1};
  return a;
}

// 24 bits: the sample is separable in the same operation order, so each
// source row is interpolated across once (as doubles: blue, green, red of
// each target pixel) and reused by every target row that reads it; the
// vertical step then runs straight over the doubles into bytes. Both steps
// run over lanes (lane k: channel k % 3 of target pixel k / 3); the vector
// forms compute each lane with the same operations in the same order as the
// plain ones below, which finish the rows, so the bytes do not depend on the CPU.

// Pixels [from, to): the target pixel x reads source bytes offset[x] … + 5.
void HorizontalPlain(const std::uint8_t* s, const std::int32_t* offset, const double* fraction, int from, int to,
                     double* out) {
  for (int x = from; x < to; ++x) {
    const std::uint8_t* p = s + offset[x];
    const double f = fraction[x];
    for (int c = 0; c < 3; ++c) out[3 * x + c] = p[c] + f * (p[c + 3] - p[c]);
  }
}

void VerticalPlain(const double* h0, const double* h1, double fy, int from, int to, std::uint8_t* d) {
  for (int k = from; k < to; ++k) d[k] = static_cast<std::uint8_t>(static_cast<int>(h0[k] + fy * (h1[k] - h0[k])));
}

class BilinearRows24 {
 public:
  BilinearRows24(const RasterImage& source, int width) : source_(source), lanes_(3 * width) {
    const std::size_t n = static_cast<std::size_t>(width) * 3;
    rows_[0].resize(n);
    rows_[1].resize(n);
    for (int x = 0; x < width; ++x) {
      const Axis a = ResizeAxis(x, source.Width(), width);
      const double f = static_cast<double>(a.r) / width;
      pixelFraction_.push_back(f);
      pixelOffset_.push_back(a.s * 3);
      // The eight bytes read from pixel a.s end at byte 3 a.s + 7.
      if (a.s <= source.Width() - 3) wideEnd_ = x + 1;
      // Tiny fractions on both axes copy the pixel; the sum could round below
      // it. Only targets millions of pixels long have them.
      if (f < kTiny) tinyColumns_[a.r == 0 ? 0 : 1].push_back(x);
    }
    // Chunks of four lanes whose bytes lie in 16 bytes of the row, from the
    // first on (all of them unless the picture shrinks to less than a quarter).
    const int rowBytes = source.Width() * 3;
    for (int k = 0; k + 4 <= lanes_; k += 4) {
      // Channels: a lane's byte may lie before the one of the lane before it.
      int lane[4];
      for (int j = 0; j < 4; ++j) lane[j] = pixelOffset_[(k + j) / 3] + (k + j) % 3;
      const int from = *std::min_element(lane, lane + 4);
      if (*std::max_element(lane, lane + 4) + 3 - from > 15 || from + 16 > rowBytes) break;
      chunkBase_.push_back(from);
      std::uint32_t where = 0;
      for (int j = 0; j < 4; ++j) where |= static_cast<std::uint32_t>(lane[j] - from) << (8 * j);
      chunkPicks_.push_back(where);
    }
  }

  void Row(int y, int height, std::uint8_t* d) {
    const Axis ay = ResizeAxis(y, source_.Height(), height);
    const double fy = static_cast<double>(ay.r) / height;
    const double* h0 = Interpolated(ay.s);
    const double* h1 = Interpolated(ay.s + 1);
    VerticalPlain(h0, h1, fy, VerticalLanes(h0, h1, fy, lanes_, d), lanes_, d);
    if (fy < kTiny)
      for (int list = ay.r == 0 ? 1 : 0; list < 2; ++list)  // both remainders 0: already the pixel
        for (int x : tinyColumns_[list])
          std::memcpy(d + 3 * x, source_.Row(ay.s) + 3 * ResizeAxis(x, source_.Width(), lanes_ / 3).s, 3);
  }

 private:
  static constexpr double kTiny = 1.1920929e-7;

  const double* Interpolated(int sourceRow) {
    for (int i = 0; i < 2; ++i)
      if (held_[i] == sourceRow) return rows_[i].data();
    // Replace the row not holding sourceRow − 1 (the partner of the next call).
    const int slot = held_[0] == sourceRow - 1 ? 1 : 0;
    held_[slot] = sourceRow;
    const std::uint8_t* s = source_.Row(sourceRow);
    double* out = rows_[slot].data();
    const RowTables tables{chunkBase_.data(),   chunkPicks_.data(),    static_cast<int>(chunkBase_.size()),
                           pixelOffset_.data(), pixelFraction_.data(), wideEnd_};
    const int done = HorizontalLanes(s, tables, out);
    // From the first pixel not done whole (a lane again gives the same value).
    HorizontalPlain(s, pixelOffset_.data(), pixelFraction_.data(), done / 3, lanes_ / 3, out);
    return out;
  }

  const RasterImage& source_;
  int lanes_;
  std::vector<std::int32_t> chunkBase_;    // per chunk of four lanes: the first of its 16 source bytes
  std::vector<std::uint32_t> chunkPicks_;  // per chunk: its lanes' left bytes from its first, a byte each
  std::vector<double> pixelFraction_;      // per target pixel
  std::vector<std::int32_t> pixelOffset_;  // per target pixel: its left source pixel's first byte
  int wideEnd_ = 0;                        // pixels before it may read eight bytes at a time
  std::vector<double> rows_[2];
  int held_[2] = {-1, -1};
  std::vector<int> tinyColumns_[2];  // remainder 0, remainder above 0
};

}  // namespace

bool ResizeBilinear(const RasterImage& image, int width, int height, RasterImage& out, ProgressSink* progress) {
  out.Release();
  if (!image.IsTrueColour() || width <= 0 || height <= 0) return false;
  if (width == image.Width() && height == image.Height()) return false;
  // A single row or column gets a copy of itself beside it, so every target
  // pixel has four neighbours.
  RasterImage expanded;
  if ((image.Width() == 1 || image.Height() == 1) &&
      !ExpandEdges(image, 0, 0, image.Width() == 1 ? 1 : 0, image.Height() == 1 ? 1 : 0, expanded))
    return false;
  const RasterImage& source = expanded.Empty() ? image : expanded;
  if (!out.CreateUnfilled(width, height, source.BitsPerPixel())) return false;
  const int W = source.Width(), H = source.Height(), bpp = source.BytesPerPixel();
  if (progress) progress->Reset();
  BandProgress combined(progress, height);
  const int bands = ImageBands(height);
  if (bpp == 3) {
    // Each band its own tables and interpolated rows.
    std::vector<std::unique_ptr<BilinearRows24>> rows(bands);
    for (auto& r : rows) r = std::make_unique<BilinearRows24>(source, width);
    ForEachBand(height, bands, [&](int band, int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        rows[band]->Row(y, height, out.Row(y));
        combined.Add(1);
      }
    });
    return true;
  }
  const bool is32 = bpp == 4;
  std::vector<Axis> ax(width);
  std::vector<double> fxs(width);
  for (int x = 0; x < width; ++x) ax[x] = ResizeAxis(x, W, width), fxs[x] = static_cast<double>(ax[x].r) / width;
  ForEachBand(height, bands, [&](int, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const Axis ay = ResizeAxis(y, H, height);
      const double fy = static_cast<double>(ay.r) / height;
      const std::uint8_t* r0 = source.Row(ay.s);
      const std::uint8_t* r1 = source.Row(ay.s + 1);
      std::uint8_t* d = out.Row(y);
      for (int x = 0; x < width; ++x, d += bpp) {
        const int o = ax[x].s * bpp;
        if (ax[x].r == 0 && ay.r == 0)
          std::memcpy(d, r0 + o, bpp);
        else
          BilinearSample(r0 + o, r0 + o + bpp, r1 + o, r1 + o + bpp, fxs[x], fy, is32, d);
      }
      combined.Add(1);
    }
  });
  return true;
}

namespace {

// Moves of pixels: they accept pixels of at least 8 bits and build the
// result in a new picture, so the undo step keeps the old one uncopied.
class GeometryProcess : public PixelProcess {
 public:
  bool Validate(const RasterImage& image) const override { return !image.Empty() && image.BitsPerPixel() >= 8; }
  ProcessKind Kind() const override { return ProcessKind::kWholeImage; }
  bool SameBytesAtAnyDepth() const override { return true; }
  bool WritesNewPicture() const override { return true; }
  void WholeImage(RasterImage& image, ProgressSink* progress) override {
    RasterImage out;
    WholeImageFrom(image, out, progress);
    if (!out.Empty()) image = std::move(out);
  }
};

class FlipProcess : public GeometryProcess {
 public:
  void WholeImageFrom(const RasterImage& source, RasterImage& target, ProgressSink*) override {
    if (!target.CreateSameShape(source)) return;
    const int h = source.Height();
    ForEachBand(h, ImageBands(h), [&](int, int y0, int y1) {
      for (int y = y0; y < y1; ++y) std::memcpy(target.Row(y), source.Row(h - 1 - y), source.Stride());
    });
  }
};

template <int N>
void MirrorRow(const std::uint8_t* s, std::uint8_t* d, int w) {
  s += static_cast<std::size_t>(w - 1) * N;
  for (int x = 0; x < w; ++x, d += N, s -= N) std::memcpy(d, s, N);
}

// 24 bits: four-byte moves whose fourth byte read is the pixel to the right
// of the one read and whose fourth byte written is overwritten next; the
// two end pixels by bytes, so nothing outside the rows is touched.
void MirrorRow24(const std::uint8_t* s, std::uint8_t* d, int w) {
  const std::uint8_t* last = s + static_cast<std::size_t>(w - 1) * 3;
  std::memcpy(d, last, 3);
  if (w == 1) return;
  const std::uint8_t* p = last - 3;
  std::uint8_t* q = d + 3;
  for (int x = 1; x + 1 < w; ++x, p -= 3, q += 3) std::memcpy(q, p, 4);
  std::memcpy(q, s, 3);
}

class MirrorProcess : public GeometryProcess {
 public:
  void WholeImageFrom(const RasterImage& source, RasterImage& target, ProgressSink*) override {
    if (!target.CreateSameShape(source)) return;
    const int w = source.Width(), h = source.Height();
    ForEachBand(h, ImageBands(h), [&](int, int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* s = source.Row(y);
        std::uint8_t* d = target.Row(y);
        switch (source.BytesPerPixel()) {
          case 1:
            MirrorRow<1>(s, d, w);
            break;
          case 2:
            MirrorRow<2>(s, d, w);
            break;
          case 3:
            MirrorRow24(s, d, w);
            break;
          default:
            MirrorRow<4>(s, d, w);
            break;
        }
      }
    });
  }
};

// Tiles of new rows from … to − 1.
template <int N>
void QuarterTurnTiles(const RasterImage& old, RasterImage& out, bool clockwise, int from, int to) {
  const int W = old.Width(), H = old.Height();
  constexpr int kTile = 64;
  for (int y0 = from; y0 < to; y0 += kTile)
    for (int x0 = 0; x0 < H; x0 += kTile) {
      const int y1 = std::min(y0 + kTile, W), x1 = std::min(x0 + kTile, H);
      for (int y = y0; y < y1; ++y) {
        std::uint8_t* d = out.Row(y) + x0 * N;
        // 24 bits: four-byte moves whose fourth byte read is the next old
        // pixel (so never from the last old column) and whose spare written
        // byte is overwritten next; the tile's last pixel by bytes.
        const int column = clockwise ? y : W - 1 - y;
        if (N == 3 && column + 1 < W) {
          int x = x0;
          if (clockwise)
            for (; x + 1 < x1; ++x, d += 3) std::memcpy(d, old.Row(H - 1 - x) + column * 3, 4);
          else
            for (; x + 1 < x1; ++x, d += 3) std::memcpy(d, old.Row(x) + column * 3, 4);
          std::memcpy(d, (clockwise ? old.Row(H - 1 - x) : old.Row(x)) + column * 3, 3);
          continue;
        }
        for (int x = x0; x < x1; ++x, d += N) {
          // 90: new (x, y) = old (y, H − 1 − x); 270: new (x, y) = old (W − 1 − y, x).
          const std::uint8_t* s = clockwise ? old.Row(H - 1 - x) + y * N : old.Row(x) + (W - 1 - y) * N;
          std::memcpy(d, s, N);
        }
      }
    }
}

// Quarter turns, clockwise (90) or counter-clockwise (270). The old image
// becomes the backup; the copy runs in tiles so both sides stay in cache,
// bands of tile rows at once.
template <int N>
void QuarterTurn(const RasterImage& old, RasterImage& out, bool clockwise) {
  const int W = old.Width();  // new size: height × W
  constexpr int kTile = 64;
  const int tileRows = (W + kTile - 1) / kTile;
  ForEachBand(tileRows, ImageBands(tileRows), [&](int, int firstTile, int endTile) {
    QuarterTurnTiles<N>(old, out, clockwise, firstTile * kTile, std::min(endTile * kTile, W));
  });
}

class QuarterTurnProcess : public GeometryProcess {
 public:
  explicit QuarterTurnProcess(bool clockwise) : clockwise_(clockwise) {}
  void WholeImageFrom(const RasterImage& old, RasterImage& image, ProgressSink*) override {
    if (!image.CreateUnfilled(old.Height(), old.Width(), old.BitsPerPixel(), old.Header().compression)) return;
    image.SetMasks(old.RedMask(), old.GreenMask(), old.BlueMask());
    image.Palette() = old.Palette();
    switch (old.BytesPerPixel()) {
      case 1:
        QuarterTurn<1>(old, image, clockwise_);
        break;
      case 2:
        QuarterTurn<2>(old, image, clockwise_);
        break;
      case 3:
        QuarterTurn<3>(old, image, clockwise_);
        break;
      default:
        QuarterTurn<4>(old, image, clockwise_);
        break;
    }
  }

 private:
  bool clockwise_;
};

// Every target pixel is computed from the old picture alone, so the
// rotation too writes a new picture; on a 24-bit picture it gives the bytes
// of the 32-bit working form (alpha only decides the black outside).
class RotateAngleProcess : public GeometryProcess {
 public:
  explicit RotateAngleProcess(int degrees) {
    int a = degrees % 360;
    if (a < 0) a += 360;
    forward_ = a * std::numbers::pi / 180;
    inverse_ = (360 - a) * std::numbers::pi / 180;
  }
  bool Validate(const RasterImage& image) const override {
    return image.IsTrueColour() && image.Width() > 1 && image.Height() > 1;
  }

  // (x, y) about (cx, cy) by t; the nearest integers, halves away from zero.
  static void RotatePoint(double x, double y, double cx, double cy, double cost, double sint, int& X, int& Y) {
    X = NearestInt(cx + (x - cx) * cost + (cy - y) * sint);
    Y = NearestInt(cy - (cy - y) * cost + (x - cx) * sint);
  }

  // A slanted row reads the old picture along a diagonal, one cache line per
  // pixel; so the target is computed in square tiles whose reads stay in
  // cache. Every pixel is computed as alone. Progress after each band of rows.
  void WholeImageFrom(const RasterImage& old, RasterImage& image, ProgressSink* progress) override {
    const int W = old.Width(), H = old.Height();
    const double c = std::cos(forward_), s = std::sin(forward_);
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    const double corners[4][2] = {{0, 0},
                                  {static_cast<double>(W), 0},
                                  {0, static_cast<double>(H)},
                                  {static_cast<double>(W), static_cast<double>(H)}};
    for (int i = 0; i < 4; ++i) {
      int X, Y;
      RotatePoint(corners[i][0], corners[i][1], W * 0.5, H * 0.5, c, s, X, Y);
      if (i == 0 || X < minX) minX = X;
      if (i == 0 || X > maxX) maxX = X;
      if (i == 0 || Y < minY) minY = Y;
      if (i == 0 || Y > maxY) maxY = Y;
    }
    // All pixels start black (alpha 0); those outside the old picture stay
    // so. Each band clears its own rows.
    if (!image.CreateUnfilled(maxX - minX, maxY - minY, old.BitsPerPixel())) return;
    // Row and column parts of the inverse rotation, summed in the same order
    // as the point formula: X = (cx + (x − cx)·cos) + (cy − y)·sin.
    const int w = image.Width(), h = image.Height();
    const double cx = (w - 1) * 0.5, cy = (h - 1) * 0.5;
    const double ic = std::cos(inverse_), is = std::sin(inverse_);
    colX_.resize(w);
    colY_.resize(w);
    rowX_.resize(h);
    rowY_.resize(h);
    for (int x = 0; x < w; ++x) colX_[x] = cx + (x - cx) * ic, colY_[x] = (x - cx) * is;
    for (int y = 0; y < h; ++y) rowX_[y] = (cy - y) * is, rowY_[y] = cy - (cy - y) * ic;
    offX_ = (w - W) * 0.5;
    offY_ = (h - H) * 0.5;
    wholeOffsets_ = (w - W) % 2 == 0 && (h - H) % 2 == 0;
    offXi_ = (w - W) / 2;
    offYi_ = (h - H) / 2;
    BandProgress combined(progress, h);
    const int tileRows = (h + kTile - 1) / kTile;
    ForEachBand(tileRows, ImageBands(tileRows), [&](int, int firstTile, int endTile) {
      const int end = std::min(endTile * kTile, h);
      // Rows lie bottom-up: the band's last row is its first in memory.
      std::memset(image.Row(end - 1), 0, image.Stride() * static_cast<std::size_t>(end - firstTile * kTile));
      for (int y = firstTile * kTile; y < end; y += kTile) {
        const int y1 = std::min(y + kTile, h);
        for (int x0 = 0; x0 < w; x0 += kTile) {
          const int x1 = std::min(x0 + kTile, w);
          for (int row = y; row < y1; ++row) {
            if (old.BytesPerPixel() == 4)
              Pixels<4>(old, row, image.Row(row), x0, x1);
            else
              Pixels<3>(old, row, image.Row(row), x0, x1);
          }
        }
        combined.Add(y1 - y);
      }
    });
  }

 private:
  template <int N>
  void Pixels(const RasterImage& old, int y, std::uint8_t* row, int x0, int x1) const {
    const int W = old.Width(), H = old.Height(), n = x1 - x0;
    int X[kTile], Y[kTile];
    RoundedSums(colX_.data() + x0, rowX_[y], n, X);
    RoundedSums(colY_.data() + x0, rowY_[y], n, Y);
    row += static_cast<std::size_t>(x0) * N;
    for (int i = 0; i < n; ++i, row += N) {
      // With whole offsets a sample inside the picture, short of its last
      // row and column, falls on one pixel: the bilinear sample is that pixel.
      if (wholeOffsets_) {
        const unsigned ix = static_cast<unsigned>(X[i] - offXi_), iy = static_cast<unsigned>(Y[i] - offYi_);
        if (ix < static_cast<unsigned>(W - 1) && iy < static_cast<unsigned>(H - 1)) {
          std::memcpy(row, old.Row(static_cast<int>(iy)) + ix * N, N);
          continue;
        }
      }
      double sx = X[i] - offX_, sy = Y[i] - offY_;
      if (sx < 0 || sy < 0 || sx > W - 1 || sy > H - 1) continue;
      sx = std::max(std::min(sx, W - 1.1), 0.0);
      sy = std::max(std::min(sy, H - 1.1), 0.0);
      const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
      const std::uint8_t* r0 = old.Row(iy) + ix * N;
      const std::uint8_t* r1 = old.Row(iy + 1) + ix * N;
      Sample<N == 4>(r0, r0 + N, r1, r1 + N, sx - ix, sy - iy, row);
    }
  }

  static constexpr int kTile = 64;
  double forward_, inverse_;
  std::vector<double> colX_, colY_, rowX_, rowY_;
  double offX_ = 0, offY_ = 0;
  bool wholeOffsets_ = false;
  int offXi_ = 0, offYi_ = 0;
};

}  // namespace

std::unique_ptr<PixelProcess> MakeFlip() { return std::make_unique<FlipProcess>(); }
std::unique_ptr<PixelProcess> MakeMirror() { return std::make_unique<MirrorProcess>(); }
std::unique_ptr<PixelProcess> MakeRotate90() { return std::make_unique<QuarterTurnProcess>(true); }
std::unique_ptr<PixelProcess> MakeRotate270() { return std::make_unique<QuarterTurnProcess>(false); }
std::unique_ptr<PixelProcess> MakeRotateAngle(int degrees) { return std::make_unique<RotateAngleProcess>(degrees); }
#endif  // HWY_ONCE
