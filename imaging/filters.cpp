// Smoothing filters. The row kernels below are compiled once per CPU target
// (Highway's foreach_target) and reached through its dispatch; the plain
// code that drives them is at the end, once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/filters.cpp"
#include <hwy/cache_control.h>
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifndef OCULARIS_FILTERS_KERNEL_TYPES
#define OCULARIS_FILTERS_KERNEL_TYPES
namespace ocularis {

// One output row of a convolution: the sum over taps of weight × source
// byte, lane by lane (every byte of a pixel, alpha too; it is not written).
struct ConvolutionRow {
  const std::uint8_t* const* src;  // per tap: its row, moved to the tap's column
  const int* weight;               // per tap, none zero
  int taps;
  int lanes;  // bytes in the row
  int bpp;
  // Every sum fits 16 bits: |sum| / divisor is (|sum| × magic) >> (16 +
  // shift), checked for every sum the weights reach; magic 0: divisor 1.
  bool narrow;
  std::uint16_t magic;
  int shift;
  int divisor;
  bool floatDivide;  // sums below 2^24: the quotient in single precision
  int offset;
  std::uint8_t* out;
};

// The three source rows of a median row: blue, green, red bytes and grey
// keys, column 0 holding the pixel left of the first, column w + 1 the one
// right of the last.
struct MedianRows {
  const std::uint8_t* plane[3][3];  // [row][channel]
  const std::uint16_t* key[3];
  const std::uint32_t* word[3];  // blue | green << 8 | red << 16: the one-lane build's instead of planes
};

// Width of a median block: its sort arrays stay in L1.
constexpr int kMedianChunk = 256;
// Columns a median row reads past its last pixel (the widest vectors).
constexpr int kMedianPadding = 160;

}  // namespace ocularis
#endif

HWY_BEFORE_NAMESPACE();
namespace ocularis::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// Highway's one-lane fallback (the baseline with this compiler) gets plain
// loops the compiler vectorises for the baseline instruction set instead.
#undef OCULARIS_FILTER_VECTORS
#if HWY_TARGET == HWY_SCALAR
#define OCULARIS_FILTER_VECTORS 0
#else
#define OCULARIS_FILTER_VECTORS 1
#endif

// ---------------------------------------------------------------- convolution

#if !OCULARIS_FILTER_VECTORS
// One tap over a block of lanes, on its own so that the compiler knows the
// two do not overlap and vectorises it.
HWY_NOINLINE void AddTap(std::int16_t* HWY_RESTRICT sums, const std::uint8_t* HWY_RESTRICT s, std::int16_t w, int n) {
  for (int k = 0; k < n; ++k) sums[k] = static_cast<std::int16_t>(sums[k] + w * s[k]);
}
#endif

// Sums in 16-bit lanes, twice as many per vector as 32-bit ones.
void NarrowConvolution(const ConvolutionRow& job) {
  int i = 0;
#if OCULARIS_FILTER_VECTORS
  const hn::ScalableTag<std::int16_t> d;
  const hn::RebindToUnsigned<decltype(d)> du;
  const hn::Rebind<std::uint8_t, decltype(d)> d8;
  const int n = static_cast<int>(hn::Lanes(d));
  // Alpha of a 32-bit row stays as it is: every fourth byte.
  const auto alpha = hn::Eq(hn::And(hn::Iota(d8, 0), hn::Set(d8, 3)), hn::Set(d8, 3));
  const auto magic = hn::Set(du, job.magic);
  const auto offset = hn::Set(d, static_cast<std::int16_t>(job.offset));
  for (; i + n <= job.lanes; i += n) {
    auto sum = hn::Zero(d);
    for (int t = 0; t < job.taps; ++t) {
      const auto s = hn::PromoteTo(d, hn::LoadU(d8, job.src[t] + i));
      sum = hn::Add(sum, hn::Mul(s, hn::Set(d, static_cast<std::int16_t>(job.weight[t]))));
    }
    auto q = sum;
    if (job.magic != 0) {
      const auto m = hn::BitCast(d, hn::ShiftRightSame(hn::MulHigh(hn::BitCast(du, hn::Abs(sum)), magic), job.shift));
      q = hn::IfThenElse(hn::Lt(sum, hn::Zero(d)), hn::Neg(m), m);
    }
    // Saturation keeps every result that clamps to a byte.
    auto bytes = hn::DemoteTo(d8, hn::SaturatedAdd(q, offset));
    if (job.bpp == 4) bytes = hn::IfThenElse(alpha, hn::LoadU(d8, job.out + i), bytes);
    hn::StoreU(bytes, d8, job.out + i);
  }
#else
  // Blocks of lanes, each tap over the block at once. The job's fields in
  // locals: the byte stores could otherwise change them.
  constexpr int kBlock = 256;
  std::int16_t sums[kBlock];
  const unsigned magic = job.magic;
  const int shift = job.shift, offset = job.offset, lanes = job.lanes;
  const bool alpha = job.bpp == 4;
  for (; i + kBlock <= lanes; i += kBlock) {
    std::fill(sums, sums + kBlock, 0);
    for (int t = 0; t < job.taps; ++t) AddTap(sums, job.src[t] + i, static_cast<std::int16_t>(job.weight[t]), kBlock);
    std::uint8_t* HWY_RESTRICT out = job.out + i;
    if (magic == 0) {
      for (int k = 0; k < kBlock; ++k) sums[k] = static_cast<std::int16_t>(std::clamp(sums[k] + offset, 0, 255));
    } else {
      for (int k = 0; k < kBlock; ++k) {
        const int s = sums[k];
        const unsigned m = (static_cast<unsigned>(s < 0 ? -s : s) * magic) >> 16 >> shift;
        sums[k] = static_cast<std::int16_t>(
            std::clamp((s < 0 ? -static_cast<int>(m) : static_cast<int>(m)) + offset, 0, 255));
      }
    }
    if (alpha) {
      for (int k = 0; k < kBlock; ++k) out[k] = (k & 3) == 3 ? out[k] : static_cast<std::uint8_t>(sums[k]);
    } else {
      for (int k = 0; k < kBlock; ++k) out[k] = static_cast<std::uint8_t>(sums[k]);
    }
  }
#endif
  for (; i < job.lanes; ++i) {
    if (job.bpp == 4 && (i & 3) == 3) continue;
    int sum = 0;
    for (int t = 0; t < job.taps; ++t) sum += job.weight[t] * job.src[t][i];
    const int q = static_cast<int>(static_cast<float>(sum) / static_cast<float>(job.divisor));
    job.out[i] = static_cast<std::uint8_t>(std::clamp(q + job.offset, 0, 255));
  }
}

