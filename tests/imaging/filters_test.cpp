/*
 * Checks the filter kernels byte for byte against plain loops written here. The references cover
 * convolution with edge pixels repeated, an alpha-weighted mean, and a 3 × 3 grey median whose
 * ties keep window order. The TEST_P cases run through FilterKernels once per CPU target, so every
 * instruction-set build must match the same references. Other tests pin small known results,
 * require a uniform picture to pass unchanged, prove the mean's multiply-and-shift divisor exact
 * over its range, and compare the command's 24-bit path with the 32-bit working form.
 */
#include "imaging/filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>

#include "command_check.h"
#include "imaging/exact_division.h"
#include "imaging/geometry_operations.h"
#include "imaging/image_command.h"
#include "reference_gauss.h"
#include "test_images.h"
#include "tests/support/cpu_targets.h"

namespace {

// Runs the operation alone, without the command frame's conversions or undo.
void Apply(std::unique_ptr<PixelProcess> op, RasterImage& img) { RunPixelProcess(*op, img, nullptr); }

// Coordinates outside the picture clamp to the nearest edge pixel, so windows at the border repeat
// edge values.
const std::uint8_t* Clamped(const RasterImage& img, int x, int y) {
  return Px(img, std::clamp(x, 0, img.Width() - 1), std::clamp(y, 0, img.Height() - 1));
}

// Only the first three channels are computed; any alpha byte is copied from src. The window is
// centred at k / 2, the sum is divided with truncation toward zero, and then the offset is added
// and the result clamped to 0..255. For example, a sum of -7 with divisor 4 gives -1, which clamps
// to 0.
RasterImage ReferenceConvolution(const RasterImage& src, int k, const std::vector<int>& w, int div, int offset = 0) {
  RasterImage out = src;
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x)
      for (int c = 0; c < 3; ++c) {
        int s = 0;
        for (int ky = 0; ky < k; ++ky)
          for (int kx = 0; kx < k; ++kx) s += w[ky * k + kx] * Clamped(src, x + kx - k / 2, y + ky - k / 2)[c];
        Px(out, x, y)[c] = static_cast<std::uint8_t>(std::clamp(s / div + offset, 0, 255));
      }
  return out;
}

// Each colour is weighted by its pixel's alpha (255 at 24 bits) and divided by the total weight
// with truncation. The new alpha is the window's plain mean alpha. For even n the window starts n
// / 2 before the pixel, so with n = 2 it spans x − 1..x and y − 1..y.
RasterImage ReferenceMean(const RasterImage& src, int n) {
  RasterImage out = src;
  const bool is32 = src.BytesPerPixel() == 4;
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      long long wsum = 0, csum[3] = {0, 0, 0};
      for (int dy = 0; dy < n; ++dy)
        for (int dx = 0; dx < n; ++dx) {
          const std::uint8_t* p = Clamped(src, x + dx - n / 2, y + dy - n / 2);
          const int a = is32 ? p[3] : 255;
          wsum += a;
          for (int c = 0; c < 3; ++c) csum[c] += p[c] * a;
        }
      // A fully transparent window gives colour 0 instead of dividing by zero.
      for (int c = 0; c < 3; ++c) Px(out, x, y)[c] = static_cast<std::uint8_t>(wsum ? csum[c] / wsum : 0);
      if (is32) Px(out, x, y)[3] = static_cast<std::uint8_t>(wsum / (n * n));
    }
  return out;
}

// The nine neighbours are ranked by the truncated grey value (11·p0 + 59·p1 + 30·p2) / 100.
// stable_sort keeps equal greys in scan order, top row first and left to right. The fifth entry's
// three bytes are copied, so the result is always one of the window's own colours, and alpha is
// left as it was.
RasterImage ReferenceMedian(const RasterImage& src) {
  RasterImage out = src;
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      std::vector<std::pair<int, const std::uint8_t*>> e;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const std::uint8_t* p = Clamped(src, x + dx, y + dy);
          e.emplace_back((11 * p[0] + 59 * p[1] + 30 * p[2]) / 100, p);
        }
      std::stable_sort(e.begin(), e.end(), [](auto& a, auto& b) { return a.first < b.first; });
      std::memcpy(Px(out, x, y), e[4].second, 3);
    }
  return out;
}

// Widths whose rows end inside a vector run of 16, 32 and 64 bytes, at 24
// and 32 bits, and past a median block of 256 pixels.
constexpr Size2 kKernelSizes[] = {{21, 3}, {22, 4}, {43, 3}, {65, 2}, {86, 3}, {300, 2}};

}  // namespace

// The kernels' byte-exact tests, once per CPU target the machine has.
class FilterKernels : public CpuTargetTest {};
OCULARIS_ON_EVERY_CPU_TARGET(FilterKernels);

