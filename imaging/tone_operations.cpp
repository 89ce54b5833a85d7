// Compiled once per CPU target (Highway's foreach_target) for the channel
// range kernel; the operations themselves are plain code, compiled once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/tone_operations.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "imaging/raster_image.h"

HWY_BEFORE_NAMESPACE();
namespace ocularis::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Lowest and highest value of blue, green and red in rows y0 … y1 − 1 of an
// image of N bytes per pixel. Runs of N vectors go through byte-wise min and
// max, so lane j of accumulator v always holds channel (v × lanes + j) mod N;
// the lanes are folded per channel at the end.
template <int N>
void ChannelRangeOf(const RasterImage& image, int y0, int y1, int mn[3], int mx[3]) {
  const hn::ScalableTag<std::uint8_t> d;
  const std::size_t lanes = hn::Lanes(d), step = N * lanes;
  auto lo0 = hn::Set(d, 255), lo1 = lo0, lo2 = lo0, lo3 = lo0;
  auto hi0 = hn::Zero(d), hi1 = hi0, hi2 = hi0, hi3 = hi0;
  const std::size_t bytes = static_cast<std::size_t>(image.Width()) * N;
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* p = image.Row(y);
    std::size_t i = 0;
    for (; i + step <= bytes; i += step) {
      const auto v0 = hn::LoadU(d, p + i), v1 = hn::LoadU(d, p + i + lanes), v2 = hn::LoadU(d, p + i + 2 * lanes);
      lo0 = hn::Min(lo0, v0), hi0 = hn::Max(hi0, v0);
      lo1 = hn::Min(lo1, v1), hi1 = hn::Max(hi1, v1);
      lo2 = hn::Min(lo2, v2), hi2 = hn::Max(hi2, v2);
      if constexpr (N == 4) {
        const auto v3 = hn::LoadU(d, p + i + 3 * lanes);
        lo3 = hn::Min(lo3, v3), hi3 = hn::Max(hi3, v3);
      }
    }
    for (; i < bytes; i += N)
      for (int c = 0; c < 3; ++c) mn[c] = std::min<int>(mn[c], p[i + c]), mx[c] = std::max<int>(mx[c], p[i + c]);
  }
  HWY_ALIGN std::uint8_t lo[4 * HWY_MAX_BYTES], hi[4 * HWY_MAX_BYTES];
  hn::Store(lo0, d, lo), hn::Store(lo1, d, lo + lanes), hn::Store(lo2, d, lo + 2 * lanes);
  hn::Store(hi0, d, hi), hn::Store(hi1, d, hi + lanes), hn::Store(hi2, d, hi + 2 * lanes);
  if constexpr (N == 4) hn::Store(lo3, d, lo + 3 * lanes), hn::Store(hi3, d, hi + 3 * lanes);
  for (std::size_t j = 0; j < step; ++j) {
    const std::size_t c = j % N;
    if (c < 3) mn[c] = std::min<int>(mn[c], lo[j]), mx[c] = std::max<int>(mx[c], hi[j]);
  }
}

void ChannelRange3(const RasterImage& image, int y0, int y1, int* mn, int* mx) {
  ChannelRangeOf<3>(image, y0, y1, mn, mx);
}
void ChannelRange4(const RasterImage& image, int y0, int y1, int* mn, int* mx) {
  ChannelRangeOf<4>(image, y0, y1, mn, mx);
}

}  // namespace ocularis::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/clamp_byte.h"
#include "imaging/colour_space.h"
#include "imaging/hls_rows.h"
#include "imaging/image_threads.h"
#include "imaging/lookup_rows.h"
#include "imaging/tone_operations.h"

namespace ocularis {
HWY_EXPORT(ChannelRange3);
HWY_EXPORT(ChannelRange4);
}  // namespace ocularis

int NearestInt(double v) { return static_cast<int>(std::round(v)); }