void WideConvolution(const ConvolutionRow& job) {
  int i = 0;
#if OCULARIS_FILTER_VECTORS
  const hn::ScalableTag<std::int32_t> d;
  const hn::Rebind<float, decltype(d)> df;
  const hn::Rebind<std::uint8_t, decltype(d)> d8;
  const int n = static_cast<int>(hn::Lanes(d));
  const auto alpha = hn::Eq(hn::And(hn::Iota(d8, 0), hn::Set(d8, 3)), hn::Set(d8, 3));
  const auto divisor = hn::Set(df, static_cast<float>(job.divisor));
  const auto offset = hn::Set(d, job.offset);
  for (; i + n <= job.lanes; i += n) {
    auto sum = hn::Zero(d);
    for (int t = 0; t < job.taps; ++t)
      sum = hn::Add(sum, hn::Mul(hn::PromoteTo(d, hn::LoadU(d8, job.src[t] + i)), hn::Set(d, job.weight[t])));
    if (job.floatDivide) {
      sum = hn::ConvertTo(d, hn::Div(hn::ConvertTo(df, sum), divisor));  // truncates, as a cast does
    } else {
      HWY_ALIGN std::int32_t lanes[hn::MaxLanes(d)];
      hn::Store(sum, d, lanes);
      for (int k = 0; k < n; ++k) lanes[k] /= job.divisor;
      sum = hn::Load(d, lanes);
    }
    const auto clamped = hn::Min(hn::Max(hn::Add(sum, offset), hn::Zero(d)), hn::Set(d, 255));
    auto bytes = hn::DemoteTo(d8, clamped);
    if (job.bpp == 4) bytes = hn::IfThenElse(alpha, hn::LoadU(d8, job.out + i), bytes);
    hn::StoreU(bytes, d8, job.out + i);
  }
#endif
  for (; i < job.lanes; ++i) {
    if (job.bpp == 4 && (i & 3) == 3) continue;
    int sum = 0;
    for (int t = 0; t < job.taps; ++t) sum += job.weight[t] * job.src[t][i];
    const int q = job.floatDivide ? static_cast<int>(static_cast<float>(sum) / static_cast<float>(job.divisor))
                                  : sum / job.divisor;
    job.out[i] = static_cast<std::uint8_t>(std::clamp(q + job.offset, 0, 255));
  }
}

void ConvolveRow(const ConvolutionRow& job) {
  if (job.narrow)
    NarrowConvolution(job);
  else
    WideConvolution(job);
}

// ---------------------------------------------------------------- mean

// Column sums move down a row: the entering row added, the leaving one taken
// away. Meanwhile the row that enters next is fetched.
void MoveColumnSums(std::uint32_t* HWY_RESTRICT col, const std::uint8_t* HWY_RESTRICT add,
                    const std::uint8_t* HWY_RESTRICT sub, int lanes, const std::uint8_t* ahead, int aheadBytes) {
  int i = 0;
#if OCULARIS_FILTER_VECTORS
  const hn::ScalableTag<std::uint32_t> d;
  const hn::Rebind<std::uint8_t, decltype(d)> d8;
  const int n = static_cast<int>(hn::Lanes(d));
  for (; i + n <= lanes; i += n) {
    if (i % 64 < n && i < aheadBytes) hwy::Prefetch(ahead + i);
    auto c = hn::Add(hn::LoadU(d, col + i), hn::PromoteTo(d, hn::LoadU(d8, add + i)));
    hn::StoreU(hn::Sub(c, hn::PromoteTo(d, hn::LoadU(d8, sub + i))), d, col + i);
  }
#else
  constexpr int kLine = 64;
  for (; i + kLine <= lanes; i += kLine) {
    if (i < aheadBytes) hwy::Prefetch(ahead + i);
    for (int k = i; k < i + kLine; ++k) col[k] += static_cast<std::uint32_t>(add[k]) - sub[k];
  }
#endif
  for (; i < lanes; ++i) col[i] += static_cast<std::uint32_t>(add[i]) - sub[i];
}

// Running sums along a row of interleaved channels, p of them (3 or 4):
// pre[i + p] = pre[i] + col[i], pre[0 … p − 1] = 0, modulo 2^32. Each vector
// forms its prefixes in registers (shifts by p, 2p, 4p … lanes); a group of
// vectors holding whole pixels passes its totals to the next by one add, so
// the chain from group to group stays one add long.
template <int kP>
void RunningSumsOf(const std::uint32_t* HWY_RESTRICT col, std::uint32_t* HWY_RESTRICT pre, int lanes) {
  for (int c = 0; c < kP; ++c) pre[c] = 0;
  int i = 0;
#if OCULARIS_FILTER_VECTORS
  const hn::ScalableTag<std::uint32_t> d;
  constexpr int kN = static_cast<int>(hn::MaxLanes(d));
  if constexpr (kN >= 4 && kN >= kP) {
    constexpr int kGroup = kN % kP == 0 ? 1 : kP;  // vectors per group
    // Shifts up by kP, 2 kP, 4 kP … lanes: indices and the lanes that
    // become zero.
    constexpr int kSteps = kN > 4 * kP ? 3 : kN > 2 * kP ? 2 : kN > kP ? 1 : 0;
    HWY_ALIGN std::int32_t up[3][kN];
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < kN; ++j) up[k][j] = j >= (kP << k) ? j - (kP << k) : 0;
    // Lane j of a vector takes the total of its channel from the last kP
    // lanes of the vector before; carry lane j holds channel j mod kP, and
    // the k-th vector of a group takes its lanes' channels from it.
    HWY_ALIGN std::int32_t last[kN], fromCarry[3][kN];
    for (int j = 0; j < kN; ++j) {
      last[j] = kN - kP + j % kP;
      for (int k = 0; k < 3; ++k) fromCarry[k][j] = (k * kN + j) % kP;
    }
    const auto up0 = hn::SetTableIndices(d, up[0]), up1 = hn::SetTableIndices(d, up[1]);
    const auto up2 = hn::SetTableIndices(d, up[2]);
    const auto low0 = hn::FirstN(d, kP), low1 = hn::FirstN(d, 2 * kP), low2 = hn::FirstN(d, 4 * kP);
    const auto lastIdx = hn::SetTableIndices(d, last);
    auto local = [&](const std::uint32_t* s) {
      auto v = hn::LoadU(d, s);
      if constexpr (kSteps > 0) v = hn::Add(v, hn::IfThenZeroElse(low0, hn::TableLookupLanes(v, up0)));
      if constexpr (kSteps > 1) v = hn::Add(v, hn::IfThenZeroElse(low1, hn::TableLookupLanes(v, up1)));
      if constexpr (kSteps > 2) v = hn::Add(v, hn::IfThenZeroElse(low2, hn::TableLookupLanes(v, up2)));
      return v;
    };
    auto carry = hn::Zero(d);
    if constexpr (kGroup == 1) {
      for (; i + kN <= lanes; i += kN) {
        const auto v = local(col + i);
        hn::StoreU(hn::Add(v, carry), d, pre + i + kP);
        carry = hn::Add(carry, hn::TableLookupLanes(v, lastIdx));
      }
    } else {
      const auto carry1 = hn::SetTableIndices(d, fromCarry[1]);
      const auto carry2 = hn::SetTableIndices(d, fromCarry[2]);
      for (; i + 3 * kN <= lanes; i += 3 * kN) {
        const auto v0 = local(col + i);
        const auto v1 = hn::Add(local(col + i + kN), hn::TableLookupLanes(v0, lastIdx));
        const auto v2 = hn::Add(local(col + i + 2 * kN), hn::TableLookupLanes(v1, lastIdx));
        hn::StoreU(hn::Add(v0, carry), d, pre + i + kP);
        hn::StoreU(hn::Add(v1, hn::TableLookupLanes(carry, carry1)), d, pre + i + kN + kP);
        hn::StoreU(hn::Add(v2, hn::TableLookupLanes(carry, carry2)), d, pre + i + 2 * kN + kP);
        carry = hn::Add(carry, hn::TableLookupLanes(v2, lastIdx));
      }
    }
  }
