#include "imaging/histogram.h"

#include <algorithm>
#include <cstring>
#include <vector>

HistogramRecord HistogramRecord::Count(const RasterImage& image) {
  HistogramRecord r;
  if (!image.IsTrueColour()) return r;
  const int w = image.Width(), bpp = image.BytesPerPixel();
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* p = image.Row(y);
    for (int x = 0; x < w; ++x, p += bpp) {
      ++r.counts[kGrey][(11 * p[0] + 59 * p[1] + 30 * p[2]) / 100];
      ++r.counts[kRed][p[2]];
      ++r.counts[kGreen][p[1]];
      ++r.counts[kBlue][p[0]];
    }
  }
  r.pixelCount = static_cast<std::int64_t>(w) * image.Height();
  return r;
}

void HistogramRecord::Press(int x) {
  anchor_ = x;
  rangeStart = rangeEnd = std::clamp(x, 0, 255);
}

void HistogramRecord::Drag(int x) {
  rangeStart = std::clamp(std::min(anchor_, x), 0, 255);
  rangeEnd = std::clamp(std::max(anchor_, x), 0, 255);
}

HistogramRecord::Figures HistogramRecord::RangeFigures(Channel channel) const {
  Figures f{(rangeStart + rangeEnd) / 2, 0, 0, 0};
  std::int64_t weighted = 0;
  for (int i = rangeStart; i <= rangeEnd; ++i) {
    f.count += counts[channel][i];
    weighted += static_cast<std::int64_t>(i) * counts[channel][i];
  }
  f.average = f.count == 0 ? 0 : static_cast<int>(weighted / f.count);
  f.percent = pixelCount == 0 ? 0 : f.count * 100 / pixelCount;
  return f;
}

HistogramRecord::Labels HistogramRecord::LabelTexts(Channel channel) const {
  const Figures f = RangeFigures(channel);
  return {std::to_string(rangeStart) + " .. " + std::to_string(rangeEnd),
          std::to_string(f.mean),
          std::to_string(pixelCount),
          std::to_string(f.count),
          std::to_string(f.average),
          std::to_string(f.percent) + " %"};
}

RasterImage BuildHistogramGraph(const std::array<std::uint32_t, 256>& counts, int height) {
  RasterImage g;
  if (!g.Create(256, height, 24)) return g;
  std::memset(g.Pixels(), 255, g.ByteSize());
  const std::uint32_t m = *std::max_element(counts.begin(), counts.end());
  if (m == 0) return g;
  for (int i = 0; i < 256; ++i) {
    const std::int64_t bar = std::clamp<std::int64_t>(static_cast<std::int64_t>(counts[i]) * height / m, 0, height);
    for (int k = 0; k < bar; ++k) std::memset(g.Row(height - 1 - k) + 3 * i, 0, 3);
  }
  return g;
}

void InvertGraphColumns(RasterImage& graph, int start, int end) {
  if (!graph.IsTrueColour()) return;
  start = std::max(start, 0);
  end = std::min(end, graph.Width() - 1);
  const int bpp = graph.BytesPerPixel();
  for (int y = 0; y < graph.Height(); ++y) {
    std::uint8_t* p = graph.Row(y);
    for (int x = start; x <= end; ++x)
      for (int c = 0; c < 3; ++c) p[x * bpp + c] = static_cast<std::uint8_t>(255 - p[x * bpp + c]);
  }
}

std::int64_t CountColours(const RasterImage& image) {
  if (!image.IsTrueColour()) return 0;
  // One bit per possible colour (2 MiB) instead of one byte: same answer.
  std::vector<std::uint64_t> seen((1u << 24) / 64, 0);
  std::int64_t n = 0;
  const int w = image.Width(), bpp = image.BytesPerPixel();
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* p = image.Row(y);
    for (int x = 0; x < w; ++x, p += bpp) {
      const std::uint32_t key = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
      std::uint64_t& word = seen[key >> 6];
      const std::uint64_t bit = 1ULL << (key & 63);
      n += (word & bit) == 0;
      word |= bit;
    }
  }
  return n;
}

std::string ColourCountMessage(std::int64_t colours) { return "image use " + std::to_string(colours) + " color"; }
