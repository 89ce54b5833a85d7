#pragma once
// Histogram and colour statistics of a picture (read-only).

#include <array>
#include <cstdint>
#include <string>

#include "imaging/raster_image.h"

struct HistogramRecord {
  enum Channel : int { kGrey = 0, kRed = 1, kGreen = 2, kBlue = 3 };
  std::array<std::array<std::uint32_t, 256>, 4> counts{};  // by Channel
  int rangeStart = 0, rangeEnd = 255;
  std::int64_t pixelCount = 0;

  // Counts every pixel of an image with pixels and at least 24 bits; grey
  // index (11 b + 59 g + 30 r) / 100.
  static HistogramRecord Count(const RasterImage& image);

  // Mouse selection in graph coordinates (any x; clamped to 0 … 255).
  void Press(int x);
  void Drag(int x);
  void ResetRange() { rangeStart = 0, rangeEnd = 255; }

  // The dialog's figures for the selected channel over the range.
  struct Figures {
    int mean;              // (start + end) / 2
    std::int64_t count;    // sum of the counters in the range
    int average;           // Σ level × counter / Σ counter, 0 without pixels
    std::int64_t percent;  // count × 100 / pixel count, 0 without pixels
  };
  Figures RangeFigures(Channel channel) const;

  // The texts of the dialog's figure labels for the selected channel.
  struct Labels {
    std::string range, mean, pixels, count, average, percent;
  };
  Labels LabelTexts(Channel channel) const;

 private:
  int anchor_ = 0;
};

// A 256 × height graph (24 bits): white, with a black bar per level of
// clamp(counter × height / max, 0, height) pixels from the bottom.
RasterImage BuildHistogramGraph(const std::array<std::uint32_t, 256>& counts, int height);
// Inverts columns start … end over the full height (the selection).
void InvertGraphColumns(RasterImage& graph, int start, int end);

// Number of distinct 24-bit colours; 0 for an image without pixels.
std::int64_t CountColours(const RasterImage& image);
// The colour statistics command's message, "image use N color" in the
// user's language.
std::string ColourCountMessage(std::int64_t colours);
