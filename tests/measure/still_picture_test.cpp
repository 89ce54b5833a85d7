#include "measure/still_picture.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>

#include "measure/circle_entities.h"
#include "measure/line_entities.h"
#include "measure/measurement_session.h"

namespace {

Picture Noise(int w, int h) {
  Picture p(w, h, true);
  cv::randu(p.Mat(), cv::Scalar::all(0), cv::Scalar::all(255));
  return p;
}

// Measurements with labels everywhere, some reaching past the picture's edges.
void Fill(MeasurementSession& m, int w, int h) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> x(-40, w + 40), y(-40, h + 40);
  for (std::uint32_t id = 1; id <= 60; ++id) {
    const cv::Point a(x(rng), y(rng)), b(x(rng), y(rng));
    if (id % 3 == 0)
      m.Append(std::make_unique<RadiusCircle>(id, MakeColourRef(0, 255, 0), 2, 25, a));
    else if (id % 3 == 1)
      m.Append(std::make_unique<LineSegment>(id, MakeColourRef(255, 0, 0), static_cast<int>(id % 4) + 1, a, b));
    else
      m.Append(std::make_unique<HorizontalLine>(id, MakeColourRef(0, 0, 255), 1, a));
  }
  m.xScale = 0.5;
  m.yScale = 0.25;
}

// The shown part, flipped back to buffer rows and without its alpha.
cv::Mat AsBufferRows(const cv::Mat& shown) {
  cv::Mat bgr;
  cv::cvtColor(shown, bgr, cv::COLOR_BGRA2BGR);
  cv::flip(bgr, bgr, 0);
  return bgr;
}

}  // namespace

// Whatever part of the picture is on screen, and however often it was shown
// before, its pixels are those of a full redraw (plus the cross).
TEST(StillPicture, ShownPartIsExactlyTheWholeRedraw) {
  const int w = 317, h = 229;
  StillPicture picture;
  picture.Attach(Noise(w, h));
  MeasurementSession m;
  Fill(m, w, h);
  m.mousePos = {-1000, -1000};  // the cross off the picture
  const cv::Mat whole = picture.DrawWhole(m).Mat().clone();

  struct Case {
    cv::Rect view;
    cv::Rect expected;  // clipped to the picture
  } cases[] = {
      {{0, 0, w, h}, {0, 0, w, h}},
      {{0, 0, 80, 60}, {0, 0, 80, 60}},
      {{250, 170, 200, 200}, {250, 170, 67, 59}},
      {{100, 3, 1, 1}, {100, 3, 1, 1}},
      {{-20, -20, 50, 50}, {0, 0, 30, 30}},
      {{37, 101, 173, 57}, {37, 101, 173, 57}},
  };
  cv::Mat shown;
  for (const Case& c : cases) {
    // A pointer move elsewhere first leaves stale pixels outside the next view.
    m.mousePos = {w / 2, h / 2};
    picture.DrawShown(m, {0, 0, w / 3, h / 3}, shown);
    m.mousePos = {-1000, -1000};
    const cv::Rect area = picture.DrawShown(m, c.view, shown);
    ASSERT_EQ(area, c.expected);
    const cv::Rect rows(area.x, h - area.y - area.height, area.width, area.height);
    EXPECT_EQ(cv::norm(AsBufferRows(shown), whole(rows), cv::NORM_INF), 0) << c.view;
  }
}

TEST(StillPicture, CrossIsOnTheShownPartOnly) {
  StillPicture picture;
  Picture grey(100, 80, true);
  grey.Mat().setTo(cv::Scalar::all(90));
  picture.Attach(std::move(grey));
  MeasurementSession m;
  m.mousePos = {40, 30};  // picture point: buffer row 30, shown at screen row 80 - 1 - 30 = 49
  cv::Mat shown;
  picture.DrawShown(m, {10, 20, 60, 50}, shown);
  const auto at = [&](int x, int y) { return shown.at<cv::Vec4b>(y - 20, x - 10); };
  EXPECT_EQ(at(40, 49), cv::Vec4b(255, 0, 0, 255));
  EXPECT_EQ(at(25, 49), cv::Vec4b(255, 0, 0, 255));  // 15 to the left
  EXPECT_EQ(at(40, 64), cv::Vec4b(255, 0, 0, 255));  // 15 down
  EXPECT_EQ(at(24, 49), cv::Vec4b(90, 90, 90, 255));
  EXPECT_EQ(at(41, 50), cv::Vec4b(90, 90, 90, 255));
  // The working picture never holds the cross.
  const Picture& whole = picture.DrawWhole(m);
  EXPECT_EQ(whole.Row(30)[40 * 3], 90);
}

TEST(StillPicture, TopDownPicturesAreTurnedAndTheScrollSizeFollows) {
  StillPicture picture;
  EXPECT_EQ(picture.ScrollSize(), cv::Size(640, 480));
  Picture top(3, 2, false);
  top.Row(0)[0] = 7;  // the top row
  picture.Attach(std::move(top));
  EXPECT_TRUE(picture.Source().BottomUp());
  EXPECT_EQ(picture.Source().Row(1)[0], 7);
  EXPECT_EQ(picture.ScrollSize(), cv::Size(3, 2));
  EXPECT_EQ(PictureFromView({5, 10}, 480), cv::Point(5, 470));
}
