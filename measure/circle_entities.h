#pragma once
// Circle measurements: all four kinds hold an integer centre and radius and
// differ in how the circle is entered (centre and rim, diameter, three
// points, a fit through many points).

#include <array>
#include <cstdint>
#include <vector>

#include "measure/entity_base.h"

class RadiusCircle : public Entity {
 public:
  RadiusCircle() = default;
  RadiusCircle(std::uint32_t id, ColourRef colour, std::int32_t width, std::int32_t r, cv::Point c)
      : Entity(id, colour, width), radius(r), centre(c) {}
  std::string_view ClassName() const override { return "CCircleR"; }
  void Store(ArchiveWriter& ar) const override;
  bool Load(ArchiveReader& ar) override;
  void DrawOn(Canvas& canvas) override;
  bool HitTest(cv::Point p) const override;
  // Radius in micrometres (the X scale only).
  double Value() const { return radius * xScale; }
  double MeasuredValue() const override { return Value(); }
  std::string LabelText() const override { return FormatLabel("R=%g um", Value()); }

  std::int32_t radius = 0;
  cv::Point centre;
};

class DiameterCircle : public RadiusCircle {
 public:
  using RadiusCircle::RadiusCircle;
  std::string_view ClassName() const override { return "CCircle2P"; }
};

class ThreePointCircle : public DiameterCircle {
 public:
  using DiameterCircle::DiameterCircle;
  std::string_view ClassName() const override { return "CCircle3P"; }
};

class FittedCircle : public ThreePointCircle {
 public:
  using ThreePointCircle::ThreePointCircle;
  std::string_view ClassName() const override { return "CCircleNP"; }
  void DrawOn(Canvas& canvas) override;
  int CreateMenu() const override { return kMenuManyPointCircle; }

  void AppendPoint(cv::Point p) { points.push_back(p); }
  bool RemoveLastPoint();

  std::vector<cv::Point> points;  // input points, not stored
};
