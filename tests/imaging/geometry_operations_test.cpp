/*
 * Checks the geometry operations against plain per-pixel mappings written in the test itself:
 * nearest and bilinear resizing, flips, mirrors, quarter turns, rotation by an angle, border
 * expansion and the single bilinear sample. Numbered builds pictures whose first two bytes hold
 * each pixel's own x and y, so a moved pixel shows where it came from. Apply runs one PixelProcess
 * on a picture in place. ReferenceBilinear and ReferenceRotation recompute whole outputs pixel by
 * pixel, and the GeometryKernels suite repeats those comparisons once per CPU target, so each
 * kernel must give the same pixels as the plain loops.
 */
#include "imaging/geometry_operations.h"

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/tone_operations.h"
#include "test_images.h"
#include "tests/support/cpu_targets.h"

namespace {

// Builds a w × h picture with byte 0 = x, byte 1 = y, byte 2 = 9 and, at 32 bits, alpha 255; the
// casts wrap coordinates past 255, so they read back only for sides up to 256.
RasterImage Numbered(int w, int h, int bits = 24) {
  RasterImage img;
  // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions returning
  // void.
  EXPECT_TRUE(img.Create(w, h, bits));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = Px(img, x, y);
      p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 9;
      if (bits == 32) p[3] = 255;
    }
  return img;
}

// The unique_ptr keeps the operation alive for the call and destroys it when Apply returns;
// nullptr is passed as RunPixelProcess's last argument.
void Apply(std::unique_ptr<PixelProcess> op, RasterImage& img) { RunPixelProcess(*op, img, nullptr); }

// Plain bilinear resize, straight from the rules.
RasterImage ReferenceBilinear(const RasterImage& in, int w, int h) {
  RasterImage src;
  // A one-pixel side leaves no neighbour to blend with, so ExpandEdges first adds one repeated
  // column on the right or one repeated row at the bottom, making that side two pixels long.
  if (in.Width() == 1 || in.Height() == 1)
    EXPECT_TRUE(ExpandEdges(in, 0, 0, in.Width() == 1, in.Height() == 1, src));
  else
    src = in;
  const int W = src.Width(), H = src.Height(), n = src.BytesPerPixel();
  RasterImage out;
  EXPECT_TRUE(out.Create(w, h, src.BitsPerPixel()));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The source position is the exact quotient and remainder of x · W / w, computed in 64 bits
      // so the product cannot overflow; x = 3, W = 10, w = 4 gives sx = 7 and rx = 2, a fraction
      // of 2/4 toward column 8.
      long long sx = static_cast<long long>(x) * W / w, rx = static_cast<long long>(x) * W % w;
      long long sy = static_cast<long long>(y) * H / h, ry = static_cast<long long>(y) * H % h;
      // The last column and row have no right or lower neighbour, so positions on them step back
      // to the pair W − 2, W − 1 with fraction (w − 1)/w, putting almost all the weight on the
      // last pixel.
      if (sx >= W - 1) sx = W - 2, rx = w - 1;
      if (sy >= H - 1) sy = H - 2, ry = h - 1;
      const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
      // With both remainders zero, the source pixel is copied unchanged, so no blending or
      // rounding happens.
      if (rx == 0 && ry == 0)
        std::memcpy(Px(out, x, y), Px(src, ix, iy), n);
      else
        BilinearSample(Px(src, ix, iy), Px(src, ix + 1, iy), Px(src, ix, iy + 1), Px(src, ix + 1, iy + 1),
                       static_cast<double>(rx) / w, static_cast<double>(ry) / h, n == 4, Px(out, x, y));
    }
  return out;
}

