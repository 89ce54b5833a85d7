/*
 * Wraps OpenCV drawing so that any 64-bit coordinate stays within what its fixed-point rasterisers
 * handle. Values within ±16384 go straight to OpenCV. Otherwise, lines are clipped to the picture
 * grown by their thickness, and circles become short chords along the part of the rim near the
 * picture. Polylines are drawn segment by segment, and both chords and segments pass through Line.
 * Labels are skipped when they cannot reach the visible area.
 */
#include "measure/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace {
// Coordinates within this bound survive OpenCV's 16-bit fixed-point shift.
constexpr std::int64_t kDirect = 16384;

bool Direct(std::int64_t v) { return v >= -kDirect && v <= kDirect; }

// Bounds the value to ±10^12 so that llround always gets a representable input and Line receives
// something it can clip.
std::int64_t SaturateRound(double v) {
  if (!(v > -1e12)) return -1000000000000;  // also NaN
  if (v > 1e12) return 1000000000000;
  return std::llround(v);
}
}  // namespace

void Canvas::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, const cv::Scalar& colour,
                  std::int64_t width) {
  if (mat_.empty()) return;
  const int t = ClampThickness(width);
  if (Direct(x1) && Direct(y1) && Direct(x2) && Direct(y2)) {
    cv::line(mat_, cv::Point(static_cast<int>(x1), static_cast<int>(y1)),
             cv::Point(static_cast<int>(x2), static_cast<int>(y2)), colour, t, cv::LINE_8);
    return;
  }
  // Clip to the picture grown by the thickness, so the visible part and its
  // width are unchanged and the end caps fall outside.
  const std::int64_t m = t + 2;
  // The shift puts the grown rectangle at (0,0), as clipLine's size form expects; for example, t =
  // 3 gives m = 5, so x = −5 becomes 0. The clipped ends are shifted back by m afterwards.
  cv::Point2l a(x1 + m, y1 + m), b(x2 + m, y2 + m);
  if (!cv::clipLine(cv::Size2l(mat_.cols + 2 * m, mat_.rows + 2 * m), a, b)) return;
  cv::line(mat_, cv::Point(static_cast<int>(a.x - m), static_cast<int>(a.y - m)),
           cv::Point(static_cast<int>(b.x - m), static_cast<int>(b.y - m)), colour, t, cv::LINE_8);
}

void Canvas::Circle(std::int64_t cx, std::int64_t cy, std::int64_t radius, const cv::Scalar& colour,
                    std::int64_t width) {
  if (radius < 0 || mat_.empty()) return;
  const int t = ClampThickness(width);
  if (Direct(cx) && Direct(cy) && radius <= kDirect) {
    cv::circle(mat_, cv::Point(static_cast<int>(cx), static_cast<int>(cy)), static_cast<int>(radius), colour, t,
               cv::LINE_8);
    return;
  }
  // A circle too large for OpenCV: draw the part of its rim near the picture
  // as short chords.
  const double m = t + 2;
  const double left = -m, top = -m, right = mat_.cols + m, bottom = mat_.rows + m;
  const double x = static_cast<double>(cx), y = static_cast<double>(cy), r = static_cast<double>(radius);
  const double nearX = std::clamp(x, left, right), nearY = std::clamp(y, top, bottom);
  const double nearest = std::hypot(nearX - x, nearY - y);
  double farthest = 0;
  for (double fx : {left, right})
    for (double fy : {top, bottom}) farthest = std::max(farthest, std::hypot(fx - x, fy - y));
  // The rim can touch the grown rectangle only when r lies between nearest − m and farthest + m.
  // Here nearest is 0 when the centre is inside.
  if (r + m < nearest || r - m > farthest) return;
  double from = 0, span = 2 * std::numbers::pi;
  if (nearest > 0) {
    // Centre outside the picture: only the angles under which the picture is seen.
    const double toMiddle = std::atan2((top + bottom) / 2 - y, (left + right) / 2 - x);
    double lo = 0, hi = 0;
    for (double fx : {left, right})
      for (double fy : {top, bottom}) {
        // Corner angles are measured from the direction to the rectangle's middle and wrapped into
        // −π…π, so lo…hi stays one continuous arc even when the picture straddles the ±π cut.
        double a = std::atan2(fy - y, fx - x) - toMiddle;
        if (a > std::numbers::pi) a -= 2 * std::numbers::pi;
        if (a < -std::numbers::pi) a += 2 * std::numbers::pi;
        lo = std::min(lo, a);
        hi = std::max(hi, a);
      }
    from = toMiddle + lo;
    span = hi - lo;
  }
  // About one chord per 4 pixels of arc, clamped to 8…65536; for example, a 0.5 rad span at r =
  // 20000 gives 2500 chords.
  const int steps = static_cast<int>(std::clamp(span * r / 4, 8.0, 65536.0));
  std::int64_t px = SaturateRound(x + r * std::cos(from)), py = SaturateRound(y + r * std::sin(from));
  for (int i = 1; i <= steps; ++i) {
    const double a = from + span * i / steps;
    const std::int64_t qx = SaturateRound(x + r * std::cos(a)), qy = SaturateRound(y + r * std::sin(a));
    Line(px, py, qx, qy, colour, t);
    px = qx;
    py = qy;
  }
}

