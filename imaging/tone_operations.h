#pragma once
// Tone and colour operations of the adjustment menu. Each factory builds one
// operation with its parameters (the dialogs' values, see the comments).

#include <memory>

#include "imaging/pixel_process.h"

// p: slider 0-200 (below 0 taken as 0); table[v] = clamp(p × v / 100).
std::unique_ptr<PixelProcess> MakeBrightness(int p, int channelMask);
// p: slider 0-200; table[v] = clamp(128 + (v − 128) × p / 100).
std::unique_ptr<PixelProcess> MakeContrast(int p, int channelMask);
// gamma = slider / 100; table[v] = nearest(255 × (v / 255)^(1/gamma)).
std::unique_ptr<PixelProcess> MakeGamma(double gamma, int channelMask);
std::unique_ptr<PixelProcess> MakeInvert();
std::unique_ptr<PixelProcess> MakeGrey();
std::unique_ptr<PixelProcess> MakePseudoColour();
// Deltas −128 … 128 added to red, green and blue.
std::unique_ptr<PixelProcess> MakeAddRgb(int dr, int dg, int db);
// h, s: sliders 0-200, 100 = unchanged.
std::unique_ptr<PixelProcess> MakeHueSaturation(int h, int s);
// low, high: 0-255.
std::unique_ptr<PixelProcess> MakeLevels(int low, int high, int channelMask);
std::unique_ptr<PixelProcess> MakeAutoLevels();
std::unique_ptr<PixelProcess> MakeAutoContrast();
std::unique_ptr<PixelProcess> MakeAutoColour();

enum class ToneRange : int { kShadows = 0, kMidtones = 1, kHighlights = 2 };
// Amounts −100 … 100 for cyan-red, magenta-green, yellow-blue.
std::unique_ptr<PixelProcess> MakeColourBalance(ToneRange range, int cr, int mg, int yb, bool preserveLuminosity);

// nearest: halves away from zero.
int NearestInt(double v);