#endif
  // Whole pixels from here on (i and lanes are multiples of kP); the totals
  // in registers, not read back from pre.
  std::uint32_t run[kP];
  for (int c = 0; c < kP; ++c) run[c] = pre[i + c];
  for (; i + kP <= lanes; i += kP)
    for (int c = 0; c < kP; ++c) pre[i + kP + c] = run[c] += col[i + c];
}

void RunningSums(const std::uint32_t* HWY_RESTRICT col, std::uint32_t* HWY_RESTRICT pre, int lanes, int p) {
  if (p == 4)
    RunningSumsOf<4>(col, pre, lanes);
  else
    RunningSumsOf<3>(col, pre, lanes);
}

// d[i] = (window sum ending before lane i + span) / area by multiply and
// shift: the high half of sum × magic.
void WindowMeans(const std::uint32_t* HWY_RESTRICT pre, int span, std::uint8_t* HWY_RESTRICT out, int count,
                 std::uint32_t magic) {
  int i = 0;
#if OCULARIS_FILTER_VECTORS
  const hn::ScalableTag<std::uint32_t> d;
  const hn::Repartition<std::uint64_t, decltype(d)> d64;
  const hn::Rebind<std::uint8_t, decltype(d)> d8;
  const int n = static_cast<int>(hn::Lanes(d));
  const auto m = hn::Set(d, magic);
  for (; i + n <= count; i += n) {
    const auto s = hn::Sub(hn::LoadU(d, pre + i + span), hn::LoadU(d, pre + i));
    const auto even = hn::MulEven(s, m);
    const auto odd = hn::MulEven(hn::BitCast(d, hn::ShiftRight<32>(hn::BitCast(d64, s))), m);
    const auto q = hn::OddEven(hn::BitCast(d, odd), hn::BitCast(d, hn::ShiftRight<32>(even)));
    hn::StoreU(hn::U8FromU32(q), d8, out + i);
  }
#endif
  for (; i < count; ++i)
    out[i] = static_cast<std::uint8_t>((static_cast<std::uint64_t>(pre[i + span] - pre[i]) * magic) >> 32);
}

// ---------------------------------------------------------------- median

// Grey keys: (11 b + 59 g + 30 r) / 100 << 8, the division by multiply and
// shift (exact for every sum up to 25500, checked where the plain code is).
inline std::uint16_t GreyKey(unsigned b, unsigned g, unsigned r) {
  return static_cast<std::uint16_t>(((b * 11 + g * 59 + r * 30) * 5243u >> 19) << 8);
}
#if !OCULARIS_FILTER_VECTORS
constexpr unsigned kSignFlip = 0x8000;  // the one-lane build's keys, see MedianRowAt
#endif

// Splits w pixels of bpp bytes into planes (the one-lane build: colour
// words) and grey keys at columns 1 … w.
template <int kBpp>
void SplitRow(const std::uint8_t* HWY_RESTRICT p, int w, std::uint8_t* HWY_RESTRICT b, std::uint8_t* HWY_RESTRICT g,
              std::uint8_t* HWY_RESTRICT r, std::uint16_t* HWY_RESTRICT key, std::uint32_t* HWY_RESTRICT word,
              const std::uint8_t* ahead) {
  int x = 0;
  (void)word;  // filled by the one-lane build only
#if OCULARIS_FILTER_VECTORS
  const hn::ScalableTag<std::uint8_t> d8;
  const hn::RepartitionToWide<decltype(d8)> d;
  const hn::Half<decltype(d8)> dh8;
  const int n = static_cast<int>(hn::Lanes(d8)), half = n / 2;
  // At most 25500: the products stay in 16 bits, × 5243 >> 19 is the high
  // half shifted by 3.
  auto keys = [&](auto vb, auto vg, auto vr) {
    const auto sum =
        hn::Add(hn::Add(hn::Mul(hn::PromoteTo(d, vb), hn::Set(d, 11)), hn::Mul(hn::PromoteTo(d, vg), hn::Set(d, 59))),
                hn::Mul(hn::PromoteTo(d, vr), hn::Set(d, 30)));
    return hn::ShiftLeft<8>(hn::ShiftRight<3>(hn::MulHigh(sum, hn::Set(d, 5243))));
  };
  for (; x + n <= w; x += n) {
    hwy::Prefetch(ahead + kBpp * x);
    hwy::Prefetch(ahead + kBpp * x + 64);
    hn::Vec<decltype(d8)> vb, vg, vr, va;
    if constexpr (kBpp == 3)
      hn::LoadInterleaved3(d8, p + 3 * x, vb, vg, vr);
    else
      hn::LoadInterleaved4(d8, p + 4 * x, vb, vg, vr, va);
    hn::StoreU(vb, d8, b + x + 1);
    hn::StoreU(vg, d8, g + x + 1);
    hn::StoreU(vr, d8, r + x + 1);
    hn::StoreU(keys(hn::LowerHalf(dh8, vb), hn::LowerHalf(dh8, vg), hn::LowerHalf(dh8, vr)), d, key + x + 1);
    hn::StoreU(keys(hn::UpperHalf(dh8, vb), hn::UpperHalf(dh8, vg), hn::UpperHalf(dh8, vr)), d, key + x + 1 + half);
  }
#else
  for (int k = 0; k < w * kBpp; k += 64) hwy::Prefetch(ahead + k);
  // Words by one unaligned load each (the row's last pixel: byte by byte,
  // a fourth byte may lie past the picture), then the keys from the words
  // in a loop the compiler vectorises.
  std::uint32_t* HWY_RESTRICT wd = word + 1;
  for (; x < w - 1; ++x) {
    std::uint32_t v;
    std::memcpy(&v, p + kBpp * x, 4);
    wd[x] = v & 0xFFFFFFu;
  }
  wd[x] = p[kBpp * x] | p[kBpp * x + 1] << 8 | p[kBpp * x + 2] << 16;
  std::uint16_t* HWY_RESTRICT k = key + 1;
  for (x = 0; x < w; ++x) {
    const std::uint32_t v = wd[x];
    const std::uint32_t sum = (v & 255) * 11 + (v >> 8 & 255) * 59 + (v >> 16) * 30;
    k[x] = static_cast<std::uint16_t>((sum * 5243u >> 19 << 8) ^ kSignFlip);
  }
  x = w;
#endif
  for (; x < w; ++x) {
    b[x + 1] = p[kBpp * x], g[x + 1] = p[kBpp * x + 1], r[x + 1] = p[kBpp * x + 2];
    key[x + 1] = GreyKey(b[x + 1], g[x + 1], r[x + 1]);
  }
}