TEST(Filters, KnownResults) {
  // A white dot on black under the 3 × 3 low-pass kernel.
  RasterImage dot = UniformImage(5, 5, 32, 0, 0, 0);
  std::memset(Px(dot, 2, 2), 255, 3);
  Apply(MakeLowPass(), dot);
  // The kernel sums to 16, giving centre 4 × 255 / 16 = 63, edges 2 × 255 / 16 = 31 and corners
  // 255 / 16 = 15, each truncated.
  const int patch[3][3] = {{15, 31, 15}, {31, 63, 31}, {15, 31, 15}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Px(dot, x + 1, y + 1)[1], patch[y][x]);
  EXPECT_EQ(Px(dot, 0, 0)[1], 0);
  // Alpha stays 255, because the filter does not touch it.
  EXPECT_EQ(Px(dot, 2, 2)[3], 255);

  // Sharpen s = 4: a pixel 100 among 90 gives (12 × 100 − 8 × 90) / 4 = 120.
  RasterImage sharp = UniformImage(3, 3, 32, 90, 90, 90);
  std::memset(Px(sharp, 1, 1), 100, 3);
  Apply(MakeSharpen(4), sharp);
  EXPECT_EQ(Px(sharp, 1, 1)[0], 120);

  // The median removes an isolated bright dot and keeps a pixel that is the middle.
  RasterImage med = UniformImage(3, 3, 24, 50, 50, 50);
  std::memset(Px(med, 1, 1), 255, 3);
  Apply(MakeGreyMedian(), med);
  EXPECT_EQ(Px(med, 1, 1)[0], 50);
  RasterImage ramp;
  ASSERT_TRUE(ramp.Create(3, 3, 24));
  // Greys 0, 10, …, 80. The middle of the nine sorted values is 40, the centre's own value.
  for (int i = 0; i < 9; ++i) std::memset(Px(ramp, i % 3, i / 3), 10 * i, 3);
  Apply(MakeGreyMedian(), ramp);
  EXPECT_EQ(Px(ramp, 1, 1)[0], 40);

  // Mean n = 2 averages a pixel with its left, upper and upper-left neighbours.
  RasterImage mean = UniformImage(2, 2, 32, 0, 0, 0);
  Px(mean, 0, 0)[0] = 100;
  Px(mean, 1, 0)[0] = 21;
  Px(mean, 0, 1)[0] = 3;
  Px(mean, 1, 1)[0] = 7;
  Apply(MakeMean(2), mean);
  // 131 / 4 truncates to 32.
  EXPECT_EQ(Px(mean, 1, 1)[0], (100 + 21 + 3 + 7) / 4);
  // At (0, 0), clamping fills the whole window with the corner itself, giving 100.
  EXPECT_EQ(Px(mean, 0, 0)[0], 100);
  // Row −1 clamps to row 0, so the window holds 100 and 21 twice each: 242 / 4 = 60.
  EXPECT_EQ(Px(mean, 1, 0)[0], (100 + 21) * 2 / 4);
}

// Every window of a uniform picture is the same, so rounding, edge clamping and weighting must
// change nothing. The 1 × 1 and 40 × 2 pictures are far smaller than windows of 32.
TEST(Filters, UniformImageUnchangedByEveryFilter) {
  const std::function<std::unique_ptr<PixelProcess>()> filters[] = {[] { return MakeLowPass(); },
                                                                    [] { return MakeAntiAlias(); },
                                                                    [] { return MakeGreyMedian(); },
                                                                    [] { return MakeSharpen(4); },
                                                                    [] { return MakeSharpen(8); },
                                                                    [] { return MakeSharpen(14); },
                                                                    [] { return MakeMean(2); },
                                                                    [] { return MakeMean(5); },
                                                                    [] { return MakeMean(32); },
                                                                    [] { return MakeRecursiveGaussian(2, 2); },
                                                                    [] { return MakeRecursiveGaussian(32, 32); }};
  for (const Size2 s : {Size2{1, 1}, Size2{7, 3}, Size2{40, 2}}) {
    int i = 0;
    for (const auto& make : filters) {
      const RasterImage src = UniformImage(s.w, s.h, 32, 37, 128, 250);
      RasterImage img = src;
      Apply(make(), img);
      EXPECT_TRUE(SamePixels(img, src)) << "filter " << i << " on " << s.w << "x" << s.h;
      ++i;
    }
  }
}

