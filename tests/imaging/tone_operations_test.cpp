/*
 * Tests the tone operations by running each PixelProcess through RunPixelProcess and comparing the
 * bytes with values worked out in the test itself. Single-pixel cases cover edge values. A
 * 256-pixel ramp checks the table operations against their formulas at both depths. A plain
 * recount of histograms checks automatic contrast and levels on every CPU target. Per-pixel
 * reimplementations check automatic colour and colour balance. Channels are listed blue, green,
 * red throughout, matching Px's byte order.
 */
#include "imaging/tone_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "imaging/colour_space.h"
#include "imaging/image_command.h"
#include "test_images.h"
#include "tests/support/cpu_targets.h"

namespace {

// Runs the operation on a one-pixel 32-bit image (the working form) and returns blue, green, red.
std::array<int, 3> OnPixel(PixelProcess& op, int b, int g, int r) {
  RasterImage img =
      UniformImage(1, 1, 32, static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r));
  RunPixelProcess(op, img, nullptr);
  // Returns blue, green and red as ints; alpha is not reported.
  return {Px(img, 0, 0)[0], Px(img, 0, 0)[1], Px(img, 0, 0)[2]};
}

// Limits a formula's result to the byte range, as the operations are expected to saturate.
int Clamp(int v) { return std::clamp(v, 0, 255); }

}  // namespace

TEST(ToneOperations, EdgeCases) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<PixelProcess>()> make;
    // Colours in blue, green, red order. "brightness 200" doubles: 128 → 256, clamped to 255.
    // "contrast 200" gives 128 + (100 − 128) × 2 = 72 for blue, and 27 falls below 0. "levels
    // 50/150" maps 100 to 50 / 100 × 255 = 127.5, rounded to 128.
    std::array<int, 3> in, out;
  } cases[] = {
      {"brightness 200", [] { return MakeBrightness(200, kChannelAll); }, {128, 100, 200}, {255, 200, 255}},
      {"brightness 0", [] { return MakeBrightness(0, kChannelAll); }, {128, 100, 255}, {0, 0, 0}},
      {"brightness -5 is 0", [] { return MakeBrightness(-5, kChannelAll); }, {128, 100, 255}, {0, 0, 0}},
      {"brightness red only", [] { return MakeBrightness(50, kChannelRed); }, {100, 100, 100}, {100, 100, 50}},
      {"contrast 0", [] { return MakeContrast(0, kChannelAll); }, {0, 77, 255}, {128, 128, 128}},
      {"contrast 200", [] { return MakeContrast(200, kChannelAll); }, {100, 200, 27}, {72, 255, 0}},
      {"contrast blue only", [] { return MakeContrast(0, kChannelBlue); }, {0, 0, 0}, {128, 0, 0}},
      {"gamma 1", [] { return MakeGamma(1.0, kChannelAll); }, {0, 100, 255}, {0, 100, 255}},
      {"gamma 2 brightens", [] { return MakeGamma(2.0, kChannelGreen); }, {64, 64, 64}, {64, 128, 64}},
      {"invert", [] { return MakeInvert(); }, {0, 100, 255}, {255, 155, 0}},
      {"grey", [] { return MakeGrey(); }, {10, 20, 30}, {21, 21, 21}},
      {"pseudo colour of white", [] { return MakePseudoColour(); }, {255, 255, 255}, {0, 0, 255}},
      {"pseudo colour of black", [] { return MakePseudoColour(); }, {0, 0, 0}, {255, 0, 0}},
      {"add rgb clamps", [] { return MakeAddRgb(100, -128, 5); }, {252, 20, 200}, {255, 0, 255}},
      {"levels 100/100", [] { return MakeLevels(100, 100, kChannelAll); }, {100, 101, 0}, {0, 255, 0}},
      {"levels 50/150", [] { return MakeLevels(50, 150, kChannelAll); }, {100, 49, 151}, {128, 0, 255}},
      {"levels clamp bounds", [] { return MakeLevels(-10, 300, kChannelAll); }, {0, 128, 255}, {0, 128, 255}},
      {"balance neutral",
       [] { return MakeColourBalance(ToneRange::kMidtones, 0, 0, 0, false); },
       {3, 128, 250},
       {3, 128, 250}},
      {"auto levels uniform", [] { return MakeAutoLevels(); }, {128, 0, 255}, {0, 0, 0}},
      {"auto contrast single pixel", [] { return MakeAutoContrast(); }, {77, 1, 200}, {77, 1, 200}},
      {"auto colour grey pixel", [] { return MakeAutoColour(); }, {90, 90, 90}, {90, 90, 90}},
  };
  for (const Case& c : cases) {
    auto op = c.make();
    EXPECT_EQ(OnPixel(*op, c.in[0], c.in[1], c.in[2]), c.out) << c.name;
  }
}