// Plain rotation by an angle, straight from the rules.
RasterImage ReferenceRotation(const RasterImage& src, int degrees) {
  // The angle is folded into 0..359, so −315 becomes 45 and 360 becomes 0. inv is the opposite
  // turn, used to map each output pixel back into the source.
  int a = degrees % 360;
  if (a < 0) a += 360;
  const double t = a * std::numbers::pi / 180, inv = (360 - a) * std::numbers::pi / 180;
  // Turns point (x, y) by angle t about (cx, cy) and rounds each coordinate with NearestInt.
  auto rot = [](double x, double y, double cx, double cy, double t, int& X, int& Y) {
    X = NearestInt(cx + (x - cx) * std::cos(t) + (cy - y) * std::sin(t));
    Y = NearestInt(cy - (cy - y) * std::cos(t) + (x - cx) * std::sin(t));
  };
  const int W = src.Width(), H = src.Height();
  int xs[4], ys[4];
  // The output size is the spread of the four turned corners about the picture centre. For 100 ×
  // 100 at 45 degrees, the corners land at x = 50, 121, −21 and 50, giving 121 − (−21) = 142, as
  // the RotationByAngle cases expect.
  const double corners[4][2] = {{0, 0}, {double(W), 0}, {0, double(H)}, {double(W), double(H)}};
  for (int i = 0; i < 4; ++i) rot(corners[i][0], corners[i][1], W * 0.5, H * 0.5, t, xs[i], ys[i]);
  const int w = *std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4);
  const int h = *std::max_element(ys, ys + 4) - *std::min_element(ys, ys + 4);
  RasterImage out;
  EXPECT_TRUE(out.Create(w, h, src.BitsPerPixel()));
  const int n = src.BytesPerPixel();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int X, Y;
      // Each output pixel is turned back by inv about the output centre, then shifted by half the
      // growth in size to reach source coordinates.
      rot(x, y, (w - 1) * 0.5, (h - 1) * 0.5, inv, X, Y);
      double sx = X - (w - W) * 0.5, sy = Y - (h - H) * 0.5;
      // Pixels that map outside the source are left untouched; RotationByAngle expects black with
      // alpha 0 at such a corner.
      if (sx < 0 || sy < 0 || sx > W - 1 || sy > H - 1) continue;
      // X and Y are whole, so sx and sy are whole or end in .5. Clamping to W − 1.1 keeps ix + 1
      // inside the row: sx = W − 1 becomes ix = W − 2 with fraction 0.9.
      sx = std::max(std::min(sx, W - 1.1), 0.0);
      sy = std::max(std::min(sy, H - 1.1), 0.0);
      const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
      BilinearSample(Px(src, ix, iy), Px(src, ix + 1, iy), Px(src, ix, iy + 1), Px(src, ix + 1, iy + 1), sx - ix,
                     sy - iy, n == 4, Px(out, x, y));
    }
  return out;
}

}  // namespace

// The expected bytes show that these cases drop fractions of a level (0.5 gives 0, and 127.5 gives
// 127 in the alpha case). Colour is weighted by alpha, so transparent corners add no colour, and
// four transparent corners give white with alpha 0.
TEST(BilinearSample, Cases) {
  struct Case {
    const char* name;
    std::array<std::uint8_t, 4> p00, p10, p01, p11;
    double fx, fy;
    bool is32;
    std::array<std::uint8_t, 4> out;
  } cases[] = {
      {"all equal keeps alpha", {1, 2, 3, 7}, {1, 2, 3, 7}, {1, 2, 3, 7}, {1, 2, 3, 7}, .5, .5, true, {1, 2, 3, 7}},
      {"zero fractions", {1, 2, 3, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, 0, 0, true, {1, 2, 3, 9}},
      {"opaque halves",
       {0, 0, 0, 255},
       {100, 10, 1, 255},
       {0, 0, 0, 255},
       {100, 10, 1, 255},
       .5,
       .3,
       true,
       {50, 5, 0, 255}},
      {"alpha weighted",
       {200, 0, 0, 255},
       {0, 0, 0, 0},
       {200, 0, 0, 255},
       {0, 0, 0, 0},
       .5,
       0.25,
       true,
       {200, 0, 0, 127}},
      {"all transparent",
       {200, 0, 0, 0},
       {0, 50, 0, 0},
       {200, 0, 0, 0},
       {0, 0, 0, 0},
       .5,
       .5,
       true,
       {255, 255, 255, 0}},
      {"24 bits", {0, 0, 0, 0}, {10, 20, 30, 0}, {20, 40, 60, 0}, {30, 60, 90, 0}, .5, .5, false, {15, 30, 45, 0}},
  };
  // Each case is run into a zeroed output, so any byte the sample fails to write shows up as 0.
  for (const Case& c : cases) {
    std::array<std::uint8_t, 4> out{};
    BilinearSample(c.p00.data(), c.p10.data(), c.p01.data(), c.p11.data(), c.fx, c.fy, c.is32, out.data());
    EXPECT_EQ(out, c.out) << c.name;
  }
}

// Halving 100 × 100 must take source pixel (2x, 2y), which is read back through Numbered's
// coordinate bytes.
TEST(Resize, NearestTakesIntegerQuotients) {
  RasterImage img;
  ASSERT_TRUE(ResizeNearest(Numbered(100, 100), 50, 50, img));
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      ASSERT_EQ(Px(img, x, y)[0], 2 * x);
      ASSERT_EQ(Px(img, x, y)[1], 2 * y);
    }
  RasterImage same;
  EXPECT_FALSE(ResizeNearest(img, 50, 50, same));  // same size: nothing
  // The output picture stays empty on refusal, so a caller must check the return value before
  // using it.
  EXPECT_TRUE(same.Empty());
  // Palette pictures keep depth and palette.
  RasterImage pal = RandomImage(5, 3, 8, 4);
  // Palette entry 2 is marked so that the enlarged copy can be seen to carry this palette.
  pal.PaletteEntry(2)[0] = 99;
  RasterImage larger;
  ASSERT_TRUE(ResizeNearest(pal, 10, 6, larger));
  EXPECT_EQ(larger.BitsPerPixel(), 8);
  EXPECT_EQ(larger.PaletteEntry(2)[0], 99);
}

