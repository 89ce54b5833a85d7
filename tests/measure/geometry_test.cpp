/*
 * Exercises the integer geometry behind the measurement entities: the four-corner band around a
 * segment and its inside test, circles from three points, a diameter, a radius or a fit, the wedge
 * angle between two lines with its degrees-minutes-seconds packing, and the row-scan polygon area.
 * Each test is a table or a few direct calls whose expected values are hand-computed integers,
 * including cases at the int32 limits.
 */
#include "measure/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <opencv2/core.hpp>
#include <vector>

namespace {

TEST(SegmentBand, CornersFollowTheRulesInOrder) {
  struct Case {
    const char* name;
    cv::Point a, b;
    std::array<Point64, 4> corners;
  };
  // With w = 2 a vertical band reaches w + 3 = 5 either side (45 to 55) and runs w + 4 = 6 past
  // each end (4 to 106); the order of the listed corners is also checked.
  const Case cases[] = {
      {"rising", {10, 10}, {100, 50}, {{{99, 38}, {89, 50}, {11, 22}, {21, 10}}}},
      {"falling", {10, 50}, {100, 10}, {{{-1, 50}, {9, 62}, {111, 22}, {101, 10}}}},
      {"vertical", {50, 10}, {50, 100}, {{{45, 4}, {55, 4}, {55, 106}, {45, 106}}}},
      {"vertical reversed", {50, 100}, {50, 10}, {{{45, 94}, {55, 94}, {55, 16}, {45, 16}}}},
      // A single point: a (2w + 8) × (2w + 6) rectangle around it.
      {"point", {20, 30}, {20, 30}, {{{14, 25}, {14, 35}, {26, 35}, {26, 25}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(SegmentBand(c.a, c.b, 2), c.corners) << c.name;
}

TEST(SegmentBand, EvenOddInsideTest) {
  struct Case {
    cv::Point a, b, p;
    bool inside;
  };
  // Each point is judged against the four corners from SegmentBand by the even-odd rule, so the
  // shortened and offset bands of the cases above decide these answers.
  const Case cases[] = {
      {{10, 10}, {100, 50}, {55, 30}, true},   // on the segment
      {{10, 10}, {100, 50}, {55, 60}, false},  // far off
      {{10, 50}, {100, 10}, {55, 32}, true},   // falling: band on its greater-y side
      {{50, 10}, {50, 100}, {53, 50}, true},   // vertical
      {{50, 10}, {50, 100}, {57, 50}, false},  // beyond w + 3
      {{50, 100}, {50, 10}, {50, 12}, false},  // reversed band is shortened at the ends
      {{20, 30}, {20, 30}, {20, 30}, true},    // zero length
      {{20, 30}, {20, 30}, {30, 30}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(InSegmentBand(c.a, c.b, 2, c.p), c.inside) << c.a << c.b << " at " << c.p;
}

TEST(SegmentBand, ExtremeValuesDoNotOverflow) {
  const cv::Point lo(INT32_MIN, INT32_MIN), hi(INT32_MAX, INT32_MAX);
  // Spanning the whole int32 range with width INT32_MAX must contain the origin; a negated maximum
  // width at one far corner must not, and neither call may overflow.
  EXPECT_TRUE(InSegmentBand(lo, hi, INT32_MAX, {0, 0}));
  EXPECT_FALSE(InSegmentBand(lo, lo, -INT32_MAX, {0, 0}));
}

TEST(CircleRoutines, ThreePointsDiameterAndRadius) {
  // (0,0), (2,0) and (0,2) give centre (1, 1) and radius √2, stored as 1; the second triple gives
  // centre (9, 8) and √37 ≈ 6.08, stored as 6.
  auto c = CircleThroughThreePoints({0, 0}, {2, 0}, {0, 2});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->centre, cv::Point(1, 1));
  EXPECT_EQ(c->radius, 1);
  c = CircleThroughThreePoints({3, 7}, {11, 2}, {5, 13});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->centre, cv::Point(9, 8));
  EXPECT_EQ(c->radius, 6);
  // Collinear or coincident points have no circle, so the optional comes back empty.
  EXPECT_FALSE(CircleThroughThreePoints({0, 0}, {1, 1}, {5, 5}));
  EXPECT_FALSE(CircleThroughThreePoints({4, 4}, {4, 4}, {4, 4}));

  // The midpoint of 0 and 7 is 3.5, stored as 3, and the radius 3.5 also becomes 3.
  const CircleGeometry d = CircleOnDiameter({0, 0}, {7, 0});
  EXPECT_EQ(d.centre, cv::Point(3, 0));
  EXPECT_EQ(d.radius, 3);
  EXPECT_EQ(CircleOnDiameter({-7, 0}, {0, 0}).centre, cv::Point(-3, 0));  // toward zero

  EXPECT_EQ(RadiusToPoint({0, 0}, {3, 4}), 5);
  EXPECT_EQ(RadiusToPoint({0, 0}, {1, 1}), 1);
  // The true distance is beyond int range, so the result saturates at INT32_MAX.
  EXPECT_EQ(RadiusToPoint({INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}), INT32_MAX);
}

TEST(CircleRoutines, FitCircle) {
  struct Case {
    const char* name;
    std::vector<cv::Point> points;
    cv::Point centre;
    int radius;
  };
  const Case cases[] = {
      {"0, 90 and 180 degrees", {{150, 100}, {100, 150}, {50, 100}}, {100, 100}, 50},
      {"four points", {{150, 100}, {100, 150}, {50, 100}, {100, 50}}, {100, 100}, 50},
      // Far from the origin the sums grow large; the grouping keeps them exact enough.
      {"coordinates above 1300",
       {{1700, 1400}, {1500, 1600}, {1300, 1400}, {1620, 1560}, {1380, 1240}},
       {1500, 1400},
       200},
  };
  for (const Case& c : cases) {
    auto fit = FitCircle(c.points);
    ASSERT_TRUE(fit) << c.name;
    EXPECT_EQ(fit->centre, c.centre) << c.name;
    EXPECT_EQ(fit->radius, c.radius) << c.name;
  }
  const std::vector<cv::Point> collinear = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  // A fit needs at least three points not on one line: four collinear points and two points both
  // fail.
  EXPECT_FALSE(FitCircle(collinear));
  const std::vector<cv::Point> two = {{0, 0}, {5, 5}};
  EXPECT_FALSE(FitCircle(two));
}

// Prints the packed value with four decimals, so the digits after the point read as minutes and
// then seconds.
std::string Dms(double radians) {
  char text[64];
  std::snprintf(text, sizeof text, "%0.4f", DegreesMinutesSeconds(radians));
  return text;
}

TEST(Angle, WedgeHoldingTheFifthPoint) {
  struct Case {
    const char* name;
    cv::Point p1, p2, p3, p4, p5;
    double degrees;
  };
  // The fifth point picks which angle is reported: inside the wedge between the rays 60.1, across
  // one line the supplement 119.9, and in the opposite wedge 60.1 again.
  const Case cases[] = {
      {"right angle", {0, 0}, {100, 0}, {0, 0}, {0, 100}, {50, 50}, 90},
      {"acute", {0, 0}, {100, 0}, {0, 0}, {50, 87}, {80, 20}, 60.1},
      {"supplementary", {0, 0}, {100, 0}, {0, 0}, {50, 87}, {-80, 20}, 119.9},
      {"vertically opposite", {0, 0}, {100, 0}, {0, 0}, {50, 87}, {-80, -20}, 60.1},
      {"same direction", {0, 0}, {100, 0}, {0, 10}, {100, 10}, {5, 5}, 0},
      // Parallel, opposite directions: no intersection, measured 0.
      {"opposite horizontals", {0, 0}, {100, 0}, {100, 10}, {0, 10}, {5, 5}, 0},
      {"opposite verticals", {0, 0}, {0, 100}, {10, 100}, {10, 0}, {5, 5}, 0},
      {"opposite slanted", {0, 0}, {10, 20}, {30, 60}, {20, 40}, {5, 5}, 0},
      {"zero-length line", {7, 7}, {7, 7}, {0, 0}, {0, 100}, {5, 5}, 0},
  };
  for (const Case& c : cases) {
    const double a = AngleBetween(c.p1, c.p2, c.p3, c.p4, c.p5) * 180 / std::numbers::pi;
    // Every case, parallel and degenerate ones included, must give a finite value rather than NaN.
    EXPECT_TRUE(std::isfinite(a)) << c.name;
    EXPECT_NEAR(a, c.degrees, 0.1) << c.name;
  }
  EXPECT_EQ(Dms(AngleBetween({0, 0}, {100, 0}, {0, 0}, {0, 100}, {50, 50})), "90.0000");
}

TEST(Angle, DegreesMinutesSecondsPacking) {
  const struct {
    double degrees;
    const char* shown;
  } cases[] = {{10.123, "10.0723"}, {90, "90.0000"}, {0, "0.0000"}, {-45.5, "45.3000"}, {180, "180.0000"}};
  for (const auto& c : cases) EXPECT_EQ(Dms(c.degrees * std::numbers::pi / 180), c.shown) << c.degrees;
  EXPECT_EQ(Dms(std::nan("")), "0.0000");
}

TEST(PolygonArea, ScanLineCount) {
  struct Case {
    const char* name;
    std::vector<cv::Point> v;
    std::int64_t area;
  };
  // Counting integer crossings per row gives more than the geometric area on slanted sides: the
  // triangle of area 100 scores 110, and reversing the vertex order changes nothing.
  const Case cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
      {"triangle", {{0, 0}, {10, 10}, {20, 0}}, 110},
      {"two vertices", {{0, 0}, {10, 0}}, 0},
      {"reversed square", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, 100},
      // The side vertices lie on row 10 and are each collected twice, so that
      // row pairs them with themselves and counts 0.
      {"diamond", {{10, 0}, {20, 10}, {10, 20}, {0, 10}}, 180},
  };
  for (const Case& c : cases) EXPECT_EQ(PolygonScanArea(c.v), c.area) << c.name;
}

TEST(PolygonArea, CrossingFormulaOrder) {
  // Reference: the crossing x = (d·y + xi) − yi·d evaluated literally, one row at a time.
  const std::vector<cv::Point> v = {{3, 1}, {97, 13}, {61, 89}, {17, 71}, {40, 40}};
  // The reference walks rows 1 to 88, the vertex y range without its top row, skips horizontal
  // edges, sorts each row's crossings and sums the span of each pair, truncating a double
  // evaluated in exactly this order so that even a one-unit difference shows.
  std::int64_t expected = 0;
  for (int y = 1; y < 89; ++y) {
    std::vector<std::int64_t> xs;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const cv::Point a = v[i], b = v[(i + 1) % v.size()];
      if (a.y == b.y || y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
      const double d = static_cast<double>(b.x - a.x) / (b.y - a.y);
      xs.push_back(static_cast<std::int64_t>((d * y + a.x) - a.y * d));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) expected += xs[i + 1] - xs[i];
  }
  EXPECT_EQ(PolygonScanArea(v), expected);
}

TEST(PolygonArea, HugeSpanFromADamagedFileStaysFast) {
  const std::vector<cv::Point> v = {{0, INT32_MIN}, {10, INT32_MIN}, {10, INT32_MAX}, {0, INT32_MAX}};
  // The height INT32_MAX − INT32_MIN equals UINT32_MAX, so the exact area of this 10-wide
  // rectangle is 10 × UINT32_MAX, beyond int32.
  EXPECT_EQ(PolygonScanArea(v), std::int64_t{10} * UINT32_MAX);
}

// A closed poly line that zig-zags over every row of a tall picture crosses
// each row tens of thousands of times: the row scan would take minutes, so
// the area comes from the vertices. A tall outline of a few edges still gets
// the row scan.
TEST(PolygonArea, ZigZagFromADamagedFileStaysFast) {
  std::vector<cv::Point> v;
  // 20000 vertices alternate between rows 0 and 65000 with x rising by about 2 each step, and two
  // closing vertices bring the outline back toward the start.
  for (int i = 0; i < 20000; ++i) v.push_back({2 * i + (i % 2), i % 2 == 0 ? 0 : 65000});
  v.push_back({40000, 65000});
  v.push_back({0, 65001});
  // The expected value is the shoelace area, half the absolute sum of cross products, summed in
  // 128-bit integers.
  __int128 twice = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const cv::Point a = v[i], b = v[(i + 1) % v.size()];
    twice += static_cast<__int128>(a.x) * b.y - static_cast<__int128>(b.x) * a.y;
  }
  EXPECT_EQ(PolygonScanArea(v), static_cast<std::int64_t>((twice < 0 ? -twice : twice) / 2));

  const std::vector<cv::Point> tall = {{0, 0}, {3, 0}, {3, 60000}, {0, 60000}};
  // A four-edge rectangle 60000 rows tall keeps its exact row-scan area, 3 × 60000.
  EXPECT_EQ(PolygonScanArea(tall), std::int64_t{3} * 60000);
}

}  // namespace
