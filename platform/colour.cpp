/*
 * Converts between OpenCV's blue-green-red scalar and the packed colour reference, saturating each
 * double channel to an int before its low byte is kept.
 */
#include "platform/colour.h"

#include <cmath>
#include <limits>

int TruncateChannel(double v) {
  if (std::isnan(v)) return 0;
  // Clamping before the cast keeps it defined: 3e10 gives INT_MAX instead of an out-of-range
  // conversion.
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

cv::Scalar ScalarFromColourRef(ColourRef c) { return cv::Scalar(BlueOf(c), GreenOf(c), RedOf(c), 0); }

ColourRef ColourRefFromScalar(const cv::Scalar& s) {
  return MakeColourRef(TruncateChannel(s[2]), TruncateChannel(s[1]), TruncateChannel(s[0]));
}