// Every target pixel is the old pixel of the integer quotients, shrinking
// and enlarging, also where rows have no padding (widths of 4 n pixels) and
// several new pixels repeat the old row's last one.
TEST(Resize, NearestMatchesPlainMapping) {
  // The sizes include one-pixel sides and enlargement by more than three times (1 to 10 wide, 13
  // to 33 wide); equal pairs are skipped because ResizeNearest refuses them.
  const Size2 from[] = {{1, 1}, {4, 1}, {1, 3}, {8, 3}, {13, 7}};
  const Size2 to[] = {{1, 1}, {3, 2}, {10, 1}, {9, 9}, {33, 5}};
  for (int bits : {24, 32})
    for (const Size2 f : from)
      for (const Size2 t : to) {
        if (f.w == t.w && f.h == t.h) continue;
        const RasterImage src = RandomImage(f.w, f.h, bits, f.w * 7 + t.w + bits);
        RasterImage out;
        ASSERT_TRUE(ResizeNearest(src, t.w, t.h, out));
        for (int y = 0; y < t.h; ++y)
          for (int x = 0; x < t.w; ++x)
            ASSERT_EQ(std::memcmp(Px(out, x, y), Px(src, x * f.w / t.w, y * f.h / t.h), bits / 8), 0)
                << f.w << "x" << f.h << " to " << t.w << "x" << t.h << " at " << x << "," << y;
      }
}

// The byte-exact kernels run once per CPU target the machine has.
class GeometryKernels : public CpuTargetTest {};
OCULARIS_ON_EVERY_CPU_TARGET(GeometryKernels);

TEST_P(GeometryKernels, BilinearMatchesReference) {
  const Size2 targets[] = {{1, 1}, {3, 2}, {17, 5}, {40, 31}};
  for (const Size2 s : kAwkwardSizes)
    for (int bits : {24, 32})
      for (const Size2 t : targets) {
        const RasterImage src = RandomImage(s.w, s.h, bits, s.w * 31 + s.h + bits, bits == 32 && s.w % 2);
        if (s.w == t.w && s.h == t.h) continue;
        RasterImage img;
        // Each output is compared with ReferenceBilinear for every awkward source size, both
        // depths and every target size.
        ASSERT_TRUE(ResizeBilinear(src, t.w, t.h, img, nullptr));
        ASSERT_TRUE(SamePixels(img, ReferenceBilinear(src, t.w, t.h)))
            << s.w << "x" << s.h << " -> " << t.w << "x" << t.h;
      }
  // Rows long enough for the vector steps, shrunk (also to less than a
  // quarter, where they step aside) and enlarged; target widths whose rows of
  // 3 w bytes (and 3 w doubles) end inside 16-, 32- and 64-byte runs.
  for (const Size2 s : {Size2{150, 4}, Size2{97, 3}, Size2{400, 3}})
    for (const int w : {5, 11, 22, 26, 43, 64, 65, 113, 301}) {
      // The target widths make rows of 3 w bytes end just past a run; for example, w = 43 gives
      // 129 bytes, one past 128, and w = 22 gives 66 bytes, two past 64.
      const RasterImage src = RandomImage(s.w, s.h, 24, s.w + w);
      RasterImage img;
      ASSERT_TRUE(ResizeBilinear(src, w, 5, img, nullptr));
      ASSERT_TRUE(SamePixels(img, ReferenceBilinear(src, w, 5))) << s.w << "x" << s.h << " -> " << w;
    }
}

