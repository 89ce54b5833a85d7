#include "imaging/histogram.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "imaging/image_threads.h"

HistogramRecord HistogramRecord::Count(const RasterImage& image) {
  HistogramRecord r;
  if (!image.IsTrueColour()) return r;
  const int w = image.Width(), h = image.Height(), bpp = image.BytesPerPixel();
  // Counts per band of rows, then added.
  using Counts = std::array<std::array<std::uint32_t, 256>, 4>;
  const int bands = ImageBands(h);
  std::vector<Counts> parts(bands, Counts{});
  ForEachBand(h, bands, [&](int band, int y0, int y1) {
    Counts& c = parts[band];
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* p = image.Row(y);
      for (int x = 0; x < w; ++x, p += bpp) {
        ++c[kGrey][(11 * p[0] + 59 * p[1] + 30 * p[2]) / 100];
        ++c[kRed][p[2]];
        ++c[kGreen][p[1]];
        ++c[kBlue][p[0]];
      }
    }
  });
  for (const Counts& c : parts)
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 256; ++i) r.counts[k][i] += c[k][i];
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
  // Each band of rows marks its own set; the sets are joined and counted.
  constexpr std::size_t kWords = (1u << 24) / 64;
  const int w = image.Width(), h = image.Height(), bpp = image.BytesPerPixel();
  const int bands = ImageBands(h);
  std::vector<std::uint64_t> seen(kWords * bands, 0);
  ForEachBand(h, bands, [&](int band, int y0, int y1) {
    std::uint64_t* set = seen.data() + kWords * band;
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* p = image.Row(y);
      for (int x = 0; x < w; ++x, p += bpp) {
        const std::uint32_t key = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
        set[key >> 6] |= 1ULL << (key & 63);
      }
    }
  });
  std::int64_t n = 0;
  for (std::size_t i = 0; i < kWords; ++i) {
    std::uint64_t word = seen[i];
    for (int band = 1; band < bands; ++band) word |= seen[kWords * band + i];
    n += std::popcount(word);
  }
  return n;
}

std::string ColourCountMessage(std::int64_t colours) { return "image use " + std::to_string(colours) + " color"; }
