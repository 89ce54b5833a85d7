/*
 * Checks the histogram record, its graph bitmaps, colour counting, the label texts and the zoom
 * steps. HistogramRecord::Count fills one counter array per channel plus a grey array indexed by
 * (11 · B + 59 · G + 30 · R) / 100. Press and Drag then set a selected level range, which
 * RangeFigures and LabelTexts summarise. BuildHistogramGraph draws one column per level, scaled to
 * the largest counter, and InvertGraphColumns marks a selection on it. The HistogramCount suite
 * recomputes the counters by hand on every CPU target.
 */
#include "imaging/histogram.h"

#include <gtest/gtest.h>

#include "imaging/zoom.h"
#include "test_images.h"
#include "tests/support/cpu_targets.h"

TEST(Histogram, UniformGreyFillsOneBin) {
  // Thirty pixels of grey 128 fall in bin 128 of all four counter arrays.
  HistogramRecord h = HistogramRecord::Count(UniformImage(6, 5, 24, 128, 128, 128));
  EXPECT_EQ(h.pixelCount, 30);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(h.counts[c][128], 30u);
  const auto f = h.RangeFigures(HistogramRecord::kGrey);
  EXPECT_EQ(f.count, 30);
  EXPECT_EQ(f.average, 128);
  EXPECT_EQ(f.percent, 100);
  // mean is the midpoint of the selected range, (0 + 255) / 2 = 127 before any selection, while
  // average is the average level of the pixels inside it.
  EXPECT_EQ(f.mean, 127);

  // In a 40-row graph of the red counters, the only bar, at level 128, fills its whole column.
  const RasterImage graph = BuildHistogramGraph(h.counts[HistogramRecord::kRed], 40);
  EXPECT_EQ(graph.Width(), 256);
  EXPECT_EQ(Px(graph, 128, 0)[0], 0);     // full-height bar
  EXPECT_EQ(Px(graph, 127, 39)[0], 255);  // no bar elsewhere
}

TEST(Histogram, CountsChannelsAndGreyIndex) {
  RasterImage img = UniformImage(2, 1, 32, 10, 20, 30);
  Px(img, 1, 0)[2] = 200;
  const HistogramRecord h = HistogramRecord::Count(img);
  // Pixel 0 is (B, G, R) = (10, 20, 30): (110 + 1180 + 900) / 100 = 21. Pixel 1 has red 200, which
  // gives the index on the next line.
  EXPECT_EQ(h.counts[HistogramRecord::kGrey][21], 1u);
  EXPECT_EQ(h.counts[HistogramRecord::kGrey][(110 + 1180 + 6000) / 100], 1u);
  EXPECT_EQ(h.counts[HistogramRecord::kRed][200], 1u);
  EXPECT_EQ(h.counts[HistogramRecord::kBlue][10], 2u);
  RasterImage grey;
  ASSERT_TRUE(grey.Create(2, 2, 8));
  // An 8-bit picture is not counted, and an empty record reports percent 0.
  EXPECT_EQ(HistogramRecord::Count(grey).pixelCount, 0);
  EXPECT_EQ(HistogramRecord::Count(RasterImage()).RangeFigures(HistogramRecord::kRed).percent, 0);
}

// Every pixel counted once per channel with the grey index of the plain rule,
// on every target, at widths beside the 8-, 16- and 32-pixel runs; the last
// row holds the extreme colours.
class HistogramCount : public CpuTargetTest {};

TEST_P(HistogramCount, MatchesAPlainCount) {
  for (int bits : {24, 32})
    for (int w : {1, 7, 15, 17, 33, 70}) {
      RasterImage img = RandomImage(w, 5, bits, static_cast<unsigned>(w * 3 + bits));
      const std::uint8_t extremes[][3] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
      // The last row cycles through white, black and the three pure channels, so grey indices 0
      // and 255 are both reached.
      for (int x = 0; x < w; ++x) std::copy(extremes[x % 5], extremes[x % 5] + 3, Px(img, x, 4));
      HistogramRecord want;
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < w; ++x) {
          const std::uint8_t* p = Px(img, x, y);
          ++want.counts[HistogramRecord::kGrey][(11 * p[0] + 59 * p[1] + 30 * p[2]) / 100];
          ++want.counts[HistogramRecord::kRed][p[2]], ++want.counts[HistogramRecord::kGreen][p[1]];
          ++want.counts[HistogramRecord::kBlue][p[0]];
        }
      const HistogramRecord got = HistogramRecord::Count(img);
      EXPECT_EQ(got.counts, want.counts) << bits << " bits, width " << w;
      EXPECT_EQ(got.pixelCount, 5 * w);
    }
}

OCULARIS_ON_EVERY_CPU_TARGET(HistogramCount);

