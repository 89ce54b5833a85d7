#pragma once
// Colours: the drawing colour is four doubles in the order blue, green, red,
// fourth (OpenCV's scalar); dialogs and stored files use a 0x00BBGGRR colour
// reference. Converting to a reference truncates each channel toward zero and
// keeps its low byte.

#include <cstdint>
#include <opencv2/core/types.hpp>

using ColourRef = std::uint32_t;

constexpr ColourRef MakeColourRef(int red, int green, int blue) {
  return static_cast<ColourRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(ColourRef c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(ColourRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(ColourRef c) { return static_cast<int>((c >> 16) & 0xFF); }

// Blue, green and red from the reference; the fourth channel is 0.
cv::Scalar ScalarFromColourRef(ColourRef c);
// Each channel truncated toward zero; its low byte is kept.
ColourRef ColourRefFromScalar(const cv::Scalar& s);
// A double channel truncated toward zero to an int (values outside the int
// range saturate, NaN gives 0), as the settings and the colour commands store it.
int TruncateChannel(double v);
