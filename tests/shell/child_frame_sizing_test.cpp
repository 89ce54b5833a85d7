/*
 * Checks ApplyChildSizingRule against a table: for each dragged edge, a frame before the drag and
 * the rectangle proposed by the drag, the rectangle it must give back.
 */
#include "shell/child_frame_sizing.h"

#include <gtest/gtest.h>

TEST(ChildFrameSizing, DragsAsATable) {
  struct Case {
    const char* name;
    SizingEdge edge;
    FrameRect before, proposed, want;
  };
  const FrameRect r640{0, 0, 640, 480};
  // Traced from the table: on a side edge the new height is 3 * old width / 4 + 30 (640 gives 510;
  // 101 gives 303/4 = 75, then 105). On the top or bottom edge the new width is 4 * (old height -
  // 30) / 3 (480 gives 600; 31 gives 4/3 = 1), and an old height of 30 leaves the width as
  // proposed. Only the bottom-right corner is adjusted; the other three corners pass through
  // unchanged.
  const Case cases[] = {
      // Right edge from 640 x 480: height becomes 3/4 of the previous width plus 30.
      {"right edge", SizingEdge::Right, r640, {0, 0, 700, 480}, {0, 0, 700, 510}},
      {"left edge", SizingEdge::Left, {100, 50, 500, 350}, {80, 50, 500, 350}, {80, 50, 500, 380}},
      {"right edge odd width", SizingEdge::Right, {0, 0, 101, 90}, {0, 0, 103, 90}, {0, 0, 103, 105}},  // 303/4=75
      {"bottom edge", SizingEdge::Bottom, r640, {0, 0, 640, 500}, {0, 0, 600, 500}},                    // (1920-120)/3
      {"top edge", SizingEdge::Top, {10, 20, 410, 320}, {10, 0, 410, 320}, {10, 0, 370, 320}},
      {"bottom edge, tiny height", SizingEdge::Bottom, {0, 0, 200, 30}, {0, 0, 200, 60}, {0, 0, 200, 60}},
      {"bottom edge, height 31", SizingEdge::Bottom, {0, 0, 200, 31}, {0, 0, 200, 60}, {0, 0, 1, 60}},  // 4/3=1
      // Corner, wide window: bottom from the width, right from the new height.
      {"corner wide", SizingEdge::BottomRight, {0, 0, 800, 400}, {0, 0, 810, 410}, {0, 0, 800, 630}},
      // Corner, tall window: only the right edge follows the height.
      {"corner tall", SizingEdge::BottomRight, r640, {0, 0, 650, 490}, {0, 0, 600, 490}},
      {"corner wide, tiny height", SizingEdge::BottomRight, {0, 0, 400, 20}, {0, 0, 410, 25}, {0, 0, 410, 330}},
      {"corner tall, tiny height", SizingEdge::BottomRight, {0, 0, 10, 20}, {0, 0, 12, 25}, {0, 0, 12, 25}},
      {"other corners untouched", SizingEdge::TopLeft, r640, {-5, -5, 640, 480}, {-5, -5, 640, 480}},
      {"bottom-left untouched", SizingEdge::BottomLeft, r640, {-5, 0, 640, 490}, {-5, 0, 640, 490}},
      {"top-right untouched", SizingEdge::TopRight, r640, {0, -5, 650, 480}, {0, -5, 650, 480}},
  };
  for (const Case& c : cases) {
    const FrameRect got = ApplyChildSizingRule(c.edge, c.before, c.proposed);
    // Prints all four sides, since the case name alone does not show which edge came out wrong.
    EXPECT_EQ(got, c.want) << c.name << ": got " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
  }
}