TEST(Histogram, MouseSelectionAndGraphBars) {
  RasterImage img = UniformImage(4, 1, 24, 0, 0, 0);
  for (int x = 0; x < 4; ++x) Px(img, x, 0)[0] = static_cast<std::uint8_t>(x < 2 ? 50 : 60);
  HistogramRecord h = HistogramRecord::Count(img);
  // The range is clamped to 0..255 and put in order, so pressing at 300 and dragging to 200
  // selects 200..255.
  h.Press(300);
  h.Drag(200);
  EXPECT_EQ(h.rangeStart, 200);
  EXPECT_EQ(h.rangeEnd, 255);
  h.Press(60);  // a click selects one level
  auto f = h.RangeFigures(HistogramRecord::kBlue);
  // Level 60 holds two of the four blue bytes, giving count 2 and 50 percent.
  EXPECT_EQ(f.mean, 60);
  EXPECT_EQ(f.average, 60);
  EXPECT_EQ(f.count, 2);
  EXPECT_EQ(f.percent, 50);
  h.Press(61);
  // Level 61 holds no pixel, so the average is 0 rather than a division by zero.
  EXPECT_EQ(h.RangeFigures(HistogramRecord::kBlue).average, 0);
  h.Press(-5);
  // −5 is clamped to 0, and the range 0..55 holds the two pixels at 50.
  h.Drag(55);
  f = h.RangeFigures(HistogramRecord::kBlue);
  EXPECT_EQ(h.rangeStart, 0);
  EXPECT_EQ(f.count, 2);
  EXPECT_EQ(f.average, 50);

  // Bars scale to the largest counter: 2 of 4 → half height; the selection inverts columns.
  std::array<std::uint32_t, 256> counts{};
  // Counter 11 is half the largest, so in a 10-row graph its bar starts at row 5 and row 4 above
  // it stays white.
  counts[10] = 4;
  counts[11] = 2;
  RasterImage graph = BuildHistogramGraph(counts, 10);
  EXPECT_EQ(Px(graph, 11, 5)[0], 0);
  EXPECT_EQ(Px(graph, 11, 4)[0], 255);
  // Inverting column 11 turns bar pixels white and empty pixels black; column 12, which has no
  // bar, stays white.
  InvertGraphColumns(graph, 11, 11);
  EXPECT_EQ(Px(graph, 11, 4)[0], 0);
  EXPECT_EQ(Px(graph, 11, 5)[0], 255);
  EXPECT_EQ(Px(graph, 12, 0)[0], 255);
}

TEST(ColourCount, DistinctColours) {
  RasterImage img = UniformImage(5, 3, 24, 0, 0, 0);
  std::memset(Px(img, 1, 1), 255, 3);
  std::memset(Px(img, 4, 2), 255, 3);
  // Only two colours remain: black and white.
  EXPECT_EQ(CountColours(img), 2);
  EXPECT_EQ(CountColours(RasterImage()), 0);
  // Channels are told apart: (1, 0, 0) and (0, 0, 1) differ.
  Px(img, 0, 0)[0] = 1;
  Px(img, 1, 0)[2] = 1;
  // Changing one byte of each of two black pixels adds two new colours, 4 in all.
  EXPECT_EQ(CountColours(img), 4);
}

TEST(Histogram, LabelTexts) {
  RasterImage img = UniformImage(4, 1, 24, 0, 0, 0);
  Px(img, 0, 0)[2] = 10;
  Px(img, 1, 0)[2] = 21;
  struct Case {
    int press, drag;
    const char *range, *mean, *count, *average, *percent;
  } cases[] = {
      {0, 255, "0 .. 255", "127", "4", "7", "100 %"},
      {300, 200, "200 .. 255", "227", "0", "0", "0 %"},
      {5, 21, "5 .. 21", "13", "2", "15", "50 %"},  // (10 + 21) / 2, truncated
      {21, 21, "21 .. 21", "21", "1", "21", "25 %"},
  };
  // Red is 10 and 21 in two pixels and 0 in the other two, so over 0..255 the average is 31 / 4 =
  // 7, and over 5..21 it is (10 + 21) / 2 = 15, with 2 of 4 pixels giving 50 %.
  HistogramRecord h = HistogramRecord::Count(img);
  for (const Case& c : cases) {
    h.Press(c.press);
    h.Drag(c.drag);
    const HistogramRecord::Labels l = h.LabelTexts(HistogramRecord::kRed);
    EXPECT_EQ(l.range, c.range) << c.press;
    EXPECT_EQ(l.mean, c.mean) << c.press;
    EXPECT_EQ(l.pixels, "4") << c.press;
    EXPECT_EQ(l.count, c.count) << c.press;
    EXPECT_EQ(l.average, c.average) << c.press;
    EXPECT_EQ(l.percent, c.percent) << c.press;
  }
  // No pixels: every figure 0, no division by the pixel count.
  const HistogramRecord::Labels none = HistogramRecord().LabelTexts(HistogramRecord::kGrey);
  EXPECT_EQ(none.pixels, "0");
  EXPECT_EQ(none.percent, "0 %");
  EXPECT_EQ(ColourCountMessage(2), "image use 2 color");
}

// Zoom factors skip 0: positive values enlarge and negative values shrink, with steps 2 → 1 → −2
// and −1 → 2. Both ends are held at 16 and −16, and 100 at −3 becomes 100 / 3 = 33. 4000 × 3000
// fits 1000 × 700 at −5 (800 × 600), while −4 would need 750 rows.
TEST(Zoom, StepsLimitsAndInitialFit) {
  int z = 1;
  for (int i = 0; i < 18; ++i) z = zoom::ZoomIn(z);
  EXPECT_EQ(z, 16);
  EXPECT_EQ(zoom::ZoomOut(2), 1);
  EXPECT_EQ(zoom::ZoomOut(1), -2);
  EXPECT_EQ(zoom::ZoomIn(-2), -1);
  EXPECT_EQ(zoom::ZoomIn(-1), 2);
  EXPECT_EQ(zoom::ZoomOut(-16), -16);
  EXPECT_EQ(zoom::ZoomIn(-17), -16);
  EXPECT_EQ(zoom::ZoomedSize(100, 3), 300);
  EXPECT_EQ(zoom::ZoomedSize(100, -3), 33);
  EXPECT_EQ(zoom::ZoomedSize(100, 0), 100);
  EXPECT_EQ(zoom::InitialFit(4000, 3000, 1000, 700), -5);
  EXPECT_EQ(zoom::InitialFit(0, 0, 1000, 700), -1);
  EXPECT_EQ(zoom::InitialFit(100000, 10, 1000, 700), -17);
}
