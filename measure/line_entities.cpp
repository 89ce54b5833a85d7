/*
 * Implements the line-shaped measurements: full-width horizontal and full-height vertical lines,
 * the straight segment, and the open or closed poly line. Each stores its base fields and then its
 * coordinates, draws grips only while selected, and places its label through PutLabel or, for the
 * poly line, around the vertices' mean. The poly line keeps two derived caches: grips built by
 * RebuildNodes, and an area count remembered with the vertices it came from.
 */
#include "measure/line_entities.h"

#include <cmath>
#include <cstdlib>

#include "measure/geometry.h"

// ---- horizontal line

void HorizontalLine::Store(ArchiveWriter& ar) const {
  Entity::Store(ar);
  ar.WriteI32(y);
}

bool HorizontalLine::Load(ArchiveReader& ar) { return Entity::Load(ar) && ar.ReadI32(y); }

void HorizontalLine::DrawOn(Canvas& canvas) {
  if (Hidden()) return;
  const int w = canvas.Width();
  canvas.Line(0, y, w, y, drawColour, lineWidth);
  if (selected) {
    // Grips sit 5 pixels in from each edge and at the middle.
    DrawOwnedNode(canvas, 0, *this, {5, y});
    DrawOwnedNode(canvas, 1, *this, {w / 2, y});
    DrawOwnedNode(canvas, 2, *this, {w - 5, y});
  }
  if (showLabel) PutLabel(canvas, LabelText());
}

cv::Point HorizontalLine::LabelOrigin(const Canvas& canvas, cv::Size text) const {
  // The label is centred across the canvas, below the line by half the text height plus 10. Width
  // 800, text 60 × 14 and y = 100 give (370, 117).
  return {canvas.Width() / 2 - text.width / 2, SaturateToInt32(static_cast<double>(y) + text.height / 2 + 10)};
}

// Hits fall within 4 pixels above or below. The difference is taken in 64 bits, so no coordinate
// pair overflows.
bool HorizontalLine::HitTest(cv::Point p) const { return std::llabs(static_cast<long long>(p.y) - y) < 5; }

// ---- vertical line

void VerticalLine::Store(ArchiveWriter& ar) const {
  Entity::Store(ar);
  ar.WriteI32(x);
}

bool VerticalLine::Load(ArchiveReader& ar) { return Entity::Load(ar) && ar.ReadI32(x); }

void VerticalLine::DrawOn(Canvas& canvas) {
  if (Hidden()) return;
  const int h = canvas.Height();
  canvas.Line(x, 0, x, h, drawColour, lineWidth);
  if (selected) {
    DrawOwnedNode(canvas, 0, *this, {x, 5});
    DrawOwnedNode(canvas, 1, *this, {x, h / 2});
    DrawOwnedNode(canvas, 2, *this, {x, h - 5});
  }
  if (showLabel) PutLabel(canvas, LabelText());
}

cv::Point VerticalLine::LabelOrigin(const Canvas& canvas, cv::Size text) const {
  // Left of the line when the text would not fit right of it.
  const std::int64_t lx = canvas.Width() < static_cast<std::int64_t>(x) + text.width + 10
                              ? static_cast<std::int64_t>(x) - text.width - 10
                              : static_cast<std::int64_t>(x) + 10;
  return {SaturateToInt32(static_cast<double>(lx)), canvas.Height() / 2 + text.height / 2};
}

bool VerticalLine::HitTest(cv::Point p) const { return std::llabs(static_cast<long long>(p.x) - x) < 5; }

// ---- straight line

double ScaledLength(cv::Point a, cv::Point b, double sx, double sy) {
  // Each axis is scaled on its own: dx = 3 and dy = 4 with both scales 2 give √(36 + 64) = 10.
  return std::sqrt(SquaredDifference(b.x, a.x) * (sx * sx) + SquaredDifference(b.y, a.y) * (sy * sy));
}

void LineSegment::Store(ArchiveWriter& ar) const {
  Entity::Store(ar);
  ar.WriteI32(x1);
  ar.WriteI32(y1);
  ar.WriteI32(x2);
  ar.WriteI32(y2);
}

bool LineSegment::Load(ArchiveReader& ar) {
  return Entity::Load(ar) && ar.ReadI32(x1) && ar.ReadI32(y1) && ar.ReadI32(x2) && ar.ReadI32(y2);
}

double LineSegment::Value() const { return ScaledLength({x1, y1}, {x2, y2}, xScale, yScale); }

void LineSegment::DrawOn(Canvas& canvas) {
  if (Hidden()) return;
  canvas.Line(x1, y1, x2, y2, drawColour, lineWidth);
  if (selected) {
    // The sum of two int32 coordinates is formed in 64 bits, so the midpoint cannot overflow.
    const cv::Point mid(static_cast<int>((static_cast<std::int64_t>(x1) + x2) / 2),
                        static_cast<int>((static_cast<std::int64_t>(y1) + y2) / 2));
    DrawOwnedNode(canvas, 0, *this, {x1, y1});
    DrawOwnedNode(canvas, 1, *this, mid);
    DrawOwnedNode(canvas, 2, *this, {x2, y2});
  }
  if (showLabel) PutLabel(canvas, LabelText());
}

cv::Point LineSegment::LabelOrigin(const Canvas&, cv::Size text) const {
  const std::int64_t mx = (static_cast<std::int64_t>(x1) + x2) / 2, my = (static_cast<std::int64_t>(y1) + y2) / 2;
  return {SaturateToInt32(static_cast<double>(mx - text.width / 2)),
          SaturateToInt32(static_cast<double>(my - text.height / 2))};
}