namespace {

using namespace ocularis;  // the dispatch tables' names are unqualified

using Table = std::array<std::uint8_t, 256>;

// Per-pixel operation on 24- or 32-bit pixels whose steps read and write
// each pixel's blue, green and red only.
class ChannelProcess : public PixelProcess {
 public:
  ProcessKind Kind() const override { return ProcessKind::kPerPixel; }
  bool RowLocal() const override { return true; }
  // The 24-bit picture gives the same bytes: the command skips the 32-bit form.
  bool SameBytesAtAnyDepth() const override { return true; }
};

// The same with Derived::Pixel(pixel) as the step.
template <typename Derived>
class PerPixel : public ChannelProcess {
 public:
  void StepRow(RasterImage& image, int, std::uint8_t* row) override {
    const int w = image.Width();
    auto& self = static_cast<Derived&>(*this);
    if (image.BytesPerPixel() == 4)
      for (int x = 0; x < w; ++x, row += 4) self.Pixel(row);
    else
      for (int x = 0; x < w; ++x, row += 3) self.Pixel(row);
  }
};

// Lookup tables per channel (blue, green, red) and a channel mask.
class LookupProcess : public ChannelProcess {
 public:
  explicit LookupProcess(int mask) : mask_(mask & 7) {
    for (int i = 0; i < 256; ++i) blue_[i] = green_[i] = red_[i] = static_cast<std::uint8_t>(i);
  }

  void StepRow(RasterImage& image, int, std::uint8_t* row) override {
    LookUpRow(row, image.Width(), image.BytesPerPixel(), blue_, green_, red_);
  }
  // The table of every channel in the mask; the others stay identity.
  void SetTable(const Table& t) {
    if (mask_ & kChannelBlue) blue_ = t;
    if (mask_ & kChannelGreen) green_ = t;
    if (mask_ & kChannelRed) red_ = t;
  }
  Table blue_, green_, red_;

 private:
  int mask_;
};

std::unique_ptr<PixelProcess> MakeLookup(int mask, const Table& t) {
  auto op = std::make_unique<LookupProcess>(mask);
  op->SetTable(t);
  return op;
}

Table LevelsTable(int low, int high) {
  Table t;
  for (int v = 0; v < 256; ++v) {
    const double x =
        high == low ? static_cast<double>(v - low) * 255 : static_cast<double>(v - low) / (high - low) * 255;
    t[v] = static_cast<std::uint8_t>(std::clamp(NearestInt(x), 0, 255));
  }
  return t;
}

class GreyProcess : public PerPixel<GreyProcess> {
 public:
  void Pixel(std::uint8_t* p) const {
    const std::uint8_t y = static_cast<std::uint8_t>((11 * p[0] + 59 * p[1] + 30 * p[2]) / 100);
    p[0] = p[1] = p[2] = y;
  }
};

class PseudoColourProcess : public PerPixel<PseudoColourProcess> {
 public:
  void Pixel(std::uint8_t* p) const {
    const int y = (11 * p[0] + 59 * p[1] + 30 * p[2]) / 100;
    p[0] = static_cast<std::uint8_t>(255 - y);
    p[1] = 0;
    p[2] = static_cast<std::uint8_t>(y);
  }
};

class AddRgbProcess : public PerPixel<AddRgbProcess> {
 public:
  AddRgbProcess(int dr, int dg, int db) : dr_(dr), dg_(dg), db_(db) {}
  void Pixel(std::uint8_t* p) const {
    p[2] = ClampByte(p[2] + dr_);
    p[1] = ClampByte(p[1] + dg_);
    p[0] = ClampByte(p[0] + db_);
  }

 private:
  int dr_, dg_, db_;
};

// HLS round trip with the hue and saturation scaled (ChangeHueSaturationRow).
class HueSaturationProcess : public ChannelProcess {
 public:
  HueSaturationProcess(int h, int s) : h_(std::max(h, 0)), s_(std::max(s, 0)) {}
  void StepRow(RasterImage& image, int, std::uint8_t* row) override {
    ChangeHueSaturationRow(row, image.Width(), image.BytesPerPixel(), h_, s_);
  }

 private:
  int h_, s_;
};

// Statistics over the pixels of rows y0 … y1 − 1 of a 24- or 32-bit image.
template <typename Fn>
void ForEachPixel(const RasterImage& image, int y0, int y1, Fn&& fn) {
  const int bpp = image.BytesPerPixel(), w = image.Width();
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* p = image.Row(y);
    for (int x = 0; x < w; ++x, p += bpp) fn(p);
  }
}

