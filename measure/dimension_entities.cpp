/*
 * Draws and measures the dimension kinds built on the straight segment, plus the angle. The two
 * spacing kinds move their end point onto the start's column or row each time they draw, and then
 * add full-width or full-height guide lines. The angle stores six points and measures the wedge
 * picked by its fifth point.
 */
#include "measure/dimension_entities.h"

#include <cmath>
#include <numbers>

#include "measure/geometry.h"

void Distance::DrawOn(Canvas& canvas) {
  if (Hidden()) return;
  LineSegment::DrawOn(canvas);
  const double phi = std::atan2(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1);
  // Each tick runs from l on one side of the end to l on the other, across the segment. On an
  // 800-pixel-wide canvas a horizontal segment gets 200-pixel vertical ticks.
  const double l = canvas.Width() * 0.125;
  constexpr double kHalfPi = std::numbers::pi / 2;
  const auto tick = [&](double x, double y) {
    canvas.Line(SaturateToInt64(x + l * std::cos(phi + kHalfPi)), SaturateToInt64(y + l * std::sin(phi + kHalfPi)),
                SaturateToInt64(x + l * std::cos(phi - kHalfPi)), SaturateToInt64(y + l * std::sin(phi - kHalfPi)),
                drawColour, lineWidth);
  };
  tick(x1, y1);
  tick(x2, y2);
}

void VerticalSpacing::DrawOn(Canvas& canvas) {
  // This is set before the hidden check, so even a hidden spacing is snapped. Value does not read
  // x2 at all: it gives |y2 − y1| times yScale.
  x2 = x1;
  if (Hidden()) return;
  LineSegment::DrawOn(canvas);
  canvas.Line(0, y1, canvas.Width(), y1, drawColour, lineWidth);
  canvas.Line(0, y2, canvas.Width(), y2, drawColour, lineWidth);
}

double VerticalSpacing::Value() const { return ScaledLength({x1, y1}, {x1, y2}, xScale, yScale); }
double HorizontalSpacing::Value() const { return ScaledLength({x1, y1}, {x2, y1}, xScale, yScale); }

void HorizontalSpacing::DrawOn(Canvas& canvas) {
  y2 = y1;
  if (Hidden()) return;
  LineSegment::DrawOn(canvas);
  canvas.Line(x1, 0, x1, canvas.Height(), drawColour, lineWidth);
  canvas.Line(x2, 0, x2, canvas.Height(), drawColour, lineWidth);
}

void Angle::Store(ArchiveWriter& ar) const {
  Entity::Store(ar);
  for (const cv::Point& p : points) {
    ar.WriteI32(p.x);
    ar.WriteI32(p.y);
  }
}

bool Angle::Load(ArchiveReader& ar) {
  if (!Entity::Load(ar)) return false;
  for (cv::Point& p : points)
    if (!ar.ReadI32(p.x) || !ar.ReadI32(p.y)) return false;
  return true;
}

double Angle::Radians() const {
  double theta = AngleBetween(points[0], points[1], points[2], points[3], points[4]);
  // A reflex result is folded back, so 4.0 radians becomes 2π − 4.0 ≈ 2.283.
  if (theta > std::numbers::pi) theta = 2 * std::numbers::pi - theta;
  return theta;
}

double Angle::Value() const { return DegreesMinutesSeconds(Radians()); }

void Angle::DrawOn(Canvas& canvas) {
  if (Hidden()) return;
  if (selected)
    for (int k = 0; k < 5; ++k) DrawOwnedNode(canvas, k, *this, points[k]);
  canvas.Line(points[0].x, points[0].y, points[1].x, points[1].y, drawColour, lineWidth);
  canvas.Line(points[2].x, points[2].y, points[3].x, points[3].y, drawColour, lineWidth);
  // The label goes at P6 itself rather than through LabelOrigin.
  if (showLabel) DrawLabelAt(canvas, LabelText(), points[5]);
}

bool Angle::HitTest(cv::Point p) const {
  return InSegmentBand(points[0], points[1], lineWidth, p) || InSegmentBand(points[2], points[3], lineWidth, p);
}
