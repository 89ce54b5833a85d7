// The row kernels of the HLS round trips against the per-pixel formulas, on
// every CPU target, at widths that cut the vector runs and blocks.
#include "imaging/hls_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "imaging/colour_space.h"
#include "tests/support/cpu_targets.h"

namespace {

// Colours that reach every branch: a grid over the cube, every blue/green
// pair beside a dark, a middle and a full red, and odd lengths after them.
std::vector<std::uint8_t> Colours(int bpp) {
  std::vector<std::uint8_t> px;
  auto add = [&](int b, int g, int r) {
    px.insert(px.end(), {std::uint8_t(b), std::uint8_t(g), std::uint8_t(r)});
    if (bpp == 4) px.push_back(std::uint8_t(b ^ g ^ r));  // alpha, must stay
  };
  for (int b = 0; b < 256; b += 3)
    for (int g = 0; g < 256; g += 3)
      for (int r = 0; r < 256; r += 3) add(b, g, r);
  for (int r : {0, 128, 255})
    for (int b = 0; b < 256; ++b)
      for (int g = 0; g < 256; ++g) add(b, g, r);
  std::mt19937 random(7);
  for (int i = 0; i < 77; ++i) add(random() & 255, random() & 255, random() & 255);
  return px;
}

// Runs the kernel over rows of `width` pixels (the last one shorter).
template <typename Kernel>
void ByRows(std::vector<std::uint8_t>& px, int bpp, int width, Kernel kernel) {
  const int n = static_cast<int>(px.size()) / bpp;
  for (int x = 0; x < n; x += width) kernel(px.data() + static_cast<std::size_t>(x) * bpp, std::min(width, n - x));
}

// Row widths: single pixels, widths beside 2, 4 and 8 lanes, beside a block
// of 128 pixels, and long rows.
constexpr int kWidths[] = {1, 3, 7, 9, 17, 127, 129, 1001, 4000};

class HlsRows : public CpuTargetTest {};

TEST_P(HlsRows, HueAndSaturationGiveThePerPixelBytes) {
  const struct {
    int hue, saturation;
  } cases[] = {{100, 100}, {120, 80}, {50, 150}, {0, 0}, {300, 250}, {100, 0}, {0, 100}, {199, 101}};
  for (int bpp : {3, 4})
    for (const auto c : cases) {
      const std::vector<std::uint8_t> before = Colours(bpp);
      std::vector<std::uint8_t> want = before, got = before;
      for (std::size_t i = 0; i < want.size(); i += bpp) {
        Hls h = BgrToHls(want[i], want[i + 1], want[i + 2]);
        if (c.hue != 100) h.h = c.hue < 100 ? h.h * c.hue / 100 : h.h + (c.hue - 100) * (1 - h.h) / 100;
        if (c.saturation != 100) h.s = h.s * c.saturation / 100;
        HlsToBgr(h, &want[i]);
      }
      for (int width : {3, 129, 1001}) {
        got = before;
        ByRows(got, bpp, width,
               [&](std::uint8_t* row, int w) { ChangeHueSaturationRow(row, w, bpp, c.hue, c.saturation); });
        for (std::size_t i = 0; i < want.size(); i += bpp)
          ASSERT_TRUE(std::equal(&want[i], &want[i] + bpp, &got[i]))
              << "hue " << c.hue << " saturation " << c.saturation << " bpp " << bpp << " width " << width << " pixel "
              << int(before[i]) << "," << int(before[i + 1]) << "," << int(before[i + 2]) << " gives " << int(got[i])
              << "," << int(got[i + 1]) << "," << int(got[i + 2]) << ", not " << int(want[i]) << "," << int(want[i + 1])
              << "," << int(want[i + 2]);
      }
    }
}

TEST_P(HlsRows, BalanceKeepingLightnessGivesThePerPixelBytes) {
  std::mt19937 random(11);
  std::array<std::uint8_t, 256> tables[3];
  for (auto& t : tables)
    for (int v = 0; v < 256; ++v) t[v] = static_cast<std::uint8_t>(std::clamp<int>(v + random() % 61 - 30, 0, 255));
  for (int bpp : {3, 4}) {
    std::vector<std::uint8_t> want = Colours(bpp), got = want;
    for (std::size_t i = 0; i < want.size(); i += bpp) {
      std::uint8_t* p = &want[i];
      Hls h = BgrToHls(tables[0][p[0]], tables[1][p[1]], tables[2][p[2]]);
      h.l = ((std::max({p[0], p[1], p[2]}) + std::min({p[0], p[1], p[2]})) / 2) / 255.0;
      HlsToBgr(h, p);
    }
    for (int width : kWidths) {
      got = Colours(bpp);
      ByRows(got, bpp, width, [&](std::uint8_t* row, int w) {
        BalanceKeepingLightnessRow(row, w, bpp, tables[0], tables[1], tables[2]);
      });
      ASSERT_EQ(got, want) << "bpp " << bpp << " width " << width;
    }
  }
}

OCULARIS_ON_EVERY_CPU_TARGET(HlsRows);

}  // namespace
