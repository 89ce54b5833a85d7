#include "imaging/hls_rows.h"

#include <algorithm>
#include <cstring>

#include "imaging/colour_space.h"
#include "imaging/vector_clones.h"

// The helpers pass vectors by value; they are always inlined, so no call
// ever passes one and the warning about that calling convention is moot.
#pragma GCC diagnostic ignored "-Wpsabi"
#define OCULARIS_LANES inline __attribute__((always_inline))

namespace {

// Eight lanes; the compiler splits them into what the CPU has.
using D8 = double __attribute__((vector_size(64)));
using L8 = std::int64_t __attribute__((vector_size(64)));
using I8 = std::int32_t __attribute__((vector_size(32)));

constexpr int kBlock = 64;

// A run of up to kBlock pixels, one array per channel.
struct Block {
  alignas(32) std::int32_t b[kBlock] = {}, g[kBlock] = {}, r[kBlock] = {};
  alignas(32) std::int32_t light[kBlock] = {};  // the lightness to keep, × 255, when asked
  alignas(32) std::int32_t outB[kBlock] = {}, outG[kBlock] = {}, outR[kBlock] = {};
};

OCULARIS_LANES D8 ToDouble(I8 v) { return __builtin_convertvector(v, D8); }
OCULARIS_LANES L8 Wide(I8 mask) { return __builtin_convertvector(mask, L8); }
OCULARIS_LANES I8 Max(I8 a, I8 b) { return a > b ? a : b; }
OCULARIS_LANES I8 Min(I8 a, I8 b) { return a < b ? a : b; }

// colour_detail::HlsChannel, lane by lane.
OCULARIS_LANES D8 Channel(D8 m1, D8 m2, D8 t) {
  t = t < 0 ? t + 6.0 : (t > 6 ? t - 6.0 : t);
  return t < 1 ? m1 + t * (m2 - m1) : (t < 3 ? m2 : (t < 4 ? m1 + (m2 - m1) * (4.0 - t) : m1));
}

// UnitToByte, lane by lane.
OCULARIS_LANES I8 ToByte(D8 value) {
  const I8 v = __builtin_convertvector(255.0 * value, I8);
  const I8 zero = {}, top = zero + 255;
  return Min(Max(v, zero), top);
}

// The lanes [0, n rounded up to 8) of k: BgrToHls, the lightness replaced
// when keepLight, hue and saturation changed, HlsToBgr.
OCULARIS_VECTOR_CLONES void RoundTrip(Block& k, int n, int hue, int saturation, bool keepLight) {
  for (int i = 0; i < n; i += 8) {
    I8 b, g, r;
    std::memcpy(&b, k.b + i, sizeof b);
    std::memcpy(&g, k.g + i, sizeof g);
    std::memcpy(&r, k.r + i, sizeof r);
    const I8 mx = Max(b, Max(g, r)), mn = Min(b, Min(g, r));
    D8 l = ToDouble(mx + mn) * 0.5 / 255;
    const D8 fmx = ToDouble(mx) / 255.0, fmn = ToDouble(mn) / 255.0;
    const D8 d = fmx - fmn;
    D8 s = l < 0.5 ? d / (fmx + fmn) : d / (2 - fmx - fmn);
    const D8 fb = ToDouble(b) / 255.0, fg = ToDouble(g) / 255.0, fr = ToDouble(r) / 255.0;
    D8 h = Wide(mx == r) ? (fg - fb) / d : (Wide(mx == g) ? (fb - fr) / d + 2 : (fr - fg) / d + 4);
    h = h / 6;
    h = h < 0 ? h + 1 : h;
    const L8 grey = Wide(mx == mn);
    const D8 zero = {};
    h = grey ? zero : h;
    s = grey ? zero : s;
    if (keepLight) {
      I8 light;
      std::memcpy(&light, k.light + i, sizeof light);
      l = ToDouble(light) / 255.0;
    }
    if (hue != 100) h = hue < 100 ? h * hue / 100 : h + (hue - 100) * (1 - h) / 100;
    if (saturation != 100) s = s * saturation / 100;

    const D8 m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const D8 m1 = 2 * l - m2;
    const D8 h6 = 6 * h;
    const I8 flat = __builtin_convertvector(s < kHueEpsilon, I8);
    const I8 level = ToByte(l);
    const I8 ob = flat ? level : ToByte(Channel(m1, m2, h6 - 2));
    const I8 og = flat ? level : ToByte(Channel(m1, m2, h6));
    const I8 orr = flat ? level : ToByte(Channel(m1, m2, h6 + 2));
    std::memcpy(k.outB + i, &ob, sizeof ob);
    std::memcpy(k.outG + i, &og, sizeof og);
    std::memcpy(k.outR + i, &orr, sizeof orr);
  }
}

template <typename Load>
void RoundTripRow(std::uint8_t* row, int width, int bpp, int hue, int saturation, bool keepLight, Load load) {
  Block k;
  for (int x0 = 0; x0 < width; x0 += kBlock) {
    const int n = std::min(kBlock, width - x0);
    std::uint8_t* p = row + static_cast<std::size_t>(x0) * bpp;
    for (int i = 0; i < n; ++i) load(k, i, p + i * bpp);
    RoundTrip(k, n, hue, saturation, keepLight);
    for (int i = 0; i < n; ++i) {
      std::uint8_t* q = p + i * bpp;
      q[0] = static_cast<std::uint8_t>(k.outB[i]);
      q[1] = static_cast<std::uint8_t>(k.outG[i]);
      q[2] = static_cast<std::uint8_t>(k.outR[i]);
    }
  }
}

}  // namespace

void ChangeHueSaturationRow(std::uint8_t* row, int width, int bytesPerPixel, int hue, int saturation) {
  RoundTripRow(row, width, bytesPerPixel, hue, saturation, false,
               [](Block& k, int i, const std::uint8_t* p) { k.b[i] = p[0], k.g[i] = p[1], k.r[i] = p[2]; });
}

void BalanceKeepingLightnessRow(std::uint8_t* row, int width, int bytesPerPixel,
                                const std::array<std::uint8_t, 256>& blue, const std::array<std::uint8_t, 256>& green,
                                const std::array<std::uint8_t, 256>& red) {
  RoundTripRow(row, width, bytesPerPixel, 100, 100, true, [&](Block& k, int i, const std::uint8_t* p) {
    k.b[i] = blue[p[0]], k.g[i] = green[p[1]], k.r[i] = red[p[2]];
    k.light[i] = (std::max({p[0], p[1], p[2]}) + std::min({p[0], p[1], p[2]})) / 2;
  });
}
