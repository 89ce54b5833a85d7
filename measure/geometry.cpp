/*
 * Geometry for the measurements on integer points: saturating conversions, exact squared
 * differences, hit bands around segments with an even-odd test, circles from a point, a diameter,
 * three points or a least-squares fit, the angle between two lines in packed degrees, minutes and
 * seconds, and a polygon's pixel area. Products that could overflow are formed in 64-bit or
 * 128-bit integers, and doubles go back to integers through the saturating conversions.
 */
#include "measure/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

std::int32_t SaturateToInt32(double v) {
  if (std::isnan(v)) return 0;
  // Values inside the range truncate toward zero: 2.9 gives 2 and −2.9 gives −2.
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

std::int64_t SaturateToInt64(double v) {
  if (std::isnan(v)) return 0;
  // The literal rounds to 2⁶³, so this test catches every double the cast could not hold. −2⁶³ is
  // exact.
  if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

double SquaredDifference(std::int32_t a, std::int32_t b) {
  // The difference is at most 2³² − 1, whose square still fits in 64 unsigned bits. Only the
  // conversion to double rounds, and only above 2⁵³.
  const std::int64_t d = static_cast<std::int64_t>(a) - b;
  const std::uint64_t m = static_cast<std::uint64_t>(d < 0 ? -d : d);
  return static_cast<double>(m * m);
}

std::array<Point64, 4> SegmentBand(cv::Point p1, cv::Point p2, std::int32_t width) {
  const std::int64_t x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, w = width;
  std::array<Point64, 4> c{};
  // Only the sign of (x1 - x2)(y1 - y2) matters; the product can exceed 64 bits.
  const int e = ((x1 > x2) - (x1 < x2)) * ((y1 > y2) - (y1 < y2));
  const bool firstIsLeft = x1 < x2;
  const std::int64_t xa = firstIsLeft ? x1 : x2, ya = firstIsLeft ? y1 : y2;
  const std::int64_t xb = firstIsLeft ? x2 : x1, yb = firstIsLeft ? y2 : y1;
  // The rules apply in order; a later match replaces the corners.
  if (e < 0)
    c = {Point64(xa - 2 * w - 7, ya), Point64(xa - 1, ya + 2 * w + 8), Point64(xb + 2 * w + 7, yb + 2 * w + 8),
         Point64(xb + 1, yb)};
  if (e > 0)
    c = {Point64(xb - 1, yb - 2 * w - 8), Point64(xb - 2 * w - 7, yb), Point64(xa + 1, ya + 2 * w + 8),
         Point64(xa + 2 * w + 7, ya)};
  if (x1 == x2)
    c = {Point64(x1 - w - 3, y1 - w - 4), Point64(x1 + w + 3, y1 - w - 4), Point64(x2 + w + 3, y2 + w + 4),
         Point64(x2 - w - 3, y2 + w + 4)};
  // This rule is checked last, so it also wins for a zero-length segment. For (0,0)-(10,0) with w
  // = 2 the box runs from x −6 to 16 and from y −5 to 5.
  if (y1 == y2)
    c = {Point64(x1 - w - 4, y1 - w - 3), Point64(x1 - w - 4, y1 + w + 3), Point64(x2 + w + 4, y2 + w + 3),
         Point64(x2 + w + 4, y2 - w - 3)};
  return c;
}

bool InsidePolygonEvenOdd(std::span<const Point64> polygon, cv::Point p) {
  bool inside = false;
  const std::size_t n = polygon.size();
  // j trails i, starting at the last vertex, so the closing edge is included. An empty polygon
  // runs no pass and gives false.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const Point64& a = polygon[i];
    const Point64& b = polygon[j];
    // An edge counts only when exactly one end has y greater than p.y. This skips horizontal edges
    // and counts a shared vertex once.
    if ((a.y > p.y) == (b.y > p.y)) continue;
    // p.x < a.x + (b.x - a.x)(p.y - a.y)/(b.y - a.y), without division or overflow.
    const __int128 lhs = static_cast<__int128>(p.x - a.x) * (b.y - a.y);
    const __int128 rhs = static_cast<__int128>(b.x - a.x) * (p.y - a.y);
    // Multiplying through by b.y − a.y reverses the comparison when that factor is negative, hence
    // the two directions.
    if (b.y > a.y ? lhs < rhs : lhs > rhs) inside = !inside;
  }
  return inside;
}

bool InSegmentBand(cv::Point p1, cv::Point p2, std::int32_t w, cv::Point p) {
  const auto band = SegmentBand(p1, p2, w);
  return InsidePolygonEvenOdd(band, p);
}

std::int32_t RadiusToPoint(cv::Point centre, cv::Point p) {
  // Centre (0,0) and point (3,4) give 5, and (1,1) gives 1.414, truncated to 1.
  return SaturateToInt32(std::sqrt(SquaredDifference(centre.x, p.x) + SquaredDifference(centre.y, p.y)));
}

CircleGeometry CircleOnDiameter(cv::Point p0, cv::Point p1) {
  const std::int64_t length = SaturateToInt64(std::sqrt(SquaredDifference(p0.x, p1.x) + SquaredDifference(p0.y, p1.y)));
  CircleGeometry c;
  // length / 2 truncates, so ends (0,0) and (5,0) give radius 2 and centre (2,0). The longest
  // diameter, about 6.07e9, would halve past INT32_MAX, hence the clamp.
  c.radius = static_cast<std::int32_t>(std::min<std::int64_t>(length / 2, std::numeric_limits<std::int32_t>::max()));
  c.centre.x = static_cast<std::int32_t>((static_cast<std::int64_t>(p0.x) + p1.x) / 2);
  c.centre.y = static_cast<std::int32_t>((static_cast<std::int64_t>(p0.y) + p1.y) / 2);
  return c;
}

std::optional<CircleGeometry> CircleThroughThreePoints(cv::Point p1, cv::Point p2, cv::Point p3) {
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
  const double d = x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2);
  if (d == 0) return std::nullopt;
  const double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3;
  const double cx = (s1 * (y2 - y3) + s2 * (y3 - y1) + s3 * (y1 - y2)) / (2 * d);
  const double cy = (s1 * (x3 - x2) + s2 * (x1 - x3) + s3 * (x2 - x1)) / (2 * d);
  // (0,0), (2,0), (0,2) give d = 4, centre (1,1) and r = 1.414, stored as 1.
  const double r = std::sqrt((x1 - cx) * (x1 - cx) + (y1 - cy) * (y1 - cy));
  return CircleGeometry{cv::Point(SaturateToInt32(cx), SaturateToInt32(cy)), SaturateToInt32(r)};
}