// Histograms of blue, green and red in rows y0 … y1 − 1; even and odd
// pixels count into separate bins so neighbouring increments of one value
// do not wait on each other.
template <int N>
void ChannelHistograms(const RasterImage& image, int y0, int y1, std::uint32_t* bins /* 3 × 256 */) {
  std::vector<std::uint32_t> odd(3 * 256, 0);
  const int w = image.Width();
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* p = image.Row(y);
    int x = 0;
    for (; x + 1 < w; x += 2, p += 2 * N) {
      ++bins[p[0]], ++bins[256 + p[1]], ++bins[512 + p[2]];
      ++odd[p[N]], ++odd[256 + p[N + 1]], ++odd[512 + p[N + 2]];
    }
    if (x < w) ++bins[p[0]], ++bins[256 + p[1]], ++bins[512 + p[2]];
  }
  for (int i = 0; i < 3 * 256; ++i) bins[i] += odd[i];
}

class AutoLevelsProcess : public LookupProcess {
 public:
  AutoLevelsProcess() : LookupProcess(kChannelAll) {}
  void Enter(RasterImage& image) override {
    // Counts per band, then added: the same totals in any order.
    const int bands = ImageBands(image.Height());
    std::vector<std::uint32_t> parts(static_cast<std::size_t>(bands) * 3 * 256, 0);
    ForEachBand(image.Height(), bands, [&](int band, int y0, int y1) {
      std::uint32_t* part = parts.data() + static_cast<std::size_t>(band) * 3 * 256;
      if (image.BytesPerPixel() == 4)
        ChannelHistograms<4>(image, y0, y1, part);
      else
        ChannelHistograms<3>(image, y0, y1, part);
    });
    std::vector<std::uint32_t> bins(3 * 256, 0);
    for (int band = 0; band < bands; ++band)
      for (int i = 0; i < 3 * 256; ++i) bins[i] += parts[static_cast<std::size_t>(band) * 3 * 256 + i];
    const double n = static_cast<double>(image.Width()) * image.Height();
    Table* tables[3] = {&blue_, &green_, &red_};
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t* bin = bins.data() + 256 * c;
      int low = 0, high = 255;
      if (n == 0) {
        low = high = 0;
      } else {
        double s = 0;
        for (int i = 1; i <= 255; ++i) {
          s += bin[i - 1];
          if (std::fabs((s + bin[i]) / n - 0.006) > std::fabs(s / n - 0.006)) {
            low = i;
            break;
          }
        }
        s = 0;
        for (int i = 254; i >= 0; --i) {
          s += bin[i + 1];
          if (std::fabs((s + bin[i]) / n - 0.006) > std::fabs(s / n - 0.006)) {
            high = i;
            break;
          }
        }
      }
      *tables[c] = LevelsTable(low, high);
    }
  }
};

class AutoContrastProcess : public LookupProcess {
 public:
  AutoContrastProcess() : LookupProcess(kChannelAll) {}
  void Enter(RasterImage& image) override {
    const int bands = ImageBands(image.Height());
    std::vector<std::array<int, 6>> parts(bands, {255, 255, 255, 0, 0, 0});
    ForEachBand(image.Height(), bands, [&](int band, int y0, int y1) {
      int* lowHigh = parts[band].data();
      if (image.BytesPerPixel() == 4)
        HWY_DYNAMIC_DISPATCH(ChannelRange4)(image, y0, y1, lowHigh, lowHigh + 3);
      else
        HWY_DYNAMIC_DISPATCH(ChannelRange3)(image, y0, y1, lowHigh, lowHigh + 3);
    });
    int mn[3] = {255, 255, 255}, mx[3] = {0, 0, 0};
    for (const auto& p : parts)
      for (int c = 0; c < 3; ++c) mn[c] = std::min(mn[c], p[c]), mx[c] = std::max(mx[c], p[3 + c]);
    Table* tables[3] = {&blue_, &green_, &red_};
    for (int c = 0; c < 3; ++c)
      for (int v = mn[c]; v <= mx[c]; ++v)
        (*tables[c])[v] = static_cast<std::uint8_t>(mx[c] == mn[c] ? v : 255 * (v - mn[c]) / (mx[c] - mn[c]));
  }
};