void MedianSplitRow(const std::uint8_t* p, int bpp, int w, std::uint8_t* b, std::uint8_t* g, std::uint8_t* r,
                    std::uint16_t* key, std::uint32_t* word, const std::uint8_t* ahead) {
  if (bpp == 4)
    SplitRow<4>(p, w, b, g, r, key, word, ahead);
  else
    SplitRow<3>(p, w, b, g, r, key, word, ahead);
}

// Per window: 16-bit keys grey << 8 | index in the window (row × 3 +
// column); they are all different and order as a stable row-by-row sort by
// grey would. The winner's index then picks its colour.
// Sorting each column of three first (window rows 0, 1, 2 give indices 0,
// 3, 6) and adding the column within the window later keeps the order: a
// column's three share it. With the columns sorted, the median of nine is
// the middle of the largest low, the middle of the middles and the smallest
// high.
// An index's column in the window, by table lookup.
HWY_ALIGN constexpr std::uint8_t kColumnOf[16] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0};

template <int kBpp>
void MedianRowAt(const MedianRows& rows, std::uint8_t* HWY_RESTRICT row, int w) {
  constexpr int kArray = kMedianChunk + kMedianPadding;
  HWY_ALIGN std::uint16_t lo[kArray], mid[kArray], hi[kArray], keys[kArray];
#if OCULARIS_FILTER_VECTORS
  const hn::ScalableTag<std::uint16_t> d;
  const hn::ScalableTag<std::uint8_t> d8;
  const hn::RebindToSigned<decltype(d8)> di8;
  const hn::Rebind<std::uint8_t, decltype(d)> dh8;
  const int n16 = static_cast<int>(hn::Lanes(d)), n8 = static_cast<int>(hn::Lanes(d8));
  const auto three = hn::Set(d, 3), six = hn::Set(d, 6), one = hn::Set(d, 1), two = hn::Set(d, 2);
  for (int x0 = 0; x0 < w; x0 += kMedianChunk) {
    const int count = std::min(kMedianChunk, w - x0);
    const int blocks = (count + n8 - 1) / n8 * n8;
    const int columns = (blocks + 2 + n16 - 1) / n16 * n16;
    const std::uint16_t* k0 = rows.key[0] + x0;
    const std::uint16_t* k1 = rows.key[1] + x0;
    const std::uint16_t* k2 = rows.key[2] + x0;
    for (int c = 0; c < columns; c += n16) {
      const auto a = hn::LoadU(d, k0 + c), b = hn::Or(hn::LoadU(d, k1 + c), three);
      const auto e = hn::Or(hn::LoadU(d, k2 + c), six);
      const auto ab = hn::Min(a, b), ba = hn::Max(a, b);
      const auto m0 = hn::Min(ba, e);
      hn::Store(hn::Max(ba, e), d, hi + c);
      hn::Store(hn::Min(ab, m0), d, lo + c);
      hn::Store(hn::Max(ab, m0), d, mid + c);
    }
    auto median = [&](int x) {
      const auto l = hn::Max(hn::Max(hn::Load(d, lo + x), hn::Add(hn::LoadU(d, lo + x + 1), one)),
                             hn::Add(hn::LoadU(d, lo + x + 2), two));
      const auto h = hn::Min(hn::Min(hn::Load(d, hi + x), hn::Add(hn::LoadU(d, hi + x + 1), one)),
                             hn::Add(hn::LoadU(d, hi + x + 2), two));
      const auto m0 = hn::Load(d, mid + x), m1 = hn::Add(hn::LoadU(d, mid + x + 1), one);
      const auto m2 = hn::Add(hn::LoadU(d, mid + x + 2), two);
      const auto m = hn::Max(hn::Min(m0, m1), hn::Min(hn::Max(m0, m1), m2));
      return hn::Max(hn::Min(l, m), hn::Min(hn::Max(l, m), h));
    };
    // The winner of pixel i lies in columns i … i + 2 of one of the rows:
    // per channel, nine loads and eight selections by its index (the key's
    // low byte).
    const std::uint8_t* HWY_RESTRICT plane[3][3];
    for (int r = 0; r < 3; ++r)
      for (int ch = 0; ch < 3; ++ch) plane[r][ch] = rows.plane[r][ch] + x0;
    int i = 0;
    std::uint8_t* HWY_RESTRICT out = row + static_cast<std::size_t>(x0) * kBpp;
    const auto columnOf = hn::LoadDup128(d8, kColumnOf);
    for (; i + n8 <= count; i += n8) {
      const auto index = hn::Combine(d8, hn::TruncateTo(dh8, median(i + n16)), hn::TruncateTo(dh8, median(i)));
      const auto si = hn::BitCast(di8, index);
      const auto row1 = hn::RebindMask(d8, hn::Gt(si, hn::Set(di8, 2)));
      const auto row2 = hn::RebindMask(d8, hn::Gt(si, hn::Set(di8, 5)));
      const auto column = hn::TableLookupBytes(columnOf, index);
      const auto col1 = hn::Eq(column, hn::Set(d8, 1)), col2 = hn::Eq(column, hn::Set(d8, 2));
      hn::Vec<decltype(d8)> channel[3];
      for (int ch = 0; ch < 3; ++ch) {
        auto pick = [&](int r) {
          const std::uint8_t* p = plane[r][ch] + i;
          auto v = hn::LoadU(d8, p);
          v = hn::IfThenElse(col1, hn::LoadU(d8, p + 1), v);
          return hn::IfThenElse(col2, hn::LoadU(d8, p + 2), v);
        };
        auto v = pick(0);
        v = hn::IfThenElse(row1, pick(1), v);
        channel[ch] = hn::IfThenElse(row2, pick(2), v);
      }
      if constexpr (kBpp == 3) {
        hn::StoreInterleaved3(channel[0], channel[1], channel[2], d8, out + 3 * i);
      } else {
        hn::Vec<decltype(d8)> ob, og, orr, oa;
        hn::LoadInterleaved4(d8, out + 4 * i, ob, og, orr, oa);
        hn::StoreInterleaved4(channel[0], channel[1], channel[2], oa, d8, out + 4 * i);
      }
    }
    for (int x = i; x < blocks; x += n16) hn::Store(median(x), d, keys + x);  // the block's last pixels
    for (; i < count; ++i) {
      const int index = keys[i] & 255, r = index / 3, c = index % 3;
      for (int ch = 0; ch < 3; ++ch) out[kBpp * i + ch] = rows.plane[r][ch][x0 + i + c];
    }
  }
#else
  // The keys arrive with their top bit flipped: signed 16-bit order is then
  // theirs, and the baseline instruction set has signed 16-bit min and max
  // only (+ 2 stays below 32767: the largest key is 255 << 8 | 8).
  std::int16_t* HWY_RESTRICT slo = reinterpret_cast<std::int16_t*>(lo);
  std::int16_t* HWY_RESTRICT smid = reinterpret_cast<std::int16_t*>(mid);
  std::int16_t* HWY_RESTRICT shi = reinterpret_cast<std::int16_t*>(hi);
  std::int16_t* HWY_RESTRICT skeys = reinterpret_cast<std::int16_t*>(keys);
  // Per window index, where its word lies from row 0's word of the pixel.
  std::ptrdiff_t at[9];
  for (int index = 0; index < 9; ++index) at[index] = rows.word[index / 3] - rows.word[0] + index % 3;
  for (int x0 = 0; x0 < w; x0 += kMedianChunk) {
    const int count = std::min(kMedianChunk, w - x0);
    const std::int16_t* HWY_RESTRICT k0 = reinterpret_cast<const std::int16_t*>(rows.key[0]) + x0;
    const std::int16_t* HWY_RESTRICT k1 = reinterpret_cast<const std::int16_t*>(rows.key[1]) + x0;
    const std::int16_t* HWY_RESTRICT k2 = reinterpret_cast<const std::int16_t*>(rows.key[2]) + x0;
    for (int c = 0; c < count + 2; ++c) {
      const std::int16_t a = k0[c], b = static_cast<std::int16_t>(k1[c] | 3), e = static_cast<std::int16_t>(k2[c] | 6);
      const std::int16_t ab = std::min(a, b), ba = std::max(a, b);
      const std::int16_t m0 = std::min(ba, e);
      shi[c] = std::max(ba, e), slo[c] = std::min(ab, m0), smid[c] = std::max(ab, m0);
    }
    for (int x = 0; x < count; ++x) {
      const std::int16_t l1 = static_cast<std::int16_t>(slo[x + 1] + 1), l2 = static_cast<std::int16_t>(slo[x + 2] + 2);
      const std::int16_t h1 = static_cast<std::int16_t>(shi[x + 1] + 1), h2 = static_cast<std::int16_t>(shi[x + 2] + 2);
      const std::int16_t l = std::max(std::max(slo[x], l1), l2);
      const std::int16_t h = std::min(std::min(shi[x], h1), h2);
      const std::int16_t m0 = smid[x], m1 = static_cast<std::int16_t>(smid[x + 1] + 1);
      const std::int16_t m2 = static_cast<std::int16_t>(smid[x + 2] + 2);
      const std::int16_t m = std::max(std::min(m0, m1), std::min(std::max(m0, m1), m2));
      skeys[x] = std::max(std::min(l, m), std::min(std::max(l, m), h));
    }
    // A pixel's word by one load; four bytes stored where the next pixel's
    // first byte follows, three for the row's last.
    std::uint8_t* HWY_RESTRICT out = row + static_cast<std::size_t>(x0) * kBpp;
    const std::uint32_t* HWY_RESTRICT word = rows.word[0] + x0;
    const int whole = kBpp == 3 && x0 + count == w ? count - 1 : count;
    for (int i = 0; i < whole; ++i) {
      std::uint32_t v = word[i + at[keys[i] & 255]];
      if constexpr (kBpp == 4) {
        std::uint32_t old;
        std::memcpy(&old, out + 4 * i, 4);
        v |= old & 0xFF000000u;
      }
      std::memcpy(out + kBpp * i, &v, 4);
    }
    for (int i = whole; i < count; ++i) {
      const std::uint32_t v = word[i + at[keys[i] & 255]];
      std::memcpy(out + kBpp * i, &v, 3);
    }
  }
#endif
}

