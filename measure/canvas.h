#pragma once
// OpenCV drawing for the measurements, safe for any value a data file can
// hold: widths are clamped to 1 … 255, a negative radius draws nothing, and
// coordinates far outside the picture are clipped here, since OpenCV's
// fixed-point rasterisers overflow beyond ±32767. Calls on sane values go
// straight to OpenCV, so the pixels are exactly OpenCV's. Text follows the
// picture's row order, so labels read upright on a bottom-up picture.

#include <cstdint>
#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>
#include <span>
#include <string_view>

#include "platform/picture.h"

class Canvas {
 public:
  explicit Canvas(Picture& picture) : mat_(picture.Mat()), bottomUp_(picture.BottomUp()) {}
  Canvas(cv::Mat& mat, bool bottomUp) : mat_(mat), bottomUp_(bottomUp) {}

  // Only this part of the picture will be looked at: labels that cannot
  // reach it are skipped (every pixel inside it stays exact).
  void SetVisible(const cv::Rect& visible) { visible_ = visible; }

  int Width() const { return mat_.cols; }
  int Height() const { return mat_.rows; }

  static int ClampThickness(std::int64_t width) { return width < 1 ? 1 : width > 255 ? 255 : static_cast<int>(width); }

  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, const cv::Scalar& colour,
            std::int64_t width);
  void Circle(std::int64_t cx, std::int64_t cy, std::int64_t radius, const cv::Scalar& colour, std::int64_t width);
  void PolyLine(std::span<const cv::Point> points, bool closed, const cv::Scalar& colour, std::int64_t width);

  // The label font: Hershey simplex at 0.7, thickness 2.
  static cv::Size TextSize(std::string_view text, int* baseline = nullptr);
  void Text(std::string_view text, cv::Point origin, const cv::Scalar& colour);

 private:
  cv::Mat& mat_;
  bool bottomUp_;
  cv::Rect visible_{0, 0, mat_.cols, mat_.rows};
};

// The pointer's cross at (x, y): 15 pixels each way, blue, one pixel wide.
// Windows draw it on what they show, never on a picture that is kept.
void DrawPointerCross(Canvas& canvas, std::int64_t x, std::int64_t y);

constexpr int kLabelFontFace = 0;  // cv::FONT_HERSHEY_SIMPLEX
constexpr double kLabelFontScale = 0.7;
constexpr int kLabelFontThickness = 2;