// Colourfulness stretch. The result of a pixel depends only on its three
// differences to its brightest channel, one of which is 0, so the per-pixel
// conversions are done once per possible difference pair into a table.
// Bands fill it at once: an entry is one word (filled flag and the three
// bytes), and two threads filling one entry store the same word.
class AutoColourProcess : public PerPixel<AutoColourProcess> {
 public:
  void Enter(RasterImage& image) override {
    const int bands = ImageBands(image.Height());
    std::vector<std::array<double, 2>> parts(bands, {1.0, 0.0});
    ForEachBand(image.Height(), bands, [&](int band, int y0, int y1) {
      double vmin = 1.0, vmax = 0.0;
      ForEachPixel(image, y0, y1, [&](const std::uint8_t* p) {
        const int mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
        const double v = (mx - mn) / 255.0;  // V of the differences
        vmin = std::min(vmin, v);
        vmax = std::max(vmax, v);
      });
      parts[band] = {vmin, vmax};
    });
    double vmin = 1.0, vmax = 0.0;
    for (const auto& p : parts) vmin = std::min(vmin, p[0]), vmax = std::max(vmax, p[1]);
    vmin_ = vmin;
    vmax_ = vmax;
    table_.reset(new std::atomic<std::uint32_t>[kEntries]());
  }
  void Leave(RasterImage&) override { table_.reset(); }
  // dc, dm, dy: differences of blue, green, red to the largest channel.
  void Differences(int dc, int dm, int dy, std::uint8_t& oc, std::uint8_t& om, std::uint8_t& oy) const {
    Hsv c = RgbToHsv(dy, dm, dc);
    if (vmin_ != vmax_) c.v = (c.v - vmin_) / (vmax_ - vmin_);
    HsvToRgb(c, oy, om, oc);
  }
  void Pixel(std::uint8_t* p) const {
    const int b = p[0], g = p[1], r = p[2];
    const int mx = std::max({b, g, r});
    const int k = 255 - mx;
    const int dc = mx - b, dm = mx - g, dy = mx - r;
    // The key leaves out the zero difference.
    std::size_t key;
    if (dc == 0)
      key = (static_cast<std::size_t>(dm) << 8) | dy;
    else if (dm == 0)
      key = 65536 + ((static_cast<std::size_t>(dc) << 8) | dy);
    else
      key = 131072 + ((static_cast<std::size_t>(dc) << 8) | dm);
    std::uint32_t entry = table_[key].load(std::memory_order_relaxed);
    if (entry == 0) {
      std::uint8_t oc, om, oy;
      Differences(dc, dm, dy, oc, om, oy);
      entry = kFilled | oc | static_cast<std::uint32_t>(om) << 8 | static_cast<std::uint32_t>(oy) << 16;
      table_[key].store(entry, std::memory_order_relaxed);
    }
    p[0] = static_cast<std::uint8_t>(255 - std::min(k + static_cast<int>(entry & 255), 255));
    p[1] = static_cast<std::uint8_t>(255 - std::min(k + static_cast<int>(entry >> 8 & 255), 255));
    p[2] = static_cast<std::uint8_t>(255 - std::min(k + static_cast<int>(entry >> 16 & 255), 255));
  }

 private:
  static constexpr std::size_t kEntries = 3 * 256 * 256;
  static constexpr std::uint32_t kFilled = 1u << 24;
  double vmin_ = 1.0, vmax_ = 0.0;
  std::unique_ptr<std::atomic<std::uint32_t>[]> table_;
};