void MedianRow(const MedianRows& rows, std::uint8_t* row, int w, int bpp) {
  if (bpp == 4)
    MedianRowAt<4>(rows, row, w);
  else
    MedianRowAt<3>(rows, row, w);
}

}  // namespace
}  // namespace ocularis::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <atomic>
#include <climits>
#include <cmath>
#include <utility>

#include "imaging/exact_division.h"
#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "imaging/image_threads.h"

namespace ocularis {
HWY_EXPORT(ConvolveRow);
HWY_EXPORT(MoveColumnSums);
HWY_EXPORT(RunningSums);
HWY_EXPORT(WindowMeans);
HWY_EXPORT(MedianSplitRow);
HWY_EXPORT(MedianRow);
}  // namespace ocularis

namespace {

using namespace ocularis;  // the dispatch tables' names are unqualified

// (11 b + 59 g + 30 r) / 100 by multiply and shift, for every sum up to 25500.
constexpr bool GreyDivisionExact() {
  for (std::uint32_t s = 0; s <= 25500; ++s)
    if ((s * 5243u) >> 19 != s / 100) return false;
  return true;
}
static_assert(GreyDivisionExact());

// ---------------------------------------------------------------- convolution

// A magic number and shift with floor(t / divisor) == (t × magic) >> (16 +
// shift) for every 0 ≤ t ≤ most, checked one by one (most is below 2^15).
bool FindDivisionMagic(int divisor, int most, std::uint16_t* magic, int* shift) {
  for (int s = 15; s >= 0; --s) {
    const std::uint64_t m = ((1ull << (16 + s)) + static_cast<unsigned>(divisor) - 1) / static_cast<unsigned>(divisor);
    if (m >= 65536) continue;
    bool exact = true;
    for (std::uint64_t t = 0; t <= static_cast<std::uint64_t>(most) && exact; ++t)
      exact = ((t * m) >> (16 + s)) == t / static_cast<unsigned>(divisor);
    if (exact) {
      *magic = static_cast<std::uint16_t>(m), *shift = s;
      return true;
    }
  }
  return false;
}

// The last rows read, each with edge pixels repeated on both sides: what a
// window needs, without a padded copy of the whole image. Rows are visited
// top first and written in place, so a row is loaded while it is still
// unchanged, before the rows above it that need it are written.
class EdgeRing {
 public:
  // Holds count rows; row j (−top ≤ j) gets left and right edge pixels.
  bool Start(const RasterImage& image, int left, int right, int top, int count) {
    w_ = image.Width(), h_ = image.Height(), bpp_ = image.BytesPerPixel();
    left_ = left, right_ = right, top_ = top, count_ = count;
    stride_ = static_cast<std::size_t>(w_ + left + right) * bpp_;
    if (w_ < 1 || h_ < 1) return false;
    rows_.assign(stride_ * count_, 0);
    return true;
  }
  // Copies row j of the image (clamped to its rows), replacing row j − count.
  void Load(const RasterImage& image, int j) {
    std::uint8_t* d = Slot(j);
    const std::uint8_t* s = image.Row(std::clamp(j, 0, h_ - 1));
    const std::size_t bytes = static_cast<std::size_t>(w_) * bpp_;
    for (int x = 0; x < left_; ++x) std::memcpy(d + x * bpp_, s, bpp_);
    std::memcpy(d + static_cast<std::size_t>(left_) * bpp_, s, bytes);
    for (int x = 0; x < right_; ++x)
      std::memcpy(d + (left_ + w_ + x) * static_cast<std::size_t>(bpp_), s + bytes - bpp_, bpp_);
  }
  // Padded row j; pixel x of the image at offset (x + left) × bpp.
  const std::uint8_t* Row(int j) { return Slot(j); }
  void Release() { std::vector<std::uint8_t>().swap(rows_); }