// Table operations against their formulas on every value, 24 and 32 bits.
TEST(ToneOperations, TablesFollowTheirFormulas) {
  RasterImage img;
  // Pixel v holds grey v, so column v checks the output for input v.
  ASSERT_TRUE(img.Create(256, 1, 24));
  for (int v = 0; v < 256; ++v) Px(img, v, 0)[0] = Px(img, v, 0)[1] = Px(img, v, 0)[2] = static_cast<std::uint8_t>(v);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<PixelProcess>()> make;
    std::function<int(int)> f;
  } cases[] = {
      {"brightness 137", [] { return MakeBrightness(137, kChannelAll); }, [](int v) { return Clamp(137 * v / 100); }},
      {"contrast 61", [] { return MakeContrast(61, kChannelAll); },
       [](int v) { return Clamp(128 + (v - 128) * 61 / 100); }},
      {"gamma 0.37", [] { return MakeGamma(0.37, kChannelAll); },
       [](int v) { return Clamp(static_cast<int>(std::round(255 * std::pow(v / 255.0, 1 / 0.37)))); }},
      {"levels 30/220", [] { return MakeLevels(30, 220, kChannelAll); },
       [](int v) { return Clamp(static_cast<int>(std::round((v - 30) / 190.0 * 255))); }},
  };
  for (const Case& c : cases)
    for (int bits : {24, 32}) {
      RasterImage work = img;
      // The 32-bit run starts from the same ramp, so both depths are checked against the same
      // formulas.
      if (bits == 32) work.ConvertTo32();
      auto op = c.make();
      RunPixelProcess(*op, work, nullptr);
      for (int v = 0; v < 256; ++v) {
        // The gamma formula differs from the table's form by rounding at most one level.
        const int expected = c.f(v), got = Px(work, v, 0)[1];
        // Gamma is allowed a difference of one level; every other operation must match exactly.
        if (std::string(c.name).starts_with("gamma"))
          EXPECT_LE(std::abs(expected - got), 1) << c.name << " v=" << v;
        else
          EXPECT_EQ(got, expected) << c.name << " v=" << v;
      }
    }
}

