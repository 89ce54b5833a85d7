#pragma once
// HLS and HSV conversions of the colour operations, in double precision with
// a fixed order of operations (results are compared byte for byte). The HLS
// pair is the plain form of the row kernels in hls_rows.h, which the tests
// check against it.

#include <algorithm>
#include <cstdint>

struct Hls {
  double h, l, s;
};
struct Hsv {
  double h, s, v;
};

inline constexpr double kHueEpsilon = 1.1920929e-7;

inline std::uint8_t UnitToByte(double value) {
  const int v = static_cast<int>(255.0 * value);
  return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

inline Hls BgrToHls(int b, int g, int r) {
  const int mx = std::max({b, g, r}), mn = std::min({b, g, r});
  Hls out{0.0, (mx + mn) * 0.5 / 255, 0.0};
  if (mx == mn) return out;
  const double fmx = mx / 255.0, fmn = mn / 255.0;
  const double d = fmx - fmn;
  out.s = out.l < 0.5 ? d / (fmx + fmn) : d / (2 - fmx - fmn);
  double h;
  if (mx == r)
    h = (g / 255.0 - b / 255.0) / d;
  else if (mx == g)
    h = (b / 255.0 - r / 255.0) / d + 2;
  else
    h = (r / 255.0 - g / 255.0) / d + 4;
  h = h / 6;
  if (h < 0) h += 1;
  out.h = h;
  return out;
}

namespace colour_detail {
inline double HlsChannel(double m1, double m2, double t) {
  if (t < 0)
    t += 6;
  else if (t > 6)
    t -= 6;
  if (t < 1) return m1 + t * (m2 - m1);
  if (t < 3) return m2;
  if (t < 4) return m1 + (m2 - m1) * (4 - t);
  return m1;
}
}  // namespace colour_detail

// Writes blue, green, red.
inline void HlsToBgr(const Hls& c, std::uint8_t* bgr) {
  if (c.s < kHueEpsilon) {
    bgr[0] = bgr[1] = bgr[2] = UnitToByte(c.l);
    return;
  }
  const double m2 = c.l < 0.5 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
  const double m1 = 2 * c.l - m2;
  const double h6 = 6 * c.h;
  bgr[0] = UnitToByte(colour_detail::HlsChannel(m1, m2, h6 - 2));
  bgr[1] = UnitToByte(colour_detail::HlsChannel(m1, m2, h6));
  bgr[2] = UnitToByte(colour_detail::HlsChannel(m1, m2, h6 + 2));
}

// From the bytes in the red, green and blue places.
inline Hsv RgbToHsv(int r, int g, int b) {
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  Hsv out{0.0, 0.0, mx / 255.0};
  if (mx == mn) return out;
  out.s = static_cast<double>(mx - mn) / mx;
  const double d = (mx - mn) / 255.0;
  double h;
  if (mx == r)
    h = (g - b) / 255.0 / d;
  else if (mx == g)
    h = (b - r) / 255.0 / d + 2;
  else
    h = (r - g) / 255.0 / d + 4;
  h = h / 6;
  if (h < 0)
    h += 1;
  else if (h > 1)
    h -= 1;
  out.h = h;
  return out;
}

// Writes the bytes of the red, green and blue places.
inline void HsvToRgb(const Hsv& c, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
  if (c.s < kHueEpsilon) {
    r = g = b = UnitToByte(c.v);
    return;
  }
  const double h = c.h == 1 ? 0.0 : 6 * c.h;
  const int i = static_cast<int>(h);
  const double f = h - i;
  const double v = c.v, p = v * (1 - c.s), q = v * (1 - f * c.s), t = v * (1 - (1 - f) * c.s);
  double rr, gg, bb;
  switch (i) {
    case 0:
      rr = v, gg = t, bb = p;
      break;
    case 1:
      rr = q, gg = v, bb = p;
      break;
    case 2:
      rr = p, gg = v, bb = t;
      break;
    case 3:
      rr = p, gg = q, bb = v;
      break;
    case 4:
      rr = t, gg = p, bb = v;
      break;
    default:
      rr = v, gg = p, bb = q;
      break;
  }
  r = UnitToByte(rr), g = UnitToByte(gg), b = UnitToByte(bb);
}