std::optional<CircleGeometry> FitCircle(std::span<const cv::Point> points) {
  if (points.size() < 3) return std::nullopt;
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sxxx = 0, syyy = 0, sxyy = 0, sxxy = 0;
  for (const cv::Point& pt : points) {
    const double x = pt.x, y = pt.y;
    sx += x;
    sy += y;
    sxx += x * x;
    syy += y * y;
    sxy += x * y;
    sxxx += x * x * x;
    syyy += y * y * y;
    sxyy += x * y * y;
    sxxy += x * x * y;
  }
  const double n = static_cast<double>(points.size());
  const double m1 = n * sxx - sx * sx;
  const double m2 = n * sxy - sx * sy;
  // These are the normal-equation terms for p and q in x² + y² + px + qy + c = 0. The centre is
  // then (−p/2, −q/2).
  const double m3 = n * sxxx + n * sxyy - (sxx + syy) * sx;
  const double m4 = n * syy - sy * sy;
  const double m5 = n * sxxy + n * syyy - (sxx + syy) * sy;
  if (m1 * m4 - m2 * m2 == 0) return std::nullopt;
  const double p = (m2 * m5 - m4 * m3) / (m4 * m1 - m2 * m2);
  const double q = (m1 * m5 - m2 * m3) / (m2 * m2 - m4 * m1);
  // r = √(p² + q² − 4c)/2 with c = −(sxx + syy + p·sx + q·sy)/n. The square (0,0), (2,0), (2,2),
  // (0,2) gives p = q = −2, centre (1,1) and r ≈ 1.414, stored as 1.
  const double r = std::sqrt(q * q + p * p + 4 * (syy + (sxx + (sy * q + sx * p))) / n) / 2;
  return CircleGeometry{cv::Point(SaturateToInt32(-p / 2), SaturateToInt32(-q / 2)), SaturateToInt32(r)};
}