TEST(ToneOperations, AutomaticOperationsUseImageStatistics) {
  // Automatic contrast stretches each channel on its own; a constant channel stays.
  RasterImage img = UniformImage(3, 1, 32, 10, 50, 77);
  Px(img, 1, 0)[0] = 20;
  Px(img, 2, 0)[0] = 110;
  Px(img, 2, 0)[1] = 60;
  auto contrast = MakeAutoContrast();
  RunPixelProcess(*contrast, img, nullptr);
  // Blue is 10, 20, 110, so min 10 and max 110 map 20 to 255 × 10 / 100 = 25. Green 50, 50, 60
  // stretches 60 to 255, and red, constant at 77, must stay.
  EXPECT_EQ(Px(img, 0, 0)[0], 0);
  EXPECT_EQ(Px(img, 1, 0)[0], 255 * 10 / 100);
  EXPECT_EQ(Px(img, 2, 0)[0], 255);
  EXPECT_EQ(Px(img, 2, 0)[1], 255);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(Px(img, x, 0)[2], 77);

  // Automatic levels: low is the first level whose bin moves the cumulative
  // share away from 0.6 %: blue 5 × 0, 5 × 10, 1 × 105, 989 × 200 gives 10 … 200.
  RasterImage levels = UniformImage(1000, 1, 24, 200, 200, 200);
  for (int x = 0; x < 5; ++x) Px(levels, x, 0)[0] = 0;
  for (int x = 5; x < 10; ++x) Px(levels, x, 0)[0] = 10;
  Px(levels, 10, 0)[0] = 105;
  auto autoLevels = MakeAutoLevels();
  RunPixelProcess(*autoLevels, levels, nullptr);
  EXPECT_EQ(Px(levels, 0, 0)[0], 0);
  EXPECT_EQ(Px(levels, 5, 0)[0], 0);
  // With low 10 and high 200, 105 maps to 95 / 190 × 255 = 127.5, rounded to 128; 0 and 10 both
  // reach 0.
  EXPECT_EQ(Px(levels, 10, 0)[0], 128);
  EXPECT_EQ(Px(levels, 999, 0)[0], 255);
  EXPECT_EQ(Px(levels, 999, 0)[1], 0);  // one value only: low = high, black
}

// The statistics must see every pixel: outliers placed in whole vector runs
// (16 to 64 pixels on the targets), in a row's remainder and in the last
// pixel, at both depths, on every target, against a plain count.
class ToneStatistics : public CpuTargetTest {};

TEST_P(ToneStatistics, AutomaticStatisticsSeeEveryPixel) {
  struct Case {
    // Image size and the pixel that holds the outlier; the outliers sit at the last pixel, in a
    // row's remainder, or inside a full vector run.
    int w, h, outlierX, outlierY;
  } cases[] = {{37, 5, 36, 4},  {37, 5, 3, 2}, {16, 3, 15, 0}, {17, 2, 16, 1},  {1, 7, 0, 6},
               {33, 17, 20, 9}, {70, 3, 5, 1}, {70, 3, 66, 2}, {129, 2, 128, 1}};
  for (int bits : {24, 32})
    for (const Case& c : cases) {
      RasterImage src = RandomImage(c.w, c.h, bits, c.w * 13 + c.outlierX + bits);
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          for (int k = 0; k < 3; ++k) Px(src, x, y)[k] = static_cast<std::uint8_t>(60 + Px(src, x, y)[k] % 100);
      Px(src, c.outlierX, c.outlierY)[0] = 3, Px(src, c.outlierX, c.outlierY)[2] = 250;
      int mn[3] = {255, 255, 255}, mx[3] = {0, 0, 0};
      std::uint32_t bins[3][256] = {};
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          for (int k = 0; k < 3; ++k) {
            const int v = Px(src, x, y)[k];
            mn[k] = std::min(mn[k], v), mx[k] = std::max(mx[k], v), ++bins[k][v];
          }
      const double n = static_cast<double>(c.w) * c.h;
      // True when adding the next bin moves the cumulative share further from 0.006 than it is
      // now.
      auto crosses = [n](double s, std::uint32_t next) {
        return std::fabs((s + next) / n - 0.006) > std::fabs(s / n - 0.006);
      };
      RasterImage contrast = src, levels = src;
      RunPixelProcess(*MakeAutoContrast(), contrast, nullptr);
      RunPixelProcess(*MakeAutoLevels(), levels, nullptr);
      for (int k = 0; k < 3; ++k) {
        int low = 0, high = 255;
        double s = 0;
        // s sums the bins below i; low becomes the first level whose own bin would move the share
        // away, and stays 0 if none does. The second scan finds high the same way from the top,
        // defaulting to 255.
        for (int i = 1; i <= 255; ++i)
          if (s += bins[k][i - 1]; crosses(s, bins[k][i])) {
            low = i;
            break;
          }
        s = 0;
        for (int i = 254; i >= 0; --i)
          if (s += bins[k][i + 1]; crosses(s, bins[k][i])) {
            high = i;
            break;
          }
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x) {
            const int v = Px(src, x, y)[k];
            // Integer stretch; a constant channel would divide by zero, so it is expected
            // unchanged.
            const int stretched = mx[k] == mn[k] ? v : 255 * (v - mn[k]) / (mx[k] - mn[k]);
            ASSERT_EQ(Px(contrast, x, y)[k], stretched) << c.w << "x" << c.h << " " << bits << " channel " << k;
            // When high equals low, the offset is scaled by 255 with no divide, so after the clamp
            // any value above low reaches 255 and the rest 0.
            const double l =
                high == low ? static_cast<double>(v - low) * 255 : static_cast<double>(v - low) / (high - low) * 255;
            ASSERT_EQ(Px(levels, x, y)[k], Clamp(NearestInt(l)))
                << c.w << "x" << c.h << " " << bits << " channel " << k;
          }
      }
    }
}

