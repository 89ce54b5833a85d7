#pragma once
// Measurements that relate two features: a distance with end ticks, the
// vertical spacing of two horizontal lines, the horizontal spacing of two
// vertical lines, and the angle between two lines.

#include <array>
#include <cstdint>

#include "measure/line_entities.h"

class Distance : public LineSegment {
 public:
  using LineSegment::LineSegment;
  std::string_view ClassName() const override { return "CDIMLine"; }
  void DrawOn(Canvas& canvas) override;
};

class VerticalSpacing : public Distance {
 public:
  using Distance::Distance;
  std::string_view ClassName() const override { return "CDIMHLine"; }
  double Value() const override;
  // Moves the end onto the start's column (stored so), then draws.
  void DrawOn(Canvas& canvas) override;
};

class HorizontalSpacing : public Distance {
 public:
  using Distance::Distance;
  std::string_view ClassName() const override { return "CDIMVLine"; }
  double Value() const override;
  // Moves the end onto the start's row (stored so), then draws.
  void DrawOn(Canvas& canvas) override;
};

class Angle : public Entity {
 public:
  Angle() = default;
  // A new angle: all six points at the first click.
  Angle(std::uint32_t id, ColourRef colour, std::int32_t width, cv::Point first) : Entity(id, colour, width) {
    points.fill(first);
  }
  std::string_view ClassName() const override { return "CAngleDIM"; }
  void Store(ArchiveWriter& ar) const override;
  bool Load(ArchiveReader& ar) override;
  void DrawOn(Canvas& canvas) override;
  bool HitTest(cv::Point p) const override;

  // The angle in radians, folded into 0 … π.
  double Radians() const;
  // The label value: degrees, minutes and seconds as D.MMSS.
  double Value() const;
  double MeasuredValue() const override { return Value(); }
  std::string LabelText() const override { return FormatLabel("Angle=%0.4f DMS", Value()); }

  // P1-P2 first line, P3-P4 second line, P5 picks the wedge, P6 the label.
  std::array<cv::Point, 6> points{};
};