void Canvas::PolyLine(std::span<const cv::Point> points, bool closed, const cv::Scalar& colour, std::int64_t width) {
  if (points.empty() || mat_.empty()) return;
  const int t = ClampThickness(width);
  // A single point outside ±16384 sends the whole polyline through Line segment by segment.
  const bool direct =
      std::all_of(points.begin(), points.end(), [](const cv::Point& p) { return Direct(p.x) && Direct(p.y); });
  if (direct) {
    const cv::Point* pts = points.data();
    const int n = static_cast<int>(points.size());
    cv::polylines(mat_, &pts, &n, 1, closed, colour, t, cv::LINE_8);
    return;
  }
  for (std::size_t i = 1; i < points.size(); ++i)
    Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour, t);
  // A lone point becomes a zero-length segment onto itself; closed shapes add the segment from the
  // last point back to the first.
  if (closed || points.size() == 1) Line(points.back().x, points.back().y, points[0].x, points[0].y, colour, t);
}

// Measures the text in the label font, and fills baseline with OpenCV's baseline offset when
// baseline is not null.
cv::Size Canvas::TextSize(std::string_view text, int* baseline) {
  int base = 0;
  const cv::Size size = cv::getTextSize(std::string(text), kLabelFontFace, kLabelFontScale, kLabelFontThickness, &base);
  if (baseline) *baseline = base;
  return size;
}

void Canvas::Text(std::string_view text, cv::Point origin, const cv::Scalar& colour) {
  if (mat_.empty()) return;
  const cv::Size size = TextSize(text);
  // Skip labels that cannot reach the picture; the rest stay in the range
  // OpenCV's fixed-point glyph drawing handles.
  const int reach = size.width + size.height + 2 * kLabelFontThickness + 16;
  const std::int64_t x = origin.x, y = origin.y;
  const cv::Rect area = visible_ & cv::Rect(0, 0, mat_.cols, mat_.rows);
  if (x > std::int64_t{area.x} + area.width + reach || x < std::int64_t{area.x} - reach ||
      y > std::int64_t{area.y} + area.height + reach || y < std::int64_t{area.y} - reach)
    return;
  // Beyond the reach test, origins past 32768 on either axis are not drawn, whatever the picture's
  // size.
  if (x > 2 * kDirect || y > 2 * kDirect) return;
  cv::putText(mat_, std::string(text), origin, kLabelFontFace, kLabelFontScale, colour, kLabelFontThickness, cv::LINE_8,
              bottomUp_);
}

// Each arm runs kArm pixels to both sides, so the cross is 31 pixels across; Line clips it at the
// picture edges.
void DrawPointerCross(Canvas& canvas, std::int64_t x, std::int64_t y) {
  constexpr int kArm = 15;
  const cv::Scalar blue(255, 0, 0, 255);
  canvas.Line(x - kArm, y, x + kArm, y, blue, 1);
  canvas.Line(x, y - kArm, x, y + kArm, blue, 1);
}