OCULARIS_ON_EVERY_CPU_TARGET(ToneStatistics);

// Hue and saturation 100/100 converts each pixel there and back: truncation
// may lower a channel by one, never raise it.
TEST(ToneOperations, HueSaturationNeutralNeverRaisesAChannel) {
  RasterImage img = RandomImage(64, 64, 32, 11);
  const RasterImage before = img;
  auto op = MakeHueSaturation(100, 100);
  RunPixelProcess(*op, img, nullptr);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < 3; ++c) {
        // Before minus after; only 0 or 1 is accepted, so a raised channel fails.
        const int d = Px(before, x, y)[c] - Px(img, x, y)[c];
        EXPECT_TRUE(d == 0 || d == 1) << x << "," << y << " c" << c << " d=" << d;
      }
  // Saturation 0 gives grey; hue 0 maps every hue to red.
  auto grey = MakeHueSaturation(100, 0);
  // Pure red in, expected with all three channels equal.
  const auto g = OnPixel(*grey, 0, 0, 255);
  EXPECT_EQ(g[0], g[1]);
  EXPECT_EQ(g[1], g[2]);
  auto red = MakeHueSaturation(0, 100);
  // Pure blue in; hue 0 is expected to give full red and no blue.
  const auto r = OnPixel(*red, 255, 0, 0);
  EXPECT_EQ(r[2], 255);
  EXPECT_EQ(r[0], 0);
}