TEST(Resize, BilinearEdgesAndRefusals) {
  // One pixel wide: a two-pixel-wide copy whose second column repeats the first.
  RasterImage thin;
  // Numbered(1, 4) stores y in byte 1, so every column of row 2 must read 2: the single column is
  // spread over three without blending in anything else.
  ASSERT_TRUE(ResizeBilinear(Numbered(1, 4), 3, 4, thin, nullptr));
  for (int x = 0; x < 3; ++x) EXPECT_EQ(Px(thin, x, 2)[1], 2);
  RasterImage grey;
  ASSERT_TRUE(grey.Create(4, 4, 8));
  RasterImage refused;
  // An 8-bit source is refused; the resize tests here use only 24- and 32-bit pictures.
  EXPECT_FALSE(ResizeBilinear(grey, 2, 2, refused, nullptr));
}

TEST(Geometry, FlipMirrorAndQuarterTurns) {
  RasterImage img = Numbered(4, 3);
  // A vertical flip of three rows swaps rows 0 and 2, which can be seen in the y byte.
  Apply(MakeFlip(), img);
  EXPECT_EQ(Px(img, 0, 0)[1], 2);
  EXPECT_EQ(Px(img, 0, 1)[1], 1);  // middle row stays
  EXPECT_EQ(Px(img, 3, 2)[1], 0);
  // Mirroring four columns brings old column 3 to column 0 and old column 0 to column 3.
  Apply(MakeMirror(), img);
  EXPECT_EQ(Px(img, 0, 0)[0], 3);
  EXPECT_EQ(Px(img, 3, 0)[0], 0);

  // 4 × 2 turned clockwise: 2 × 4, top row = old left column read bottom to top.
  RasterImage r = Numbered(4, 2);
  Apply(MakeRotate90(), r);
  ASSERT_EQ(r.Width(), 2);
  ASSERT_EQ(r.Height(), 4);
  // The inverse mapping ox = y, oy = H − 1 − x puts old (0, 1) at new (0, 0) and old (3, 1) at new
  // (0, 3).
  EXPECT_EQ(Px(r, 0, 0)[0], 0);
  EXPECT_EQ(Px(r, 0, 0)[1], 1);
  EXPECT_EQ(Px(r, 1, 0)[1], 0);
  EXPECT_EQ(Px(r, 0, 3)[0], 3);
  // Every depth from 8 bits, sizes past one tile: four quarter turns and 90 + 270 give the original back.
  for (int bits : {8, 16, 24, 32}) {
    // The sides differ, so each quarter turn swaps width and height, and four turns must restore
    // both sides and every pixel.
    const RasterImage src = RandomImage(67, 130, bits, bits);
    RasterImage a = src;
    for (int i = 0; i < 4; ++i) Apply(MakeRotate90(), a);
    EXPECT_TRUE(SamePixels(a, src)) << bits;
    Apply(MakeRotate90(), a);
    // One quarter turn brings the old bottom-left pixel (0, 129) to the new top-left.
    EXPECT_EQ(Px(a, 0, 0)[0], Px(src, 0, 129)[0]);
    Apply(MakeRotate270(), a);
    EXPECT_TRUE(SamePixels(a, src)) << bits;
  }
}