class ColourBalanceProcess : public ChannelProcess {
 public:
  ColourBalanceProcess(ToneRange range, int cr, int mg, int yb, bool preserve) : preserve_(preserve) {
    double a[256], c[256];
    for (int i = 0; i < 256; ++i) {
      a[i] = 1.075 - 1 / (1 + i / 16.0);
      const double t = (i - 127) / 127.0;
      c[i] = 0.667 * (1 - t * t);
    }
    const int amounts[3] = {cr, mg, yb};
    Table* tables[3] = {&red_, &green_, &blue_};
    for (int colour = 0; colour < 3; ++colour) {
      int amount[3] = {0, 0, 0};
      amount[static_cast<int>(range)] = amounts[colour];
      for (int i = 0; i < 256; ++i) {
        int n = i;
        for (int r = 0; r < 3; ++r) {
          double f;
          if (r == 0)
            f = amount[r] > 0 ? c[n] : a[255 - n];
          else if (r == 1)
            f = c[n];
          else
            f = amount[r] > 0 ? a[n] : c[n];
          n = std::clamp(n + static_cast<int>(amount[r] * f), 0, 255);
        }
        (*tables[colour])[i] = static_cast<std::uint8_t>(n);
      }
    }
  }
  void StepRow(RasterImage& image, int, std::uint8_t* row) override {
    const int w = image.Width(), bpp = image.BytesPerPixel();
    if (preserve_) {  // the table's colour with the old lightness
      BalanceKeepingLightnessRow(row, w, bpp, blue_, green_, red_);
      return;
    }
    LookUpRow(row, w, bpp, blue_, green_, red_);
  }

 private:
  Table red_, green_, blue_;
  bool preserve_;
};

}  // namespace

std::unique_ptr<PixelProcess> MakeBrightness(int p, int channelMask) {
  p = std::max(p, 0);
  Table t;
  for (int v = 0; v < 256; ++v) t[v] = ClampByte(p * v / 100);
  return MakeLookup(channelMask, t);
}

std::unique_ptr<PixelProcess> MakeContrast(int p, int channelMask) {
  p = std::max(p, 0);
  Table t;
  for (int v = 0; v < 256; ++v) t[v] = ClampByte(128 + (v - 128) * p / 100);
  return MakeLookup(channelMask, t);
}

std::unique_ptr<PixelProcess> MakeGamma(double gamma, int channelMask) {
  const double e = 1 / gamma;
  Table t;
  for (int v = 0; v < 256; ++v) {
    const double x = std::pow(v, e) / (std::pow(255, e) / 255);
    t[v] = static_cast<std::uint8_t>(std::clamp(NearestInt(x), 0, 255));
  }
  return MakeLookup(channelMask, t);
}

std::unique_ptr<PixelProcess> MakeInvert() {
  Table t;
  for (int v = 0; v < 256; ++v) t[v] = static_cast<std::uint8_t>(255 - v);
  return MakeLookup(kChannelAll, t);
}

std::unique_ptr<PixelProcess> MakeGrey() { return std::make_unique<GreyProcess>(); }
std::unique_ptr<PixelProcess> MakePseudoColour() { return std::make_unique<PseudoColourProcess>(); }
std::unique_ptr<PixelProcess> MakeAddRgb(int dr, int dg, int db) { return std::make_unique<AddRgbProcess>(dr, dg, db); }
std::unique_ptr<PixelProcess> MakeHueSaturation(int h, int s) { return std::make_unique<HueSaturationProcess>(h, s); }

std::unique_ptr<PixelProcess> MakeLevels(int low, int high, int channelMask) {
  return MakeLookup(channelMask, LevelsTable(std::clamp(low, 0, 255), std::clamp(high, 0, 255)));
}

std::unique_ptr<PixelProcess> MakeAutoLevels() { return std::make_unique<AutoLevelsProcess>(); }
std::unique_ptr<PixelProcess> MakeAutoContrast() { return std::make_unique<AutoContrastProcess>(); }
std::unique_ptr<PixelProcess> MakeAutoColour() { return std::make_unique<AutoColourProcess>(); }

std::unique_ptr<PixelProcess> MakeColourBalance(ToneRange range, int cr, int mg, int yb, bool preserveLuminosity) {
  return std::make_unique<ColourBalanceProcess>(range, cr, mg, yb, preserveLuminosity);
}
#endif  // HWY_ONCE
