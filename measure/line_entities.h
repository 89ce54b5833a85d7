#pragma once
// Line measurements: a full-width horizontal line (its height), a
// full-height vertical line (its position), a straight segment (its length)
// and a poly line (its length and, closed, its area).

#include <array>
#include <cstdint>
#include <vector>

#include "measure/entity_base.h"

class HorizontalLine : public Entity {
 public:
  HorizontalLine() = default;
  HorizontalLine(std::uint32_t id, ColourRef colour, std::int32_t width, cv::Point at)
      : Entity(id, colour, width), y(at.y) {}
  std::string_view ClassName() const override { return "CHLine"; }
  void Store(ArchiveWriter& ar) const override;
  bool Load(ArchiveReader& ar) override;
  void DrawOn(Canvas& canvas) override;
  bool HitTest(cv::Point p) const override;
  double Value() const { return y * yScale; }
  double MeasuredValue() const override { return Value(); }
  std::string LabelText() const override { return FormatLabel("Y=%g um", Value()); }

  std::int32_t y = 0;

 protected:
  cv::Point LabelOrigin(const Canvas& canvas, cv::Size text) const override;
};

class VerticalLine : public Entity {
 public:
  VerticalLine() = default;
  VerticalLine(std::uint32_t id, ColourRef colour, std::int32_t width, cv::Point at)
      : Entity(id, colour, width), x(at.x) {}
  std::string_view ClassName() const override { return "CVLine"; }
  void Store(ArchiveWriter& ar) const override;
  bool Load(ArchiveReader& ar) override;
  void DrawOn(Canvas& canvas) override;
  bool HitTest(cv::Point p) const override;
  double Value() const { return x * xScale; }
  double MeasuredValue() const override { return Value(); }
  std::string LabelText() const override { return FormatLabel("X=%g um", Value()); }

  std::int32_t x = 0;

 protected:
  cv::Point LabelOrigin(const Canvas& canvas, cv::Size text) const override;
};

class LineSegment : public Entity {
 public:
  LineSegment() = default;
  LineSegment(std::uint32_t id, ColourRef colour, std::int32_t width, cv::Point start, cv::Point end)
      : Entity(id, colour, width), x1(start.x), y1(start.y), x2(end.x), y2(end.y) {}
  std::string_view ClassName() const override { return "CLine"; }
  void Store(ArchiveWriter& ar) const override;
  bool Load(ArchiveReader& ar) override;
  void DrawOn(Canvas& canvas) override;
  bool HitTest(cv::Point p) const override;
  // Length in micrometres (as drawn: the spacing kinds move their end first).
  virtual double Value() const;
  double MeasuredValue() const override { return Value(); }
  std::string LabelText() const override { return FormatLabel("Length=%g um", Value()); }
  void SetEnd(cv::Point p) {
    x2 = p.x;
    y2 = p.y;
  }

  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

 protected:
  cv::Point LabelOrigin(const Canvas& canvas, cv::Size text) const override;
};

class Polyline : public Entity {
 public:
  Polyline() = default;
  // A new poly line: two vertices at the first point.
  Polyline(std::uint32_t id, ColourRef colour, std::int32_t width, cv::Point first)
      : Entity(id, colour, width), vertices{first, first} {}
  std::string_view ClassName() const override { return "CPLine"; }
  void Store(ArchiveWriter& ar) const override;
  bool Load(ArchiveReader& ar) override;
  void DrawOn(Canvas& canvas) override;
  bool HitTest(cv::Point p) const override;
  int CreateMenu() const override { return kMenuPolyLine; }

  bool SetVertex(std::int64_t index, cv::Point p);
  void AppendVertex(cv::Point p) { vertices.push_back(p); }
  bool RemoveLastVertex();
  void RebuildNodes();

  // Total length in micrometres (the closing segment too when closed).
  double Length() const;
  // Enclosed area in square micrometres (0 below three vertices).
  double Area() const;
  std::size_t NodeCount() const { return nodes_.size(); }
  double MeasuredValue() const override { return Length(); }
  std::string LabelText() const override { return FormatLabel("S=%g um", Length()); }
  std::string AreaLabelText() const { return FormatLabel("Area=%g umXum", Area()); }

  std::vector<cv::Point> vertices;
  std::int32_t closed = 0;

 private:
  std::vector<Grip> nodes_;
  // The pixel area of the vertices it was counted for: a drawing shows the
  // area in its label at every redraw, while the outline rarely changes.
  mutable std::vector<cv::Point> areaVertices_;
  mutable std::int64_t areaPixels_ = 0;
};

// Length of a segment under the scale: squares of the pixel differences
// formed exactly, then scaled.
double ScaledLength(cv::Point a, cv::Point b, double sx, double sy);