namespace {
double IntoFullTurn(double a) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  // An infinite input would never leave the loops, so non-finite values return as they are.
  // Results lie in 0 … 2π, and exactly 2π stays.
  if (!std::isfinite(a)) return a;
  // Values come from differences of atan2 results, so at most a few turns.
  while (a < 0) a += kTwoPi;
  while (a > kTwoPi) a -= kTwoPi;
  return a;
}
}  // namespace

double AngleBetween(cv::Point p1, cv::Point p2, cv::Point p3, cv::Point p4, cv::Point p5) {
  constexpr double kPi = std::numbers::pi;
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y, x4 = p4.x, y4 = p4.y;
  const double a1 = std::atan2(y2 - y1, x2 - x1);
  const double a2 = std::atan2(y4 - y3, x4 - x3);
  // Equal directions are parallel. The exact cross product below catches the rest, including
  // opposite directions.
  if (a2 - a1 == 0) return 0;
  // Parallel lines (either direction) and degenerate ones have no
  // intersection: measure 0 rather than divide by zero.
  const __int128 cross =
      static_cast<__int128>(static_cast<std::int64_t>(p2.x) - p1.x) * (static_cast<std::int64_t>(p4.y) - p3.y) -
      static_cast<__int128>(static_cast<std::int64_t>(p2.y) - p1.y) * (static_cast<std::int64_t>(p4.x) - p3.x);
  if (cross == 0) return 0;
  double ix, iy;
  // Each line is written as x in terms of y, with k = dx/dy. A horizontal line has no such k, so
  // its row gives iy directly. Both lines cannot be horizontal once cross is non-zero.
  if (y1 == y2) {
    const double k2 = (x4 - x3) / (y4 - y3);
    iy = y1;
    ix = k2 * y1 + x3 - k2 * y3;
  } else if (y3 == y4) {
    const double k1 = (x2 - x1) / (y2 - y1);
    iy = y3;
    ix = k1 * y3 + x1 - k1 * y1;
  } else {
    const double k1 = (x2 - x1) / (y2 - y1);
    const double k2 = (x4 - x3) / (y4 - y3);
    if (k1 - k2 == 0) return 0;
    iy = (x3 - k2 * y3 - x1 + k1 * y1) / (k1 - k2);
    ix = k2 * iy + x3 - k2 * y3;
  }
  // b0 points from P5 toward the intersection. b1 and b2 run from it toward P2 and P4. u, v and w
  // are turns from b1, in 0 … 2π.
  const double b0 = std::atan2(iy - p5.y, ix - p5.x);
  const double b1 = std::atan2(y2 - iy, x2 - ix);
  const double b2 = std::atan2(y4 - iy, x4 - ix);
  const double u = IntoFullTurn(b0 - b1);
  const double v = IntoFullTurn(b2 - b1);
  const double w = IntoFullTurn(b2 + kPi - b1);
  // P1(0,0), P2(10,0), P3(5,−5), P4(5,5), P5(8,3) give intersection (5,0), u = 5π/4, v = π/2 and w
  // = 3π/2, so the third case returns π/2. A u of exactly 0 falls through to 0.
  if (0 < u && u <= v) return v;
  if (v < u && u <= kPi) return kPi - v;
  if (kPi < u && u <= w) return v;
  if (w < u && u < 2 * kPi) return kPi - v;
  return 0;
}

double DegreesMinutesSeconds(double radians) {
  // t counts hundred-thousandths of an arcsecond, with 180 · 3600 · 10⁵ per π radians. A degree is
  // therefore 3.6e8 of them and a minute 6e6.
  double t = std::fabs(radians) * 64800000000.0 / std::numbers::pi;
  const std::int64_t d = SaturateToInt64(t / 360000000);
  t = t - static_cast<double>(d) * 360000000;
  const std::int64_t m = SaturateToInt64(t / 6000000);
  const std::int64_t s = SaturateToInt64(t - static_cast<double>(m) * 6000000);
  // 1.5° gives d = 1, m = 30, s = 0 and (130 · 100)/10⁴ = 1.30. Whole turns wrap through d % 360.
  return (static_cast<double>(((d % 360) * 100 + m) * 100) + static_cast<double>(s) / 100000) / 10000;
}

