/*
 * Checks the measurement entities against a Picture: the label text and position each Draw
 * produces from the scales, what gets inked, how hit tests answer near a shape, and the vertex and
 * colour bookkeeping of single entities. Draw is the call after which labelText and labelPos are
 * read, so every label test draws first. InkPixels counts lit pixels and Poly builds a Polyline
 * from a vertex list; the tests below share both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/line_entities.h"

namespace {

// Used as the colour reference of every test entity; the round-trip test shows that the low byte
// of a reference lands in the last channel of drawColour, which is red in OpenCV's BGR order.
constexpr ColourRef kRed = 255;

// Counts pixels that are non-zero after conversion to grey, so any coloured stroke on the black
// picture counts as ink.
int InkPixels(const Picture& p) {
  cv::Mat grey;
  cv::cvtColor(p.Mat(), grey, cv::COLOR_BGR2GRAY);
  return cv::countNonZero(grey);
}

// The vertex list replaces the one the constructor made, so the constructor's starting vertices do
// not matter here.
std::unique_ptr<Polyline> Poly(std::vector<cv::Point> v, bool closed) {
  auto p = std::make_unique<Polyline>(1, kRed, 1, cv::Point());
  p->vertices = std::move(v);
  p->closed = closed;
  return p;
}

TEST(EntityLabels, ValuesAndFormats) {
  struct Case {
    const char* name;
    std::unique_ptr<Entity> entity;
    double sx, sy;
    const char* label;
  };
  // Each label multiplies by the matching scale. The horizontal line at y 100 with yScale 0.5
  // reads 50. The segment (0,0)–(30,40) with xScale 2 spans 60 by 40, so sqrt(5200) ≈ 72.111. The
  // circle's radius 12 uses xScale 0.5 to give 6. The open poly line adds 5 and 6 to reach 11.
  Case cases[] = {
      {"horizontal line", std::make_unique<HorizontalLine>(1, kRed, 1, cv::Point(0, 100)), 1, 0.5, "Y=50 um"},
      {"vertical line", std::make_unique<VerticalLine>(1, kRed, 1, cv::Point(40, 0)), 0.25, 9, "X=10 um"},
      {"straight line", std::make_unique<LineSegment>(1, kRed, 1, cv::Point(0, 0), cv::Point(30, 40)), 1, 1,
       "Length=50 um"},
      {"unequal scales", std::make_unique<LineSegment>(1, kRed, 1, cv::Point(0, 0), cv::Point(30, 40)), 2, 1,
       "Length=72.111 um"},
      {"circle uses the X scale", std::make_unique<RadiusCircle>(1, kRed, 1, 12, cv::Point(50, 50)), 0.5, 7, "R=6 um"},
      {"closed square", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true), 1, 1, "S=40 um"},
      {"closed two vertices go there and back", Poly({{0, 0}, {10, 0}}, true), 1, 1, "S=20 um"},
      {"open poly line", Poly({{0, 0}, {3, 4}, {3, 10}}, false), 1, 1, "S=11 um"},
      {"single vertex shows no label", Poly({{5, 5}}, false), 1, 1, ""},
      {"negative scale", std::make_unique<HorizontalLine>(1, kRed, 1, cv::Point(0, 10)), 1, -2, "Y=-20 um"},
      {"NaN scale", std::make_unique<HorizontalLine>(1, kRed, 1, cv::Point(0, 10)), 1, std::nan(""), "Y=nan um"},
  };
  // A fresh picture per case keeps one entity's ink out of the next, and the scales are set before
  // Draw because the label is only read after drawing.
  for (Case& c : cases) {
    Picture picture(200, 150, true);
    c.entity->xScale = c.sx;
    c.entity->yScale = c.sy;
    c.entity->Draw(picture);
    EXPECT_EQ(c.entity->labelText, c.label) << c.name;
  }
}

TEST(EntityLabels, PolyLineAreaAndLength) {
  auto square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  // Area is a row-scan count, not the geometric area: the triangle below yields 110 rather than
  // 100, and xScale 0.5 halves the square to 50.
  EXPECT_EQ(square->Area(), 100);
  EXPECT_EQ(square->Length(), 40);
  square->xScale = 0.5;
  EXPECT_EQ(square->Area(), 50);
  EXPECT_EQ(Poly({{0, 0}, {10, 10}, {20, 0}}, true)->Area(), 110);
  // Two vertices enclose nothing, so the area is 0 even though their closed length, counted both
  // ways, is 20.
  EXPECT_EQ(Poly({{0, 0}, {10, 0}}, true)->Area(), 0);
}

TEST(EntityLabels, Placement) {
  Picture picture(400, 300, true);
  const cv::Size text = Canvas::TextSize("Y=100 um");
  HorizontalLine h(1, kRed, 1, {0, 100});
  h.Draw(picture);
  // The horizontal label is centred on column 200, half the 400-pixel width, and sits half a text
  // height plus 10 below the line.
  EXPECT_EQ(h.labelPos, cv::Point(200 - text.width / 2, 100 + text.height / 2 + 10));

  // Near the right edge the label goes left of the line.
  VerticalLine v(1, kRed, 1, {395, 0});
  v.Draw(picture);
  const cv::Size vt = Canvas::TextSize(v.labelText);
  // At x 395 a label placed to the right would leave the 400-wide picture, so it ends 10 pixels
  // left of the line; vertically it centres on row 150, half the height.
  EXPECT_EQ(v.labelPos, cv::Point(395 - vt.width - 10, 150 + vt.height / 2));
  VerticalLine left(1, kRed, 1, {20, 0});
  left.Draw(picture);
  // Away from the edge the label starts 10 pixels right of the line: 20 + 10.
  EXPECT_EQ(left.labelPos.x, 30);

  Angle angle(1, kRed, 1, {0, 0});
  // The first four points are the two lines' ends, the fifth picks the wedge, and the label goes
  // exactly at the sixth.
  angle.points = {{{0, 0}, {100, 0}, {0, 0}, {0, 100}, {50, 50}, {123, 45}}};
  angle.Draw(picture);
  EXPECT_EQ(angle.labelText, "Angle=90.0000 DMS");
  EXPECT_EQ(angle.labelPos, cv::Point(123, 45));
}

// Labels on a bottom-up picture must read upright once the rows are shown
// bottom to top: the shown picture matches text drawn upright top-down (up
// to a pixel of fixed-point rounding), not the mirrored glyphs.
TEST(EntityDrawing, LabelsReadUprightOnBottomUpPictures) {
  Picture bottomUp(300, 120, true);
  HorizontalLine line(1, kRed, 1, {0, 40});
  line.Draw(bottomUp);
  ASSERT_EQ(line.labelText, "Y=40 um");
  cv::Mat shown;
  // Flipping the rows gives the picture as displayed, so storage row y appears at row 119 − y.
  cv::flip(bottomUp.Mat(), shown, 0);

  // Redraws the line and label into a top-down image, mapping each y to 119 − y, optionally with
  // OpenCV's bottom-left-origin flag that mirrors the glyphs.
  const auto differingPixels = [&](bool mirrored) {
    cv::Mat expected(120, 300, CV_8UC3, cv::Scalar::all(0));
    cv::line(expected, {0, 119 - 40}, {300, 119 - 40}, line.drawColour, 1);
    cv::putText(expected, line.labelText, {line.labelPos.x, 119 - line.labelPos.y}, cv::FONT_HERSHEY_SIMPLEX, 0.7,
                line.drawColour, 2, cv::LINE_8, mirrored);
    cv::Mat diff;
    cv::absdiff(expected, shown, diff);
    cv::cvtColor(diff, diff, cv::COLOR_BGR2GRAY);
    return cv::countNonZero(diff);
  };
  // A few pixels of rounding are tolerated, while mirrored text must differ by far more, so the
  // two outcomes cannot be mistaken for each other.
  EXPECT_LE(differingPixels(false), 4);
  EXPECT_GT(differingPixels(true), 100);
}

TEST(EntityDrawing, HiddenEntitiesDrawNothingButKeepTheirFields) {
  // All four flag combinations are tried; only the undeleted, visible line may leave ink.
  for (int deleted : {0, 1})
    for (int visible : {0, 1}) {
      Picture picture(100, 100, true);
      LineSegment line(1, kRed, 2, {10, 10}, {90, 90});
      line.deleted = deleted;
      line.visible = visible;
      line.Draw(picture);
      EXPECT_EQ(InkPixels(picture) > 0, deleted == 0 && visible == 1) << deleted << visible;
    }
}

TEST(EntityDrawing, SelectedEntitiesShowTheirNodes) {
  Picture plain(200, 200, true), selected(200, 200, true);
  // Labels are switched off so that only the circle, and for b its nodes, reach the pictures.
  RadiusCircle a(1, kRed, 1, 40, {100, 100}), b(1, kRed, 1, 40, {100, 100});
  a.showLabel = b.showLabel = 0;
  b.selected = 1;
  a.Draw(plain);
  b.Draw(selected);
  // A rim node is a 16-pixel square centred on (cx + r, cy).
  EXPECT_EQ(plain.Mat().at<cv::Vec3b>(92, 148), cv::Vec3b(0, 0, 0));
  // Row 92 and column 148 are eight pixels off the rim node's centre (140, 100), on the square's
  // edge and clear of the circle's own stroke.
  EXPECT_EQ(selected.Mat().at<cv::Vec3b>(92, 148), cv::Vec3b(0, 0, 255));
}

// Values a file can hold that OpenCV refuses or that overflow its fixed-point
// drawing: drawing must neither throw nor hang, and must not change the entity.
TEST(EntityDrawing, NeverFailsOnExtremeValues) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* name;
    std::unique_ptr<Entity> entity;
    bool ink;
  };
  // Sets the width after construction, overriding whatever the constructor chose.
  auto wide = [](std::unique_ptr<Entity> e, int w) {
    e->lineWidth = w;
    return e;
  };
  // The last three cases lie wholly outside the 100 × 100 picture, so they must draw nothing and
  // still not fail.
  Case cases[] = {
      {"width 0", wide(std::make_unique<LineSegment>(1, kRed, 0, cv::Point(0, 0), cv::Point(50, 50)), 0), true},
      {"negative width", wide(std::make_unique<RadiusCircle>(1, kRed, 1, 20, cv::Point(50, 50)), -7), true},
      {"huge width", wide(std::make_unique<LineSegment>(1, kRed, 1, cv::Point(0, 0), cv::Point(50, 50)), kMax), true},
      {"negative radius", std::make_unique<RadiusCircle>(1, kRed, 1, -5, cv::Point(50, 50)), true},
      {"huge radius through the picture",
       std::make_unique<RadiusCircle>(1, kRed, 1, 1000000000, cv::Point(50, -999999950)), true},
      // Only the centre cross shows.
      {"huge radius around the picture", std::make_unique<DiameterCircle>(1, kRed, 3, kMax, cv::Point(50, 50)), true},
      {"line across the whole range",
       std::make_unique<LineSegment>(1, kRed, 4, cv::Point(kMin, kMin), cv::Point(kMax, kMax)), true},
      {"far away line", std::make_unique<Distance>(1, kRed, 2, cv::Point(kMin, 5), cv::Point(kMin + 10, 5)), false},
      {"far spacing", std::make_unique<VerticalSpacing>(1, kRed, 2, cv::Point(kMax, kMax), cv::Point(kMin, kMin)),
       false},
      {"poly line over the range", Poly({{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {50, 50}}, true), true},
      {"angle at the corners", std::make_unique<Angle>(1, kRed, 1, cv::Point(kMin, kMax)), false},
  };
  for (Case& c : cases) {
    Picture picture(100, 100, true);
    const int width = c.entity->lineWidth;
    // An infinite xScale makes every X-scaled label value infinite, and selection adds the nodes,
    // so those drawing paths are run as well.
    c.entity->xScale = std::numeric_limits<double>::infinity();
    c.entity->selected = 1;
    ASSERT_NO_THROW(c.entity->Draw(picture)) << c.name;
    EXPECT_EQ(InkPixels(picture) > 0, c.ink) << c.name;
    // The drawn width may be clamped, but the stored lineWidth must come back unchanged.
    EXPECT_EQ(c.entity->lineWidth, width) << c.name;
    // A default-constructed Picture is drawn into too and must not make Draw throw.
    Picture none;
    ASSERT_NO_THROW(c.entity->Draw(none)) << c.name;
  }
}

TEST(EntityDrawing, WidthIsClampedNotStored) {
  Picture zero(80, 80, false), one(80, 80, false);
  LineSegment a(1, kRed, 0, {5, 5}, {70, 40}), b(1, kRed, 1, {5, 5}, {70, 40});
  a.showLabel = b.showLabel = 0;
  a.Draw(zero);
  b.Draw(one);
  // Width 0 is drawn as width 1: the two pictures match pixel for pixel.
  EXPECT_EQ(cv::norm(zero.Mat(), one.Mat(), cv::NORM_INF), 0);
  EXPECT_EQ(a.lineWidth, 0);
}

TEST(DimensionEntities, SpacingsMoveTheirEnds) {
  Picture picture(400, 300, true);
  VerticalSpacing vertical(1, kRed, 1, {10, 20}, {200, 80});
  // The vertical spacing measures only the Y difference: its second end moves to x1 = 10, and (80
  // − 20) × 0.5 gives 30.
  vertical.yScale = 0.5;
  vertical.Draw(picture);
  EXPECT_EQ(vertical.x2, 10);
  EXPECT_EQ(vertical.y2, 80);
  EXPECT_EQ(vertical.labelText, "Length=30 um");

  HorizontalSpacing horizontal(1, kRed, 1, {10, 20}, {200, 80});
  // The horizontal spacing moves y2 to y1 = 20 and measures 200 − 10 = 190 at the scale it starts
  // with.
  horizontal.Draw(picture);
  EXPECT_EQ(horizontal.y2, 20);
  EXPECT_EQ(horizontal.labelText, "Length=190 um");
}

TEST(DimensionEntities, TicksAreAQuarterOfThePictureWidth) {
  Picture picture(800, 300, false);
  Distance d(1, kRed, 1, {100, 150}, {300, 150});
  d.showLabel = 0;
  d.Draw(picture);
  // Each end carries a tick a quarter of the 800-pixel width long, 200 pixels centred on row 150,
  // so it spans about rows 50 to 250: rows 51, 52 and 249 are lit, rows 45 and 255 are not.
  const auto lit = [&](int x, int y) { return picture.Mat().at<cv::Vec3b>(y, x) != cv::Vec3b(0, 0, 0); };
  EXPECT_TRUE(lit(100, 51));
  EXPECT_TRUE(lit(100, 249));
  EXPECT_FALSE(lit(100, 45));
  EXPECT_FALSE(lit(300, 255));
  EXPECT_TRUE(lit(300, 52));
}

// Lines hit within 4 pixels anywhere along their length and miss at 5; circles hit within 3 of the
// rim on either side, so a radius-2 circle hits at its centre and a radius-20 one does not.
TEST(EntityHitTest, Table) {
  struct Case {
    const char* name;
    std::unique_ptr<Entity> entity;
    cv::Point p;
    bool hit;
  };
  // The open poly line's closing side still counts: (50, 50) lies on the edge from (100, 100) back
  // to (0, 0), while the interior point (80, 30) is no hit.
  Case cases[] = {
      {"horizontal within 4", std::make_unique<HorizontalLine>(1, kRed, 1, cv::Point(0, 100)), {900, 104}, true},
      {"horizontal at 5", std::make_unique<HorizontalLine>(1, kRed, 1, cv::Point(0, 100)), {0, 95}, false},
      {"vertical within 4", std::make_unique<VerticalLine>(1, kRed, 1, cv::Point(100, 0)), {96, -50}, true},
      {"vertical at 5", std::make_unique<VerticalLine>(1, kRed, 1, cv::Point(100, 0)), {105, 0}, false},
      {"circle rim", std::make_unique<RadiusCircle>(1, kRed, 1, 20, cv::Point(100, 100)), {120, 100}, true},
      {"circle 3 outside", std::make_unique<RadiusCircle>(1, kRed, 1, 20, cv::Point(100, 100)), {100, 123}, true},
      {"circle 3 inside", std::make_unique<RadiusCircle>(1, kRed, 1, 20, cv::Point(100, 100)), {83, 100}, true},
      {"circle centre", std::make_unique<RadiusCircle>(1, kRed, 1, 20, cv::Point(100, 100)), {100, 100}, false},
      {"circle 5 outside", std::make_unique<RadiusCircle>(1, kRed, 1, 20, cv::Point(100, 100)), {125, 100}, false},
      {"tiny circle centre", std::make_unique<RadiusCircle>(1, kRed, 1, 2, cv::Point(100, 100)), {100, 100}, true},
      {"negative radius", std::make_unique<RadiusCircle>(1, kRed, 1, -20, cv::Point(100, 100)), {100, 100}, false},
      {"segment", std::make_unique<LineSegment>(1, kRed, 2, cv::Point(10, 10), cv::Point(100, 50)), {55, 30}, true},
      {"open poly line's closing side", Poly({{0, 0}, {100, 0}, {100, 100}}, false), {50, 50}, true},
      {"poly line inside", Poly({{0, 0}, {100, 0}, {100, 100}}, false), {80, 30}, false},
      {"empty poly line", Poly({}, false), {0, 0}, false},
      {"angle second line", std::make_unique<Angle>(1, kRed, 1, cv::Point(0, 0)), {0, 0}, true},
  };
  for (Case& c : cases) EXPECT_EQ(c.entity->HitTest(c.p), c.hit) << c.name;
}

TEST(EntityModel, ColourReferenceRoundTrip) {
  // MakeColourRef's first argument goes to the last channel of drawColour: (51, 34, 17) becomes
  // Scalar(17, 34, 51, 0).
  const ColourRef ref = MakeColourRef(51, 34, 17);
  LineSegment line(7, ref, 3, {0, 0}, {1, 1});
  EXPECT_EQ(line.drawColour, cv::Scalar(17, 34, 51, 0));
  EXPECT_EQ(ColourRefWithAlpha(line.drawColour), ref);
  // Channels are truncated and keep only their low byte: 300.5 becomes 300, whose low byte is
  // 0x2C, with 2 and 1 in the bytes above it.
  EXPECT_EQ(ColourRefWithAlpha(cv::Scalar(1.9, 2.9, 300.5, 0)), 0x0001022Cu);
  EXPECT_EQ(line.id, 7u);
  EXPECT_EQ(line.visible, 1);
  EXPECT_EQ(line.showLabel, 1);
  // A default-constructed segment starts with width 2 and drawColour (255, 0, 0, 0).
  LineSegment fromFile;
  EXPECT_EQ(fromFile.lineWidth, 2);
  EXPECT_EQ(fromFile.drawColour, cv::Scalar(255, 0, 0, 0));
}

TEST(EntityModel, PolyLineVertexOperations) {
  Polyline poly(1, kRed, 3, {5, 5});
  // Constructing from one point already yields two vertices, so only indices 0 and 1 can be set.
  EXPECT_EQ(poly.vertices.size(), 2u);
  EXPECT_TRUE(poly.SetVertex(1, {9, 9}));
  EXPECT_FALSE(poly.SetVertex(2, {9, 9}));
  EXPECT_FALSE(poly.SetVertex(-1, {9, 9}));
  poly.AppendVertex({1, 2});
  poly.RebuildNodes();
  EXPECT_EQ(poly.NodeCount(), 3u);
  // Removal goes all the way to an empty vertex list: three successes for the three vertices, then
  // false.
  EXPECT_TRUE(poly.RemoveLastVertex());
  EXPECT_TRUE(poly.RemoveLastVertex());
  EXPECT_TRUE(poly.RemoveLastVertex());
  EXPECT_FALSE(poly.RemoveLastVertex());

  FittedCircle circle(1, kRed, 1, 0, {0, 0});
  // A fitted circle starts with no points, so the first removal fails.
  EXPECT_FALSE(circle.RemoveLastPoint());
  circle.AppendPoint({3, 3});
  EXPECT_TRUE(circle.RemoveLastPoint());
  // Each kind reports its own context menu; a plain segment gets the basic one.
  EXPECT_EQ(circle.CreateMenu(), kMenuManyPointCircle);
  EXPECT_EQ(poly.CreateMenu(), kMenuPolyLine);
  EXPECT_EQ(LineSegment().CreateMenu(), kMenuBasicObject);
}

}  // namespace
