#pragma once
// Smoothing and sharpening filters. All accept an image with pixels and at
// least 24 bits per pixel and leave alpha alone, except the mean filter on a
// 32-bit image (alpha-weighted). Borders behave as if the edge pixels were
// repeated outwards.

#include <memory>
#include <vector>

#include "imaging/pixel_process.h"

// Square kernel of odd size k (3 or 5 here), weights in row order; divisor
// below 2 taken as 1; channel = clamp(sum / divisor + offset).
std::unique_ptr<PixelProcess> MakeConvolution(int k, std::vector<int> weights, int divisor, int offset);
std::unique_ptr<PixelProcess> MakeLowPass();    // 1 2 1 / 2 4 2 / 1 2 1, divisor 16
std::unique_ptr<PixelProcess> MakeAntiAlias();  // 5 × 5 Gaussian, divisor 52
// Eight outer weights −1, centre s + 8, divisor s: smaller s sharpens more.
std::unique_ptr<PixelProcess> MakeSharpen(int s);
// The three sharpening strengths the program offers: s = 14, 8 and 4.
std::unique_ptr<PixelProcess> MakeSharpenLow();
std::unique_ptr<PixelProcess> MakeSharpenMedium();
std::unique_ptr<PixelProcess> MakeSharpenHigh();
// Mean over an n × n window (n below 2 taken as 2); running sums.
std::unique_ptr<PixelProcess> MakeMean(int n);
// 3 × 3 median by grey value (11 b + 59 g + 30 r) / 100; among equal grey
// values the earlier one in the window (row by row) ranks first.
std::unique_ptr<PixelProcess> MakeGreyMedian();
// Fourth-order recursive Gaussian; radii below 1 taken as 1.
std::unique_ptr<PixelProcess> MakeRecursiveGaussian(int horizontalRadius, int verticalRadius);

// The recursive filter's coefficients for a radius (exposed for tests).
struct GaussCoefficients {
  double np[5], dp[5], nm[5], dm[5], bp[5], bm[5];
};
GaussCoefficients GaussCoefficientsForRadius(int radius);
