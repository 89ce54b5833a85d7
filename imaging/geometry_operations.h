#pragma once
// Geometric operations: resize (nearest and bilinear), flip, mirror,
// rotations by 90° and 270° and by any angle, and the edge expansion and
// bilinear sample they share with the filters.

#include <cstdint>
#include <memory>

#include "imaging/pixel_process.h"

// One pixel from its four neighbours p00 (ix, iy), p10 (ix + 1, iy),
// p01 (ix, iy + 1), p11 (ix + 1, iy + 1) at fractions fx, fy. With 32 bits
// the alphas weight the colours; out receives 3 or 4 bytes.
void BilinearSample(const std::uint8_t* p00, const std::uint8_t* p10, const std::uint8_t* p01, const std::uint8_t* p11,
                    double fx, double fy, bool is32, std::uint8_t* out);

// A larger copy with the old pixels at (left, top); every added pixel repeats
// the nearest old one. Any depth of 8 bits or more. Returns false when the
// source is empty or the result cannot be created.
bool ExpandEdges(const RasterImage& source, int left, int top, int right, int bottom, RasterImage& out);

// Resizes into out (emptied first; empty when refused). Interpolation 0: nearest
// pixel, target (x, y) from (x × W / w, y × H / h); needs pixels, at least
// 8 bits and a different size. Returns whether it resized.
bool ResizeNearest(const RasterImage& image, int width, int height, RasterImage& out);
// Interpolation 1: bilinear. Needs pixels, at least 24 bits, a positive and different size.
bool ResizeBilinear(const RasterImage& image, int width, int height, RasterImage& out, ProgressSink* progress);

std::unique_ptr<PixelProcess> MakeFlip();
std::unique_ptr<PixelProcess> MakeMirror();
std::unique_ptr<PixelProcess> MakeRotate90();
std::unique_ptr<PixelProcess> MakeRotate270();
// Clockwise by degrees (any integer; brought into 0 … 359).
std::unique_ptr<PixelProcess> MakeRotateAngle(int degrees);