TEST_P(FilterKernels, FastPathsMatchPlainReferences) {
  // Weights and divisors (16, 52, 4) that the named filters must equal exactly.
  const std::vector<int> lowPass = {1, 2, 1, 2, 4, 2, 1, 2, 1};
  const std::vector<int> antiAlias = {0, 1, 2, 1, 0, 1, 3, 4, 3, 1, 2, 4, 8, 4, 2, 1, 3, 4, 3, 1, 0, 1, 2, 1, 0};
  const std::vector<int> sharpen4 = {-1, -1, -1, -1, 12, -1, -1, -1, -1};
  for (const Size2 s : kAwkwardSizes)
    for (int bits : {24, 32}) {
      // The seed depends on size and depth, so each case differs yet every run repeats.
      const unsigned seed = s.w * 100 + s.h + bits;
      const RasterImage src = RandomImage(s.w, s.h, bits, seed);
      const std::string where = std::to_string(s.w) + "x" + std::to_string(s.h) + "x" + std::to_string(bits);
      RasterImage img = src;
      Apply(MakeLowPass(), img);
      EXPECT_TRUE(SamePixels(img, ReferenceConvolution(src, 3, lowPass, 16))) << "low-pass " << where;
      img = src;
      Apply(MakeAntiAlias(), img);
      EXPECT_TRUE(SamePixels(img, ReferenceConvolution(src, 5, antiAlias, 52))) << "anti-alias " << where;
      img = src;
      Apply(MakeSharpen(4), img);
      EXPECT_TRUE(SamePixels(img, ReferenceConvolution(src, 3, sharpen4, 4))) << "sharpen " << where;
      img = src;
      Apply(MakeGreyMedian(), img);
      EXPECT_TRUE(SamePixels(img, ReferenceMedian(src))) << "median " << where;
      for (int n : {2, 3, 8, 32}) {
        img = src;
        Apply(MakeMean(n), img);
        EXPECT_TRUE(SamePixels(img, ReferenceMean(src, n))) << "mean " << n << " " << where;
      }
      for (int r : {1, 2, 7, 32}) {
        img = src;
        Apply(MakeRecursiveGaussian(r, r), img);
        EXPECT_TRUE(SamePixels(img, PlainGauss(src, r, r))) << "gauss " << r << " " << where;
      }
    }
  // Mean on a 32-bit image with varying alpha weights the colours.
  const RasterImage translucent = RandomImage(9, 6, 32, 5, false);
  RasterImage img = translucent;
  Apply(MakeMean(3), img);
  EXPECT_TRUE(SamePixels(img, ReferenceMean(translucent, 3)));
  // Filters leave alpha alone (except the mean).
  img = translucent;
  Apply(MakeLowPass(), img);
  // One sample pixel's alpha must survive the low-pass unchanged.
  EXPECT_EQ(Px(img, 4, 4)[3], Px(translucent, 4, 4)[3]);
}

