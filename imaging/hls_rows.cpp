// Compiled once per CPU target (Highway's foreach_target); the rows go
// through the build the dispatch picks.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/hls_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "imaging/colour_space.h"

HWY_BEFORE_NAMESPACE();
namespace ocularis::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Pixels per block: a multiple of every target's lane count.
constexpr int kBlock = 128;

// A run of up to kBlock pixels, one array per value. The byte / 255.0
// quotients come from a table when the pixels are unpacked: a division
// per channel is the dearest step of the lanes, and the table holds the
// same quotients.
struct Block {
  alignas(64) std::int32_t b[kBlock], g[kBlock], r[kBlock];
  alignas(64) double fb[kBlock], fg[kBlock], fr[kBlock];
  alignas(64) double light[kBlock];  // the lightness to keep, when asked
  alignas(64) std::int32_t outB[kBlock], outG[kBlock], outR[kBlock];
};

// v / 255.0 for every byte v.
const double* Over255() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = v / 255.0;
    return t;
  }();
  return table.data();
}

using D = hn::ScalableTag<double>;
using DI = hn::Rebind<std::int32_t, D>;
using V = hn::Vec<D>;
using VI = hn::Vec<DI>;

// colour_detail::HlsChannel, lane by lane (both sides of every choice are
// computed and one is selected, so the lanes do its operations in its order).
HWY_INLINE V Channel(D d, V m1, V m2, V t) {
  const V six = hn::Set(d, 6.0), zero = hn::Zero(d);
  t = hn::IfThenElse(hn::Lt(t, zero), hn::Add(t, six), hn::IfThenElse(hn::Gt(t, six), hn::Sub(t, six), t));
  const V diff = hn::Sub(m2, m1);
  const V rising = hn::Add(m1, hn::Mul(t, diff));
  const V falling = hn::Add(m1, hn::Mul(diff, hn::Sub(hn::Set(d, 4.0), t)));
  return hn::IfThenElse(
      hn::Lt(t, hn::Set(d, 1.0)), rising,
      hn::IfThenElse(hn::Lt(t, hn::Set(d, 3.0)), m2, hn::IfThenElse(hn::Lt(t, hn::Set(d, 4.0)), falling, m1)));
}

// UnitToByte, lane by lane: truncated toward zero, then clamped.
HWY_INLINE VI ToByte(D d, DI di, V value) {
  const VI v = hn::DemoteTo(di, hn::Mul(hn::Set(d, 255.0), value));
  return hn::Min(hn::Max(v, hn::Zero(di)), hn::Set(di, 255));
}

// The lanes [0, n rounded up to the lane count) of k: BgrToHls, the
// lightness replaced when keepLight, hue and saturation changed, HlsToBgr.
void RoundTrip(Block& k, int n, int hue, int saturation, bool keepLight) {
  const D d;
  const DI di;
  const V zero = hn::Zero(d), one = hn::Set(d, 1.0), two = hn::Set(d, 2.0), half = hn::Set(d, 0.5);
  const V c255 = hn::Set(d, 255.0), c100 = hn::Set(d, 100.0), c6 = hn::Set(d, 6.0);
  const V hueV = hn::Set(d, static_cast<double>(hue));
  const V hueAbove = hn::Set(d, static_cast<double>(hue - 100));
  const V saturationV = hn::Set(d, static_cast<double>(saturation));
  for (int i = 0; i < n; i += static_cast<int>(hn::Lanes(d))) {
    const V b = hn::PromoteTo(d, hn::Load(di, k.b + i)), g = hn::PromoteTo(d, hn::Load(di, k.g + i)),
            r = hn::PromoteTo(d, hn::Load(di, k.r + i));
    const V fb = hn::Load(d, k.fb + i), fg = hn::Load(d, k.fg + i), fr = hn::Load(d, k.fr + i);
    const V mx = hn::Max(b, hn::Max(g, r)), mn = hn::Min(b, hn::Min(g, r));
    // The quotients are monotonic in the byte: the largest quotient is the
    // largest byte's.
    const V fmx = hn::Max(fb, hn::Max(fg, fr)), fmn = hn::Min(fb, hn::Min(fg, fr));
    const auto grey = hn::Eq(mx, mn);
    V l = hn::Div(hn::Mul(hn::Add(mx, mn), half), c255);
    // Grey lanes divide by 1, not 0; their hue and saturation are replaced.
    const V d1 = hn::IfThenElse(grey, one, hn::Sub(fmx, fmn));
    const auto dark = hn::Lt(l, half);
    V s = hn::Div(d1, hn::IfThenElse(dark, hn::Add(fmx, fmn), hn::Sub(hn::Sub(two, fmx), fmn)));
    const auto isR = hn::Eq(mx, r), isG = hn::Eq(mx, g);
    const V num = hn::IfThenElse(isR, hn::Sub(fg, fb), hn::IfThenElse(isG, hn::Sub(fb, fr), hn::Sub(fr, fg)));
    V h = hn::Div(num, d1);
    h = hn::IfThenElse(isR, h, hn::Add(h, hn::IfThenElse(isG, two, hn::Set(d, 4.0))));
    h = hn::Div(h, c6);
    h = hn::IfThenElse(hn::Lt(h, zero), hn::Add(h, one), h);
    h = hn::IfThenElse(grey, zero, h);
    s = hn::IfThenElse(grey, zero, s);
    if (keepLight) l = hn::Load(d, k.light + i);
    if (hue < 100)
      h = hn::Div(hn::Mul(h, hueV), c100);
    else if (hue > 100)
      h = hn::Add(h, hn::Div(hn::Mul(hueAbove, hn::Sub(one, h)), c100));
    if (saturation != 100) s = hn::Div(hn::Mul(s, saturationV), c100);

    const V m2 = hn::IfThenElse(hn::Lt(l, half), hn::Mul(l, hn::Add(one, s)), hn::Sub(hn::Add(l, s), hn::Mul(l, s)));
    const V m1 = hn::Sub(hn::Mul(two, l), m2);
    const V h6 = hn::Mul(c6, h);
    // Without saturation every channel is the lightness.
    const auto flat = hn::Lt(s, hn::Set(d, kHueEpsilon));
    const auto out = [&](V t) { return ToByte(d, di, hn::IfThenElse(flat, l, Channel(d, m1, m2, t))); };
    hn::Store(out(hn::Sub(h6, two)), di, k.outB + i);
    hn::Store(out(h6), di, k.outG + i);
    hn::Store(out(hn::Add(h6, two)), di, k.outR + i);
  }
}