bool LineSegment::HitTest(cv::Point p) const { return InSegmentBand({x1, y1}, {x2, y2}, lineWidth, p); }

// ---- poly line

void Polyline::Store(ArchiveWriter& ar) const {
  Entity::Store(ar);
  // Each vertex is written as its own point-class object record, which is the form Load checks
  // for.
  ar.WriteCount(static_cast<std::uint32_t>(vertices.size()));
  for (const cv::Point& v : vertices) {
    ar.BeginObject(kPointClassName);
    ar.WriteI32(v.x);
    ar.WriteI32(v.y);
  }
  ar.WriteI32(closed);
}

bool Polyline::Load(ArchiveReader& ar) {
  if (!Entity::Load(ar)) return false;
  std::uint32_t count;
  if (!ar.ReadCount(count)) return false;
  // A point record takes at least 10 bytes: refuse a count the file cannot hold
  // before reserving anything.
  if (count > ar.Remaining() / 10)
    return ar.Fail("poly line at byte " + std::to_string(ar.Offset()) + " claims " + std::to_string(count) +
                   " vertices, more than the rest of the file can hold");
  vertices.clear();
  vertices.reserve(count);
  std::string className;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = ar.Offset();
    const ArchiveReader::Header h = ar.ReadObjectHeader(className);
    if (h == ArchiveReader::Header::kError) return false;
    if (h == ArchiveReader::Header::kNull) return ar.Fail("null vertex record at byte " + std::to_string(at));
    if (className != kPointClassName)
      return ar.Fail("vertex record at byte " + std::to_string(at) + " is of class " + className);
    cv::Point v;
    if (!ar.ReadI32(v.x) || !ar.ReadI32(v.y)) return false;
    vertices.push_back(v);
  }
  // Grips from before the load are dropped, so RebuildNodes must run before a selected poly line
  // shows any.
  nodes_.clear();
  return ar.ReadI32(closed);
}

bool Polyline::SetVertex(std::int64_t index, cv::Point p) {
  if (index < 0 || index >= static_cast<std::int64_t>(vertices.size())) return false;
  // Neither grips nor the area cache are touched. Grips stay where RebuildNodes last put them,
  // while Area notices the change by comparing vertices.
  vertices[static_cast<std::size_t>(index)] = p;
  return true;
}

bool Polyline::RemoveLastVertex() {
  if (vertices.empty()) return false;
  vertices.pop_back();
  return true;
}

void Polyline::RebuildNodes() {
  nodes_.clear();
  nodes_.reserve(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // Each grip has size 10 and is numbered by vertex, in the line's width and colour. Grips start
    // selected, so they draw.
    Grip& node = nodes_.emplace_back(10);
    node.id = static_cast<std::uint32_t>(i);
    node.lineWidth = lineWidth;
    node.drawColour = drawColour;
    node.PlaceAt(vertices[i]);
  }
}

double Polyline::Length() const {
  double length = 0;
  for (std::size_t i = 1; i < vertices.size(); ++i)
    length += ScaledLength(vertices[i - 1], vertices[i], xScale, yScale);
  // The closing segment is added only when closed, and a single vertex adds zero.
  if (closed && !vertices.empty()) length += ScaledLength(vertices.back(), vertices.front(), xScale, yScale);
  return length;
}

double Polyline::Area() const {
  // Fewer than three vertices measure 0 and leave the cache alone.
  if (vertices.size() < 3) return static_cast<double>(PolygonScanArea(vertices)) * xScale * yScale;
  // The count is reused while the vertices equal those it was taken from. The scales are applied
  // on every call because they are refreshed before each draw.
  if (vertices != areaVertices_) {
    areaPixels_ = PolygonScanArea(vertices);
    areaVertices_ = vertices;
  }
  return static_cast<double>(areaPixels_) * xScale * yScale;
}

void Polyline::DrawOn(Canvas& canvas) {
  if (Hidden()) return;
  if (!vertices.empty()) canvas.PolyLine(vertices, closed != 0, drawColour, lineWidth);
  if (selected)
    for (Grip& node : nodes_) node.DrawOn(canvas);
  if (!showLabel || vertices.size() < 2) return;
  std::int64_t sumX = 0, sumY = 0;
  for (const cv::Point& v : vertices) {
    sumX += v.x;
    sumY += v.y;
  }
  const std::int64_t n = static_cast<std::int64_t>(vertices.size());
  // Labels are placed around the mean vertex, truncated toward zero.
  const std::int64_t meanX = sumX / n, meanY = sumY / n;
  if (closed) {
    // The area label goes below the mean and is drawn first, so labelText and labelPos end up
    // holding the length label.
    std::string area = AreaLabelText();
    const cv::Size size = Canvas::TextSize(area);
    DrawLabelAt(canvas, std::move(area),
                {SaturateToInt32(static_cast<double>(meanX - size.width / 2)),
                 SaturateToInt32(static_cast<double>(meanY + size.height))});
  }
  std::string length = LabelText();
  const cv::Size size = Canvas::TextSize(length);
  DrawLabelAt(canvas, std::move(length),
              {SaturateToInt32(static_cast<double>(meanX - size.width / 2)),
               SaturateToInt32(static_cast<double>(meanY - size.height / 2))});
}

bool Polyline::HitTest(cv::Point p) const {
  if (vertices.empty()) return false;
  // A single vertex is tested as a zero-length band around itself.
  if (InSegmentBand(vertices.back(), vertices.front(), lineWidth, p)) return true;
  for (std::size_t i = 1; i < vertices.size(); ++i)
    if (InSegmentBand(vertices[i - 1], vertices[i], lineWidth, p)) return true;
  return false;
}