 private:
  std::uint8_t* Slot(int j) { return rows_.data() + static_cast<std::size_t>((j + top_) % count_) * stride_; }
  int w_ = 0, h_ = 0, bpp_ = 3, left_ = 0, right_ = 0, top_ = 0, count_ = 1;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> rows_;
};

// A k × k window's ring (k odd): rows y − k/2 … y + k/2 after Advance(y).
// A band of rows starts anywhere: the first Advance, or one that does not
// follow the last, loads the whole window.
class WindowRing : public EdgeRing {
 public:
  bool Start(const RasterImage& image, int k) {
    r_ = k / 2;
    next_ = INT_MIN;
    return EdgeRing::Start(image, r_, r_, r_, k);
  }
  void Advance(const RasterImage& image, int y) {
    if (y != next_)
      for (int j = y - r_; j < y + r_; ++j) Load(image, j);
    Load(image, y + r_);
    next_ = y + 1;
  }
  const std::uint8_t* Row(int y, int dy) { return EdgeRing::Row(y + dy); }

 private:
  int r_ = 0, next_ = INT_MIN;
};

class ConvolutionProcess : public PixelProcess {
 public:
  ConvolutionProcess(int k, std::vector<int> weights, int divisor, int offset)
      : k_(k), weights_(std::move(weights)), divisor_(divisor < 2 ? 1 : divisor), offset_(offset) {
    long long reach = 0;
    for (int w : weights_) reach += std::abs(static_cast<long long>(w));
    // Sums below 2^24 divide exactly in single precision; below 2^15 they
    // also fit 16-bit lanes (twice as many per vector), where the division
    // is a multiply and shift.
    floatDivide_ = reach * 255 < (1LL << 24);
    narrow_ = reach * 255 < (1LL << 15) && offset_ >= INT16_MIN && offset_ <= INT16_MAX &&
              (divisor_ == 1 || FindDivisionMagic(divisor_, static_cast<int>(reach * 255), &magic_, &shift_));
    for (int ky = 0; ky < k_; ++ky)
      for (int kx = 0; kx < k_; ++kx)
        if (static_cast<std::size_t>(ky * k_ + kx) < weights_.size() && weights_[ky * k_ + kx] != 0)
          taps_.push_back({ky, kx, weights_[ky * k_ + kx]});
    src_.resize(taps_.size());
    for (const Tap& tap : taps_) weight_.push_back(tap.weight);
  }
  bool Validate(const RasterImage& image) const override {
    return image.IsTrueColour() && k_ > 0 && (k_ & 1) && static_cast<int>(weights_.size()) == k_ * k_;
  }
  ProcessKind Kind() const override { return ProcessKind::kPerPixel; }
  bool SameBytesAtAnyDepth() const override { return true; }  // alpha is never read
  bool WritesNewPicture() const override { return true; }     // rows come from the picture Enter saw
  void Enter(RasterImage& image) override {
    source_ = &image;
    if (!ring_.Start(image, k_)) failed_ = true;
  }
  // Each band its own ring.
  std::unique_ptr<PixelProcess> ForBand() const override { return std::make_unique<ConvolutionProcess>(*this); }
  void StepRow(RasterImage& image, int y, std::uint8_t* row) override {
    if (failed_) return;
    const int bpp = image.BytesPerPixel();
    ring_.Advance(*source_, y);
    for (std::size_t t = 0; t < taps_.size(); ++t) src_[t] = ring_.Row(y, taps_[t].ky - k_ / 2) + taps_[t].kx * bpp;
    ConvolutionRow job{};
    job.src = src_.data();
    job.weight = weight_.data();
    job.taps = static_cast<int>(taps_.size());
    job.lanes = image.Width() * bpp;
    job.bpp = bpp;
    job.narrow = narrow_;
    job.magic = divisor_ == 1 ? 0 : magic_;
    job.shift = shift_;
    job.divisor = divisor_;
    job.floatDivide = floatDivide_;
    job.offset = offset_;
    job.out = row;
    HWY_DYNAMIC_DISPATCH(ConvolveRow)(job);
  }
  void Leave(RasterImage&) override { ring_.Release(); }

