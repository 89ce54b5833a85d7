#pragma once
// Geometry of the measurements, on integer pixel points. Where a routine
// gives a floating-point formula its order of operations is part of the
// result (the labels show these values), so each is evaluated as written.

#include <array>
#include <cstdint>
#include <opencv2/core/types.hpp>
#include <optional>
#include <span>

using Point64 = cv::Point_<std::int64_t>;

// Truncates toward zero into the target range; NaN gives 0.
std::int32_t SaturateToInt32(double v);
std::int64_t SaturateToInt64(double v);

// (a - b)² formed exactly in integers, as a double.
double SquaredDifference(std::int32_t a, std::int32_t b);

// Hit region of a straight segment drawn with line width w: four corners,
// tested with the even-odd rule. Computed in 64 bits, so coordinates and
// widths from any file are safe.
std::array<Point64, 4> SegmentBand(cv::Point p1, cv::Point p2, std::int32_t w);
bool InsidePolygonEvenOdd(std::span<const Point64> polygon, cv::Point p);
bool InSegmentBand(cv::Point p1, cv::Point p2, std::int32_t w, cv::Point p);

struct CircleGeometry {
  cv::Point centre;
  std::int32_t radius = 0;
};

std::int32_t RadiusToPoint(cv::Point centre, cv::Point p);
CircleGeometry CircleOnDiameter(cv::Point p0, cv::Point p1);
// Nothing for collinear or coincident points.
std::optional<CircleGeometry> CircleThroughThreePoints(cv::Point p1, cv::Point p2, cv::Point p3);
// Algebraic least-squares fit; nothing for fewer than three points or points
// on one line.
std::optional<CircleGeometry> FitCircle(std::span<const cv::Point> points);

// Angle in radians of the wedge between the lines P1-P2 and P3-P4 that holds
// P5 (or its vertically opposite wedge). Parallel lines measure 0.
double AngleBetween(cv::Point p1, cv::Point p2, cv::Point p3, cv::Point p4, cv::Point p5);
// The angle as degrees, minutes and seconds packed into D.MMSS.
double DegreesMinutesSeconds(double radians);

// Pixel count of a closed poly line by scan lines: rows ymin .. ymax-1, edge
// crossings truncated toward zero and paired after sorting. A shape spanning
// more than 65 536 rows (only a damaged file holds one) is measured by the
// shoelace formula instead.
std::int64_t PolygonScanArea(std::span<const cv::Point> vertices);