// Kernels of every kind the convolution takes: sums below 2^15 (16-bit
// lanes, division by multiply and shift, divisor 1 without), below 2^24
// (single-precision division) and beyond (integer division), negative sums,
// offsets, one outside 16 bits.
TEST_P(FilterKernels, ConvolutionsMatchPlainReference) {
  struct Case {
    int k;
    std::vector<int> weights;
    int divisor, offset;
  };
  const std::vector<int> antiAlias = {0, 1, 2, 1, 0, 1, 3, 4, 3, 1, 2, 4, 8, 4, 2, 1, 3, 4, 3, 1, 0, 1, 2, 1, 0};
  // {20 × 9} can reach 255 × 180 = 45900, past 2^15. Two weights of 40000 can reach 20,400,000,
  // past 2^24 = 16,777,216. Offsets of ±40000 drive every pixel to 255 or 0.
  const Case cases[] = {
      {3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0},           {5, antiAlias, 52, 0},
      {3, {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1, 0},    {3, {-1, -1, -1, -1, 22, -1, -1, -1, -1}, 14, 0},
      {3, {-1, -1, -1, -1, 33, -1, -1, -1, -1}, 25, 0},  {3, {-2, -1, 0, -1, 1, 1, 0, 1, 2}, 1, 128},
      {3, {0, -1, 0, -1, 4, -1, 0, -1, 0}, 3, -20},      {3, {20, 20, 20, 20, 20, 20, 20, 20, 20}, 180, 0},
      {3, {-20, 50, 20, 20, -90, 20, 20, 20, 20}, 7, 3}, {3, {0, 0, 0, 0, 40000, 0, 0, 0, 40000}, 80000, 0},
      {3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 40000},        {3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, -40000},
  };
  for (const Size2 s : kKernelSizes)
    for (int bits : {24, 32}) {
      const RasterImage src = RandomImage(s.w, s.h, bits, s.w * 7 + s.h + bits);
      int i = 0;
      for (const Case& c : cases) {
        RasterImage img = src;
        Apply(MakeConvolution(c.k, c.weights, c.divisor, c.offset), img);
        EXPECT_TRUE(SamePixels(img, ReferenceConvolution(src, c.k, c.weights, c.divisor, c.offset)))
            << "case " << i << " on " << s.w << "x" << s.h << "x" << bits;
        ++i;
      }
    }
}

// The mean divides window sums by multiply and shift: exact for every sum
// an n × n window of bytes can reach, for every size up to where it says so.
TEST(Filters, WindowDivisorIsExactOverItsRange) {
  // For n = 64 the largest sum is 255 × 4096 = 1,044,480. Every sum from 0 up to that limit is
  // checked against integer division.
  for (std::uint32_t n = 1; n <= 64; ++n) {
    const WindowDivisor div(n * n);
    ASSERT_TRUE(div.exact) << n;
    for (std::uint32_t s = 0; s <= 255 * n * n; ++s)
      if (div.Divide(s) != s / (n * n)) FAIL() << s << " / " << n * n;
  }
  // The flag is false at 65 × 65, the next size after the checked range.
  EXPECT_FALSE(WindowDivisor(65 * 65).exact);
}

// Running sums along rows many blocks wide, every size class of window.
TEST_P(FilterKernels, MeanOnWideRowsMatchesReference) {
  // 211 pixels spans many blocks. Windows from 2 to 32 cover each size class, and some are wider
  // than the 21-pixel rows.
  for (const Size2 s : {Size2{211, 3}, Size2{96, 5}, Size2{21, 3}, Size2{22, 4}, Size2{43, 3}, Size2{86, 3}})
    for (int bits : {24, 32}) {
      const RasterImage src = RandomImage(s.w, s.h, bits, s.w + bits);
      for (int n : {2, 5, 17, 32}) {
        RasterImage img = src;
        Apply(MakeMean(n), img);
        EXPECT_TRUE(SamePixels(img, ReferenceMean(src, n))) << "mean " << n << " " << s.w << "x" << s.h << "x" << bits;
      }
    }
}

// Many different colours of the same grey value: the median must take the
// one the window order ranks first. Widths cross the kernels' blocks.
TEST_P(FilterKernels, MedianTiesFollowWindowOrder) {
  // A fixed seed keeps the palette and layout the same between runs.
  std::mt19937 rng(11);
  std::vector<std::array<std::uint8_t, 3>> palette;
  // Collects four random colours of grey 50 and four of grey 51, so most windows hold ties whose
  // order decides the colour kept.
  for (int want : {50, 51})
    for (int found = 0; found < 4;) {
      const std::array<std::uint8_t, 3> c = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                                             static_cast<std::uint8_t>(rng())};
      if ((11 * c[0] + 59 * c[1] + 30 * c[2]) / 100 == want) palette.push_back(c), ++found;
    }
  // 257 is one past a 256-pixel block, and 1 × 5 clamps every window sideways.
  for (const Size2 s : {Size2{300, 4}, Size2{257, 3}, Size2{3, 40}, Size2{1, 5}, Size2{65, 3}, Size2{43, 2}})
    for (int bits : {24, 32}) {
      RasterImage src = UniformImage(s.w, s.h, bits, 0, 0, 0);
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) std::memcpy(Px(src, x, y), palette[rng() % palette.size()].data(), 3);
      RasterImage img = src;
      Apply(MakeGreyMedian(), img);
      EXPECT_TRUE(SamePixels(img, ReferenceMedian(src))) << s.w << "x" << s.h << "x" << bits;
    }
}

// The command runs filters straight on the 24-bit picture: the bytes must be
// those of the opaque 32-bit working form with alpha dropped.
TEST(Filters, CommandOnPictureMatchesWorkingForm) {
  const std::function<std::unique_ptr<PixelProcess>()> filters[] = {[] { return MakeLowPass(); },
                                                                    [] { return MakeAntiAlias(); },
                                                                    [] { return MakeSharpen(4); },
                                                                    [] { return MakeGreyMedian(); },
                                                                    [] { return MakeMean(2); },
                                                                    [] { return MakeMean(9); },
                                                                    [] { return MakeRecursiveGaussian(3, 7); }};
  // ExpectCommandMatchesWorkingForm also checks that undo restores the source. The 1 × 1 and 2 × 5
  // pictures are smaller than most windows.
  for (const Size2 s : {Size2{1, 1}, Size2{2, 5}, Size2{13, 9}, Size2{33, 17}}) {
    const RasterImage src = RandomImage(s.w, s.h, 24, s.w * 31 + s.h);
    int i = 0;
    for (const auto& make : filters)
      ExpectCommandMatchesWorkingForm(
          src, make, "filter " + std::to_string(i++) + " on " + std::to_string(s.w) + "x" + std::to_string(s.h));
  }
}
