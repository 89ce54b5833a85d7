#pragma once
// Fifty measurements of the usual kinds (lines, circles, dimensions, cross
// lines) spread over a w x h live picture, the same in every capture benchmark.
#include <algorithm>
#include <memory>
#include <random>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/line_entities.h"
#include "measure/measurement_session.h"

inline void FillWithMeasurements(MeasurementSession& m, int w, int h) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(0, w - 1), y(0, h - 1), kind(0, 3);
  for (int i = 0; i < 50; ++i) {
    const auto id = static_cast<std::uint32_t>(i + 1);
    const ColourRef c = MakeColourRef(0, 255, 0);
    const cv::Point a(x(rng), y(rng)), b(std::min(w - 1, a.x + 200), std::min(h - 1, a.y + 120));
    switch (kind(rng)) {
      case 0:
        m.Append(std::make_unique<LineSegment>(id, c, 2, a, b));
        break;
      case 1:
        m.Append(std::make_unique<RadiusCircle>(id, c, 2, 60, a));
        break;
      case 2:
        m.Append(std::make_unique<Distance>(id, c, 1, a, b));
        break;
      default:
        m.Append(std::make_unique<HorizontalLine>(id, c, 1, a));
        break;
    }
  }
}