namespace {
// The row scan visits every row an edge spans. A drawn outline spans a few
// thousand rows with a few edges each; a poly line read from a damaged file
// may span billions of rows, or zig-zag so that every row crosses tens of
// thousands of edges (minutes of work). Past this many edge-rows the area is
// taken from the vertices instead (the shoelace formula: the enclosed area
// rather than the counted pixel spans; both agree to within the outline's
// half-pixel border).
// No picture has more than kMaxScanRows rows either.
constexpr std::int64_t kMaxScanEdgeRows = std::int64_t{1} << 22;
constexpr std::int64_t kMaxScanRows = std::int64_t{1} << 16;

std::int64_t ShoelaceArea(std::span<const cv::Point> v) {
  __int128 twice = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const cv::Point& a = v[i];
    const cv::Point& b = v[(i + 1) % v.size()];
    // The square (0,0), (4,0), (4,4), (0,4) sums to 32, giving area 16.
    twice += static_cast<__int128>(a.x) * b.y - static_cast<__int128>(b.x) * a.y;
  }
  if (twice < 0) twice = -twice;
  return SaturateToInt64(static_cast<double>(twice / 2));
}
}  // namespace

std::int64_t PolygonScanArea(std::span<const cv::Point> v) {
  const std::size_t n = v.size();
  if (n < 3) return 0;
  struct Edge {
    std::int32_t yLow, yHigh;
    double xi, yi, d;
  };
  std::vector<Edge> edges;
  edges.reserve(n);
  std::int32_t yMin = v[0].y, yMax = v[0].y;
  std::int64_t edgeRows = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const cv::Point& a = v[i];
    const cv::Point& b = v[(i + 1) % n];
    yMin = std::min(yMin, a.y);
    yMax = std::max(yMax, a.y);
    if (a.y == b.y) continue;
    // d is the inverse slope dx/dy. An edge crosses row y at xi + d·(y − yi), evaluated below in
    // the written order.
    const double d = (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
    edges.push_back({std::min(a.y, b.y), std::max(a.y, b.y), static_cast<double>(a.x), static_cast<double>(a.y), d});
    edgeRows += std::abs(static_cast<std::int64_t>(b.y) - a.y) + 1;
  }
  const std::int64_t rows = static_cast<std::int64_t>(yMax) - yMin;
  if (rows > kMaxScanRows || edgeRows + rows > kMaxScanEdgeRows) return ShoelaceArea(v);
  // Sweep rows with the edges sorted by their lowest row, so each row only
  // looks at the edges that span it.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yLow < b.yLow; });
  std::vector<const Edge*> active;
  std::vector<std::int64_t> xs;
  std::size_t next = 0;
  std::int64_t total = 0;
  // Rows yMin to yMax − 1 are visited. In the same square, edges x = 4 and x = 0 span rows 0 to 4,
  // and rows 0 … 3 add 4 each, for 16.
  for (std::int64_t y = yMin; y < yMax; ++y) {
    while (next < edges.size() && edges[next].yLow <= y) active.push_back(&edges[next++]);
    // An edge stays active through its yHigh row, so on a vertex's row both edges meeting there
    // cross.
    std::erase_if(active, [y](const Edge* e) { return e->yHigh < y; });
    xs.clear();
    const double row = static_cast<double>(y);
    for (const Edge* e : active) xs.push_back(SaturateToInt64((e->d * row + e->xi) - e->yi * e->d));
    if (xs.size() < 2) continue;
    if (xs.size() == 2) {
      total += xs[0] < xs[1] ? xs[1] - xs[0] : xs[0] - xs[1];
      continue;
    }
    std::sort(xs.begin(), xs.end());
    // Crossings pair as spans (first, second), (third, fourth) and so on. An odd last crossing is
    // dropped.
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) total += xs[i + 1] - xs[i];
  }
  return total;
}
