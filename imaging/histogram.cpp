// Compiled once per CPU target (Highway's foreach_target) for the grey
// levels of a row; the counting and the rest are plain code, compiled once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/histogram.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace ocularis::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// grey[x] = (11 b + 59 g + 30 r) / 100 for the pixels of a row of 3 or 4
// bytes each; returns the pixels done (whole runs of lanes). The sum fits 16
// bits, and (sum × 5243) >> 19 is sum / 100 for every sum up to 25500.
int GreyLevels(const std::uint8_t* row, int width, int bpp, std::uint8_t* grey) {
  const hn::ScalableTag<std::uint16_t> d;
  const hn::Rebind<std::uint8_t, decltype(d)> d8;
  const int lanes = static_cast<int>(hn::Lanes(d));
  const auto k11 = hn::Set(d, 11), k59 = hn::Set(d, 59), k30 = hn::Set(d, 30), k5243 = hn::Set(d, 5243);
  int x = 0;
  for (; x + lanes <= width; x += lanes) {
    hn::Vec<decltype(d8)> b, g, r, a;
    const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * bpp;
    if (bpp == 3)
      hn::LoadInterleaved3(d8, p, b, g, r);
    else
      hn::LoadInterleaved4(d8, p, b, g, r, a);
    const auto sum = hn::Add(hn::Add(hn::Mul(hn::PromoteTo(d, b), k11), hn::Mul(hn::PromoteTo(d, g), k59)),
                             hn::Mul(hn::PromoteTo(d, r), k30));
    const auto level = hn::ShiftRight<3>(hn::MulHigh(sum, k5243));  // at most 255
    hn::StoreU(hn::DemoteTo(d8, hn::BitCast(hn::RebindToSigned<decltype(d)>(), level)), d8, grey + x);
  }
  return x;
}

}  // namespace ocularis::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "imaging/histogram.h"
#include "imaging/image_threads.h"
#include "platform/ui_text.h"

namespace ocularis {
HWY_EXPORT(GreyLevels);
}  // namespace ocularis

HistogramRecord HistogramRecord::Count(const RasterImage& image) {
  HistogramRecord r;
  if (!image.IsTrueColour()) return r;
  const int w = image.Width(), h = image.Height(), bpp = image.BytesPerPixel();
  // Counts per band of rows, then added.
  using Counts = std::array<std::array<std::uint32_t, 256>, 4>;
  const int bands = ImageBands(h);
  std::vector<Counts> parts(bands, Counts{});
  ForEachBand(h, bands, [&](int band, int y0, int y1) {
    // Even and odd pixels count into separate sets, so neighbouring
    // increments of one counter do not wait on each other.
    Counts& c = parts[band];
    Counts odd{};
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) + 1);
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* row = image.Row(y);
      using namespace ocularis;  // the dispatch table's name is unqualified
      int x = HWY_DYNAMIC_DISPATCH(GreyLevels)(row, w, bpp, grey.data());
      for (const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * bpp; x < w; ++x, p += bpp)
        grey[x] = static_cast<std::uint8_t>((11 * p[0] + 59 * p[1] + 30 * p[2]) / 100);
      const std::uint8_t* p = row;
      for (x = 0; x + 1 < w; x += 2, p += 2 * bpp) {
        ++c[kGrey][grey[x]], ++c[kRed][p[2]], ++c[kGreen][p[1]], ++c[kBlue][p[0]];
        ++odd[kGrey][grey[x + 1]], ++odd[kRed][p[bpp + 2]], ++odd[kGreen][p[bpp + 1]], ++odd[kBlue][p[bpp]];
      }
      if (x < w) ++c[kGrey][grey[x]], ++c[kRed][p[2]], ++c[kGreen][p[1]], ++c[kBlue][p[0]];
    }
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 256; ++i) c[k][i] += odd[k][i];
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

std::string ColourCountMessage(std::int64_t colours) {
  return FormatText(UiTr("ColourStatistics", "image use %1 color"), {std::to_string(colours)});
}
#endif  // HWY_ONCE
