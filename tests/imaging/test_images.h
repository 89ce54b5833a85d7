/*
 * Builds the pictures shared by the imaging tests: seeded random images and single-colour images.
 * Pixels are reached through Row and BytesPerPixel, and two images are compared byte by byte over
 * their pixel bytes only. Bytes within a pixel run blue, green, red, then alpha at 32 bits.
 */
#pragma once
// Small pictures for the imaging tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "imaging/raster_image.h"

// The bytes come from std::mt19937 seeded with seed, so the same seed gives the same picture on
// each run. The fill spans ByteSize, row padding included; with opaque set, a 32-bit image then
// has every alpha overwritten with 255.
inline RasterImage RandomImage(int w, int h, int bits, unsigned seed, bool opaque = true) {
  RasterImage img;
  EXPECT_TRUE(img.Create(w, h, bits));
  std::mt19937 rng(seed);
  for (std::size_t i = 0; i < img.ByteSize(); ++i) img.Pixels()[i] = static_cast<std::uint8_t>(rng());
  if (bits == 32 && opaque)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.Row(y)[4 * x + 3] = 255;
  return img;
}

inline RasterImage UniformImage(int w, int h, int bits, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  RasterImage img;
  EXPECT_TRUE(img.Create(w, h, bits));
  // Bytes per pixel, 3 or 4; only the 4-byte form gets an alpha byte, set opaque.
  const int n = bits / 8;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.Row(y) + n * x;
      p[0] = b, p[1] = g, p[2] = r;
      if (n == 4) p[3] = 255;
    }
  return img;
}

// Pixel x of row y; the const overload serves read-only comparisons.
inline std::uint8_t* Px(RasterImage& img, int x, int y) { return img.Row(y) + img.BytesPerPixel() * x; }
inline const std::uint8_t* Px(const RasterImage& img, int x, int y) { return img.Row(y) + img.BytesPerPixel() * x; }

// Same size, depth and pixel bytes (padding ignored); the first difference otherwise.
inline ::testing::AssertionResult SamePixels(const RasterImage& a, const RasterImage& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel())
    return ::testing::AssertionFailure() << "shape " << a.Width() << "x" << a.Height() << "x" << a.BitsPerPixel()
                                         << " vs " << b.Width() << "x" << b.Height() << "x" << b.BitsPerPixel();
  // Only the pixel bytes of each row are counted, so differing stride padding never fails the
  // comparison.
  const std::size_t n = static_cast<std::size_t>(a.Width()) * a.BytesPerPixel();
  for (int y = 0; y < a.Height(); ++y)
    for (std::size_t i = 0; i < n; ++i)
      if (a.Row(y)[i] != b.Row(y)[i])
        return ::testing::AssertionFailure()
               << "byte " << i << " of row " << y << ": " << int(a.Row(y)[i]) << " vs " << int(b.Row(y)[i]);
  return ::testing::AssertionSuccess();
}

// Awkward sizes for kernel-versus-reference checks.
struct Size2 {
  int w, h;
};
// Single rows and columns and odd widths, to reach edge handling in the kernels.
inline constexpr Size2 kAwkwardSizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {5, 3}, {13, 9}, {33, 17}};
