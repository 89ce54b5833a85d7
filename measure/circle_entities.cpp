/*
 * Stores, draws and hit-tests circles kept as a centre and a radius. A fitted circle also marks
 * each of its points with a small cross. Fields follow the base entity's in the archive, in the
 * order Load reads them.
 */
#include "measure/circle_entities.h"

#include "measure/geometry.h"

void RadiusCircle::Store(ArchiveWriter& ar) const {
  Entity::Store(ar);
  ar.WriteI32(centre.x);
  ar.WriteI32(centre.y);
  ar.WriteI32(radius);
}

bool RadiusCircle::Load(ArchiveReader& ar) {
  // Stops at the first failed read, so a short archive gives false with the circle partly filled.
  return Entity::Load(ar) && ar.ReadI32(centre.x) && ar.ReadI32(centre.y) && ar.ReadI32(radius);
}

void RadiusCircle::DrawOn(Canvas& canvas) {
  if (Hidden()) return;
  const std::int64_t cx = centre.x, cy = centre.y, r = radius;
  canvas.Circle(cx, cy, r, drawColour, lineWidth);
  canvas.Line(cx - 5, cy, cx + 5, cy, drawColour, lineWidth);
  canvas.Line(cx, cy - 5, cx, cy + 5, drawColour, lineWidth);
  if (selected) {
    // Node positions are computed in 64 bits and then saturated to int, so a large radius cannot
    // wrap around.
    const auto at = [](std::int64_t x, std::int64_t y) {
      return cv::Point(SaturateToInt32(static_cast<double>(x)), SaturateToInt32(static_cast<double>(y)));
    };
    // Nodes 0 to 3 are the left, top, right and bottom points of the rim.
    DrawOwnedNode(canvas, 0, *this, at(cx - r, cy));
    DrawOwnedNode(canvas, 1, *this, at(cx, cy - r));
    DrawOwnedNode(canvas, 2, *this, at(cx + r, cy));
    DrawOwnedNode(canvas, 3, *this, at(cx, cy + r));
  }
  if (showLabel) {
    std::string text = LabelText();
    const cv::Size size = Canvas::TextSize(text);
    DrawLabelAt(canvas, std::move(text), {centre.x, SaturateToInt32(static_cast<double>(cy + size.height))});
  }
}

bool RadiusCircle::HitTest(cv::Point p) const {
  // Within 4 pixels of the rim: inside the disc of radius r + 4 and not
  // inside the one of radius r - 4.
  const double d2 = SquaredDifference(p.x, centre.x) + SquaredDifference(p.y, centre.y);
  const double outer = static_cast<double>(radius) + 4, inner = static_cast<double>(radius) - 4;
  if (outer <= 0 || d2 >= outer * outer) return false;
  // For example, with radius 10 a hit needs 36 ≤ d² < 196; with radius 3 the inner disc vanishes,
  // so any distance under 7 hits.
  return inner <= 0 || d2 >= inner * inner;
}

void FittedCircle::DrawOn(Canvas& canvas) {
  RadiusCircle::DrawOn(canvas);
  if (Hidden()) return;
  for (const cv::Point& p : points) {
    canvas.Line(static_cast<std::int64_t>(p.x) - 5, p.y, static_cast<std::int64_t>(p.x) + 5, p.y, drawColour, 1);
    canvas.Line(p.x, static_cast<std::int64_t>(p.y) - 5, p.x, static_cast<std::int64_t>(p.y) + 5, drawColour, 1);
  }
}

bool FittedCircle::RemoveLastPoint() {
  if (points.empty()) return false;
  points.pop_back();
  return true;
}