 private:
  struct Tap {
    int ky, kx, weight;
  };
  int k_;
  std::vector<int> weights_;
  int divisor_, offset_;
  std::vector<Tap> taps_;  // the weights not zero
  std::vector<const std::uint8_t*> src_;
  std::vector<int> weight_;
  const RasterImage* source_ = nullptr;
  bool floatDivide_ = false, narrow_ = false, failed_ = false;
  std::uint16_t magic_ = 0;
  int shift_ = 0;
  WindowRing ring_;
};

// ---------------------------------------------------------------- mean

class MeanProcess : public PixelProcess {
 public:
  explicit MeanProcess(int n) : n_(std::max(n, 2)) {}
  ProcessKind Kind() const override { return ProcessKind::kWholeImage; }
  // A 24-bit picture's working form is opaque: the plain average either way.
  bool SameBytesAtAnyDepth() const override { return true; }
  bool WritesNewPicture() const override { return true; }
  void WholeImageFrom(const RasterImage& source, RasterImage& target, ProgressSink* progress) override {
    if (source.BytesPerPixel() != 3) {  // alpha may weight the window: filter a copy
      target = source;
      WholeImage(target, progress);
    } else if (target.CreateSameShape(source)) {
      Opaque(source, target, ImageBands(source.Height()), progress);
    }
  }
  void WholeImage(RasterImage& image, ProgressSink* progress) override {
    if (image.Empty()) return;
    const int h = image.Height();
    std::atomic<bool> opaque{true};
    if (image.BytesPerPixel() == 4)
      ForEachBand(h, ImageBands(h), [&](int, int y0, int y1) {
        for (int y = y0; y < y1 && opaque.load(std::memory_order_relaxed); ++y) {
          const std::uint8_t* p = image.Row(y);
          for (int x = 0; x < image.Width(); ++x)
            if (p[4 * x + 3] != 255) {
              opaque.store(false, std::memory_order_relaxed);
              break;
            }
        }
      });
    if (opaque.load()) {
      // In place, a band would read rows the band above has written: bands
      // read a copy instead.
      if (ImageBands(h) > 1) {
        const RasterImage copy = image;
        if (!copy.Empty()) {
          Opaque(copy, image, ImageBands(h), progress);
          return;
        }
      }
      Opaque(image, image, 1, progress);
    } else if (ExpandEdges(image, n_ / 2, n_ / 2, n_ / 2, n_ / 2, backup_)) {
      Weighted(image, progress);
    }
  }
  void Leave(RasterImage&) override { backup_.Release(); }

 private:
  // Every weight 255: the plain window average, truncated. Column sums run
  // down each band over a ring of the window's rows (plus the one leaving);
  // the window sum runs along the row.
  // With one band, the rows are read from source before target's row of the
  // same number is written, so both may be the same picture.
  void Opaque(const RasterImage& image, RasterImage& target, int bands, ProgressSink* progress) {
    const int h = image.Height();
    BandProgress combined(progress, h);
    ForEachBand(h, bands, [&](int, int y0, int y1) { OpaqueRows(image, target, y0, y1, combined); });
  }

  void OpaqueRows(const RasterImage& image, RasterImage& target, int y0, int y1, BandProgress& progress) {
    const int n = n_, w = image.Width(), h = image.Height(), bpp = image.BytesPerPixel();
    const int top = n / 2;
    EdgeRing ring;
    if (!ring.Start(image, top, n - 1 - top, top, n + 1)) return;
    const int lanes = (w + n - 1) * bpp;
    std::vector<std::uint32_t> col(lanes, 0);
    for (int j = y0 - top; j < y0 + n - top; ++j) {
      ring.Load(image, j);
      const std::uint8_t* s = ring.Row(j);
      for (int i = 0; i < lanes; ++i) col[i] += s[i];
    }
    const std::uint32_t area = static_cast<std::uint32_t>(n * n);
    const WindowDivisor divisor(area);  // exact for every size a dialog offers
    std::vector<std::uint32_t> pre(static_cast<std::size_t>(lanes) + bpp, 0);
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* d = target.Row(y);
      // Window sums as differences of running sums along the row (modulo
      // 2^32, exact since a window sum is far smaller); every lane at once,
      // alpha included: an opaque window averages to 255.
      HWY_DYNAMIC_DISPATCH(RunningSums)(col.data(), pre.data(), lanes, bpp);
      if (divisor.exact)  // then magic is below 2^32: n is at least 2
        HWY_DYNAMIC_DISPATCH(WindowMeans)(pre.data(), n * bpp, d, w * bpp, static_cast<std::uint32_t>(divisor.magic));
      else
        for (int i = 0; i < w * bpp; ++i) d[i] = static_cast<std::uint8_t>((pre[i + n * bpp] - pre[i]) / area);
      if (y + 1 < y1) {
        ring.Load(image, y + n - top);  // still unchanged: below row y
        const std::uint8_t* add = ring.Row(y + n - top);
        const std::uint8_t* sub = ring.Row(y - top);
        HWY_DYNAMIC_DISPATCH(MoveColumnSums)
        (col.data(), add, sub, lanes, image.Row(std::min(y + n - top + 1, h - 1)), w * bpp);
      }
      progress.Add(1);
    }
  }

  // Alpha-weighted window sums of a 32-bit image, from the expanded backup
  // (bands read only that, so they may write the image at once).
  void Weighted(RasterImage& image, ProgressSink* progress) {
    const int h = image.Height();
    BandProgress combined(progress, h);
    ForEachBand(h, ImageBands(h), [&](int, int y0, int y1) { WeightedRows(image, y0, y1, combined); });
  }