template <typename Load>
void RoundTripRow(std::uint8_t* row, int width, int bpp, int hue, int saturation, bool keepLight, Load load) {
  // Lanes past the last pixel of a short block compute on zeros.
  Block k{};
  for (int x0 = 0; x0 < width; x0 += kBlock) {
    const int n = std::min(kBlock, width - x0);
    std::uint8_t* p = row + static_cast<std::size_t>(x0) * bpp;
    for (int i = 0; i < n; ++i) load(k, i, p + static_cast<std::ptrdiff_t>(i) * bpp);
    RoundTrip(k, n, hue, saturation, keepLight);
    for (int i = 0; i < n; ++i) {
      std::uint8_t* q = p + static_cast<std::ptrdiff_t>(i) * bpp;
      q[0] = static_cast<std::uint8_t>(k.outB[i]);
      q[1] = static_cast<std::uint8_t>(k.outG[i]);
      q[2] = static_cast<std::uint8_t>(k.outR[i]);
    }
  }
}

// Without vector registers the lanes are emulated and compute both sides of
// every choice; the per-pixel rules, which branch, are twice as fast there.
constexpr bool kPlain = HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR;

void ChangeHueSaturation(std::uint8_t* row, int width, int bpp, int hue, int saturation) {
  if constexpr (kPlain) {
    for (int x = 0; x < width; ++x, row += bpp) {
      Hls h = BgrToHls(row[0], row[1], row[2]);
      if (hue != 100) h.h = hue < 100 ? h.h * hue / 100 : h.h + (hue - 100) * (1 - h.h) / 100;
      if (saturation != 100) h.s = h.s * saturation / 100;
      HlsToBgr(h, row);
    }
    return;
  }
  const double* over = Over255();
  RoundTripRow(row, width, bpp, hue, saturation, false, [over](Block& k, int i, const std::uint8_t* p) {
    k.b[i] = p[0], k.g[i] = p[1], k.r[i] = p[2];
    k.fb[i] = over[p[0]], k.fg[i] = over[p[1]], k.fr[i] = over[p[2]];
  });
}

void BalanceKeepingLightness(std::uint8_t* row, int width, int bpp, const std::uint8_t* blue, const std::uint8_t* green,
                             const std::uint8_t* red) {
  if constexpr (kPlain) {
    for (int x = 0; x < width; ++x, row += bpp) {
      Hls h = BgrToHls(blue[row[0]], green[row[1]], red[row[2]]);
      h.l = ((std::max({row[0], row[1], row[2]}) + std::min({row[0], row[1], row[2]})) / 2) / 255.0;
      HlsToBgr(h, row);
    }
    return;
  }
  const double* over = Over255();
  RoundTripRow(row, width, bpp, 100, 100, true, [&](Block& k, int i, const std::uint8_t* p) {
    const int b = blue[p[0]], g = green[p[1]], r = red[p[2]];
    k.b[i] = b, k.g[i] = g, k.r[i] = r;
    k.fb[i] = over[b], k.fg[i] = over[g], k.fr[i] = over[r];
    k.light[i] = over[(std::max({p[0], p[1], p[2]}) + std::min({p[0], p[1], p[2]})) / 2];
  });
}

}  // namespace ocularis::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "imaging/hls_rows.h"

namespace ocularis {
HWY_EXPORT(ChangeHueSaturation);
HWY_EXPORT(BalanceKeepingLightness);
}  // namespace ocularis

void ChangeHueSaturationRow(std::uint8_t* row, int width, int bytesPerPixel, int hue, int saturation) {
  using namespace ocularis;  // the dispatch table's name is unqualified
  HWY_DYNAMIC_DISPATCH(ChangeHueSaturation)(row, width, bytesPerPixel, hue, saturation);
}

void BalanceKeepingLightnessRow(std::uint8_t* row, int width, int bytesPerPixel,
                                const std::array<std::uint8_t, 256>& blue, const std::array<std::uint8_t, 256>& green,
                                const std::array<std::uint8_t, 256>& red) {
  using namespace ocularis;
  HWY_DYNAMIC_DISPATCH(BalanceKeepingLightness)(row, width, bytesPerPixel, blue.data(), green.data(), red.data());
}
#endif  // HWY_ONCE
