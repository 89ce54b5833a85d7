#pragma once
// The defaults with which a window draws new measurements, and the cursor
// options kept beside them: held by the application for the whole run,
// given to a window's session when its view is first shown and by the
// options sheet.

#include <cstdint>
#include <opencv2/core/types.hpp>

struct DrawingDefaults {
  std::int32_t penWidth = 1;
  cv::Scalar entityColour{0, 255, 0, 0};  // blue, green, red, fourth
  cv::Scalar nodeColour{0, 255, 0, 0};
  std::int32_t nodeSize = 10;
  std::int32_t fontSize = 12;
  std::int32_t showEntityLabels = 0;
  std::int32_t cursorSize = 30;
  std::int32_t cursorHide = 1;
  cv::Scalar cursorColour{255, 0, 0, 0};
};