// The per-pixel floating-point operations against a plain per-pixel reference.
TEST(ToneOperations, ColourOperationsMatchPlainReference) {
  for (const Size2 s : kAwkwardSizes) {
    const RasterImage src = RandomImage(s.w, s.h, 32, 100 + s.w * 7 + s.h);
    // Automatic colour enhancement.
    {
      // vmin starts at 1 and vmax at 0, so the first pixel sets both.
      double vmin = 1.0, vmax = 0.0;
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
          const std::uint8_t* p = Px(src, x, y);
          const int mx = std::max({p[0], p[1], p[2]});
          // Each channel is taken relative to the pixel's maximum and passed to RgbToHsv in red,
          // green, blue order. k = 255 − mx later restores the offset.
          const Hsv c = RgbToHsv(mx - p[2], mx - p[1], mx - p[0]);
          vmin = std::min(vmin, c.v), vmax = std::max(vmax, c.v);
        }
      RasterImage img = src;
      auto op = MakeAutoColour();
      RunPixelProcess(*op, img, nullptr);
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
          const std::uint8_t* p = Px(src, x, y);
          const int mx = std::max({p[0], p[1], p[2]}), k = 255 - mx;
          Hsv c = RgbToHsv(mx - p[2], mx - p[1], mx - p[0]);
          // V is stretched to the full range unless every pixel has the same V, which would divide
          // by zero.
          if (vmin != vmax) c.v = (c.v - vmin) / (vmax - vmin);
          std::uint8_t r, g, b;
          HsvToRgb(c, r, g, b);
          const std::uint8_t* q = Px(img, x, y);
          // The result is 255 minus the restored channel, capped at 255, with alpha expected
          // opaque.
          ASSERT_EQ(q[0], 255 - std::min(k + b, 255)) << s.w << "x" << s.h;
          ASSERT_EQ(q[1], 255 - std::min(k + g, 255));
          ASSERT_EQ(q[2], 255 - std::min(k + r, 255));
          ASSERT_EQ(q[3], 255);
        }
    }
    // Colour balance, each range, with and without preserved luminosity.
    for (int range = 0; range < 3; ++range)
      for (bool preserve : {false, true}) {
        // Amounts in red, green, blue order: amounts[2] goes with blue and amounts[0] with red
        // below.
        const int amounts[3] = {37, -64, 100};
        RasterImage img = src;
        auto op = MakeColourBalance(static_cast<ToneRange>(range), amounts[0], amounts[1], amounts[2], preserve);
        RunPixelProcess(*op, img, nullptr);
        // Runs three passes; only the pass whose index equals range carries the amount, and the
        // others add 0. Each pass truncates a × t toward zero and clamps. Example: in pass 1 with
        // amount 100 at n = 127, C gives 0.667, so n becomes 127 + 66 = 193.
        auto transfer = [&](int i, int amount) {
          int n = i;
          for (int r = 0; r < 3; ++r) {
            const int a = r == range ? amount : 0;
            auto A = [](int j) { return 1.075 - 1 / (1 + j / 16.0); };
            auto C = [](int j) { return 0.667 * (1 - ((j - 127) / 127.0) * ((j - 127) / 127.0)); };
            const double t = r == 0 ? (a > 0 ? C(n) : A(255 - n)) : r == 1 ? C(n) : (a > 0 ? A(n) : C(n));
            n = Clamp(n + static_cast<int>(a * t));
          }
          return n;
        };
        for (int y = 0; y < s.h; ++y)
          for (int x = 0; x < s.w; ++x) {
            const std::uint8_t* p = Px(src, x, y);
            std::uint8_t out[3] = {static_cast<std::uint8_t>(transfer(p[0], amounts[2])),
                                   static_cast<std::uint8_t>(transfer(p[1], amounts[1])),
                                   static_cast<std::uint8_t>(transfer(p[2], amounts[0]))};
            if (preserve) {
              Hls c = BgrToHls(out[0], out[1], out[2]);
              // Lightness is replaced by the source pixel's (max + min) / 2, divided as integers
              // before scaling to 0..1.
              c.l = ((std::max({p[0], p[1], p[2]}) + std::min({p[0], p[1], p[2]})) / 2) / 255.0;
              HlsToBgr(c, out);
            }
            for (int c = 0; c < 3; ++c) ASSERT_EQ(Px(img, x, y)[c], out[c]) << range << preserve;
          }
      }
  }
}

TEST(ToneOperations, ChannelChoiceAndValidation) {
  EXPECT_EQ(ChannelMaskFromChoice(0), 7);
  EXPECT_EQ(ChannelMaskFromChoice(1), 1);
  EXPECT_EQ(ChannelMaskFromChoice(2), 2);
  EXPECT_EQ(ChannelMaskFromChoice(3), 4);
  EXPECT_EQ(ChannelMaskFromChoice(9), 7);
  // Below 24 bits or empty: the operation does not run.
  RasterImage grey;
  // An 8-bit image; the first byte is expected to stay 0, so Invert must not have touched it.
  ASSERT_TRUE(grey.Create(2, 2, 8));
  auto op = MakeInvert();
  EXPECT_FALSE(RunPixelProcess(*op, grey, nullptr));
  EXPECT_EQ(grey.Pixels()[0], 0);
  RasterImage empty;
  // Never created, so it holds no pixels.
  EXPECT_FALSE(RunPixelProcess(*op, empty, nullptr));
}