// Every pixel lands where the plain mapping puts it, at sizes with odd
// widths, one-pixel sides and more than one tile.
TEST(Geometry, PixelMovesMatchPlainMapping) {
  // Each operation carries its factory, whether it swaps the sides, and the inverse mapping from
  // new to old coordinates.
  struct Op {
    const char* name;
    std::unique_ptr<PixelProcess> (*make)();
    bool turns;
    // Old pixel (x, y) for the new pixel (x, y) of an old W × H picture.
    void (*from)(int x, int y, int W, int H, int& ox, int& oy);
  } ops[] = {
      {"mirror", MakeMirror, false, [](int x, int y, int W, int, int& ox, int& oy) { ox = W - 1 - x, oy = y; }},
      {"flip", MakeFlip, false, [](int x, int y, int, int H, int& ox, int& oy) { ox = x, oy = H - 1 - y; }},
      {"rotate 90", MakeRotate90, true, [](int x, int y, int, int H, int& ox, int& oy) { ox = y, oy = H - 1 - x; }},
      {"rotate 270", MakeRotate270, true, [](int x, int y, int W, int, int& ox, int& oy) { ox = W - 1 - y, oy = x; }},
  };
  // Both orientations of the large sizes are included, so either side can be the long one.
  const Size2 sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {5, 3}, {13, 9}, {4, 3}, {67, 130}, {132, 65}};
  for (int bits : {24, 32})
    for (const Size2 s : sizes)
      for (const Op& op : ops) {
        const RasterImage src = RandomImage(s.w, s.h, bits, s.w * 3 + s.h + bits);
        RasterImage img = src;
        Apply(op.make(), img);
        ASSERT_EQ(img.Width(), op.turns ? s.h : s.w);
        ASSERT_EQ(img.Height(), op.turns ? s.w : s.h);
        for (int y = 0; y < img.Height(); ++y)
          for (int x = 0; x < img.Width(); ++x) {
            int ox, oy;
            // For rotate 90 on a 5 × 3 source, new (0, 0) comes from old (0, 2) and new (2, 4)
            // from old (4, 0).
            op.from(x, y, s.w, s.h, ox, oy);
            ASSERT_EQ(std::memcmp(Px(img, x, y), Px(src, ox, oy), bits / 8), 0)
                << op.name << " " << s.w << "x" << s.h << " " << bits << " at " << x << "," << y;
          }
      }
}

TEST(Geometry, RotationByAngle) {
  struct Case {
    int degrees, w, h;
  } cases[] = {{45, 142, 142}, {30, 136, 136}, {90, 100, 100}, {-315, 142, 142}, {360, 100, 100}};
  // 30 degrees turns each half side of 50 into 50 · cos 30 + 50 · sin 30 ≈ 68.3, so the corners
  // span 118 − (−18) = 136.
  for (const Case& c : cases) {
    RasterImage img = UniformImage(100, 100, 32, 200, 200, 200);
    Apply(MakeRotateAngle(c.degrees), img);
    EXPECT_EQ(img.Width(), c.w) << c.degrees;
    EXPECT_EQ(img.Height(), c.h) << c.degrees;
    if (c.degrees == 45) {
      EXPECT_EQ(Px(img, 0, 0)[0], 0);  // corner outside: black, alpha 0
      EXPECT_EQ(Px(img, 0, 0)[3], 0);
      // (71, 71) is near the centre of the 142 × 142 result, well inside the turned square, so it
      // keeps the uniform 200.
      EXPECT_EQ(Px(img, 71, 71)[0], 200);
    }
  }
  RasterImage thin = Numbered(1, 5, 32);
  Apply(MakeRotateAngle(45), thin);
  // The refused picture keeps its width of 1 instead of growing.
  EXPECT_EQ(thin.Width(), 1);  // refused: width 1
}

// Sizes past one tile of the output as well; offsets of the old picture in
// the new one whole and half; tile rows that end inside vector runs.
TEST_P(GeometryKernels, RotationMatchesReference) {
  // The angles include a quarter turn and two angles past half a turn, all checked against
  // ReferenceRotation's general path rather than a special quarter-turn mapping.
  const Size2 sizes[] = {{2, 2}, {5, 3}, {13, 9}, {33, 17}, {90, 70}, {131, 77}};
  for (int bits : {24, 32})
    for (const Size2 s : sizes)
      for (int degrees : {1, 30, 45, 90, 181, 333}) {
        const RasterImage src = RandomImage(s.w, s.h, bits, s.w + degrees);
        RasterImage img = src;
        Apply(MakeRotateAngle(degrees), img);
        ASSERT_TRUE(SamePixels(img, ReferenceRotation(src, degrees)))
            << s.w << "x" << s.h << " " << degrees << " " << bits;
      }
}

TEST(Geometry, ExpandEdgesRepeatsTheBorder) {
  RasterImage src = Numbered(3, 2);
  RasterImage out;
  // With left 2, top 1, right 1 and bottom 3, the 3 × 2 picture grows to 6 × 6. Each new pixel
  // repeats the nearest edge pixel, so its x byte is x − 2 clamped to 0..2 and its y byte is y − 1
  // clamped to 0..1.
  ASSERT_TRUE(ExpandEdges(src, 2, 1, 1, 3, out));
  ASSERT_EQ(out.Width(), 6);
  ASSERT_EQ(out.Height(), 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(Px(out, x, y)[0], std::clamp(x - 2, 0, 2));
      EXPECT_EQ(Px(out, x, y)[1], std::clamp(y - 1, 0, 1));
    }
}