  void WeightedRows(RasterImage& image, int y0, int y1, BandProgress& progress) {
    const int n = n_, w = image.Width();
    const int bw = backup_.Width();
    // Per backup column: sum of weights and of channel × weight over the window rows.
    std::vector<std::int64_t> col(static_cast<std::size_t>(bw) * 4, 0);
    auto addRow = [&](int r, int sign) {
      const std::uint8_t* s = backup_.Row(r);
      for (int x = 0; x < bw; ++x) {
        const int a = s[4 * x + 3];
        col[4 * x + 3] += sign * a;
        for (int c = 0; c < 3; ++c) col[4 * x + c] += sign * s[4 * x + c] * a;
      }
    };
    for (int r = y0; r < y0 + n; ++r) addRow(r, 1);
    const std::int64_t area = static_cast<std::int64_t>(n) * n;
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* d = image.Row(y);
      std::int64_t acc[4] = {0, 0, 0, 0};
      for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c) acc[c] += col[4 * x + c];
      for (int x = 0; x < w; ++x, d += 4) {
        const std::int64_t wsum = acc[3];
        for (int c = 0; c < 3; ++c) d[c] = wsum == 0 ? 0 : static_cast<std::uint8_t>(acc[c] / wsum);
        d[3] = static_cast<std::uint8_t>(wsum / area);
        if (x + 1 < w)
          for (int c = 0; c < 4; ++c) acc[c] += col[4 * (x + n) + c] - col[4 * x + c];
      }
      if (y + 1 < y1) {
        addRow(y + n, 1);
        addRow(y, -1);
      }
      progress.Add(1);
    }
  }

  int n_;
  RasterImage backup_;
};

// ---------------------------------------------------------------- median

// Per source row, once: its blue, green and red bytes and 16-bit grey keys,
// with the edge pixels repeated once on each side; the rows' median then
// comes from the three of them.
class MedianProcess : public PixelProcess {
 public:
  ProcessKind Kind() const override { return ProcessKind::kPerPixel; }
  bool SameBytesAtAnyDepth() const override { return true; }
  bool WritesNewPicture() const override { return true; }  // rows come from the picture Enter saw
  void Enter(RasterImage& image) override {
    source_ = &image;
    w_ = image.Width(), h_ = image.Height(), bpp_ = image.BytesPerPixel();
    if (w_ < 1 || h_ < 1) {
      failed_ = true;
      return;
    }
    // Room for whole vectors past the last padded column.
    stride_ = static_cast<std::size_t>(w_) + 2 + kMedianPadding;
    planes_.assign(9 * stride_, 0);
    grey_.assign(3 * stride_, 0);
    words_.assign(3 * stride_, 0);
    next_ = INT_MIN;
  }
  // Each band its own three rows.
  std::unique_ptr<PixelProcess> ForBand() const override { return std::make_unique<MedianProcess>(*this); }
  void StepRow(RasterImage&, int y, std::uint8_t* row) override {
    if (failed_) return;
    if (y != next_) {  // a band's first row
      Load(*source_, y - 1);
      Load(*source_, y);
    }
    Load(*source_, y + 1);  // row y + 1 is still unchanged
    next_ = y + 1;
    MedianRows rows{};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) rows.plane[r][c] = Plane(y - 1 + r, c);
      rows.key[r] = Grey(y - 1 + r);
      rows.word[r] = Word(y - 1 + r);
    }
    HWY_DYNAMIC_DISPATCH(MedianRow)(rows, row, w_, bpp_);
  }
  void Leave(RasterImage&) override {
    std::vector<std::uint8_t>().swap(planes_);
    std::vector<std::uint16_t>().swap(grey_);
    std::vector<std::uint32_t>().swap(words_);
  }

 private:
  std::size_t Slot(int j) const { return static_cast<std::size_t>((j + 3) % 3); }
  std::uint8_t* Plane(int j, int c) { return planes_.data() + (Slot(j) * 3 + c) * stride_; }
  std::uint16_t* Grey(int j) { return grey_.data() + Slot(j) * stride_; }
  std::uint32_t* Word(int j) { return words_.data() + Slot(j) * stride_; }
  void Load(const RasterImage& image, int j) {
    const std::uint8_t* p = image.Row(std::clamp(j, 0, h_ - 1));
    std::uint8_t* b = Plane(j, 0);
    std::uint8_t* g = Plane(j, 1);
    std::uint8_t* r = Plane(j, 2);
    std::uint16_t* key = Grey(j);
    std::uint32_t* word = Word(j);
    HWY_DYNAMIC_DISPATCH(MedianSplitRow)(p, bpp_, w_, b, g, r, key, word, image.Row(std::clamp(j + 1, 0, h_ - 1)));
    for (std::uint8_t* plane : {b, g, r}) plane[0] = plane[1], plane[w_ + 1] = plane[w_];
    key[0] = key[1], key[w_ + 1] = key[w_];
    word[0] = word[1], word[w_ + 1] = word[w_];
  }

  const RasterImage* source_ = nullptr;
  bool failed_ = false;
  int w_ = 0, h_ = 0, bpp_ = 3, next_ = INT_MIN;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> planes_;
  std::vector<std::uint16_t> grey_;
  std::vector<std::uint32_t> words_;
};

}  // namespace

std::unique_ptr<PixelProcess> MakeConvolution(int k, std::vector<int> weights, int divisor, int offset) {
  return std::make_unique<ConvolutionProcess>(k, std::move(weights), divisor, offset);
}
std::unique_ptr<PixelProcess> MakeLowPass() { return MakeConvolution(3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0); }
std::unique_ptr<PixelProcess> MakeAntiAlias() {
  return MakeConvolution(5, {0, 1, 2, 1, 0, 1, 3, 4, 3, 1, 2, 4, 8, 4, 2, 1, 3, 4, 3, 1, 0, 1, 2, 1, 0}, 52, 0);
}
std::unique_ptr<PixelProcess> MakeSharpen(int s) {
  return MakeConvolution(3, {-1, -1, -1, -1, s + 8, -1, -1, -1, -1}, s, 0);
}
std::unique_ptr<PixelProcess> MakeSharpenLow() { return MakeSharpen(14); }
std::unique_ptr<PixelProcess> MakeSharpenMedium() { return MakeSharpen(8); }
std::unique_ptr<PixelProcess> MakeSharpenHigh() { return MakeSharpen(4); }
std::unique_ptr<PixelProcess> MakeMean(int n) { return std::make_unique<MeanProcess>(n); }
std::unique_ptr<PixelProcess> MakeGreyMedian() { return std::make_unique<MedianProcess>(); }
#endif  // HWY_ONCE
