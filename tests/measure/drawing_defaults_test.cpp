#include "measure/drawing_defaults.h"

#include <gtest/gtest.h>

#include "measure/main_manager.h"

// The drawing defaults go to a window's manager and come back from the
// options sheet through one copy: every field survives the round trip.
TEST(DrawingDefaults, CopyIntoTheManagerAndBackKeepsEveryField) {
  DrawingDefaults d;
  d.penWidth = 3;
  d.entityColour = cv::Scalar(1, 2, 3, 0);
  d.nodeColour = cv::Scalar(4, 5, 6, 0);
  d.nodeSize = 7;
  d.fontSize = 8;
  d.showEntityLabels = 1;
  d.cursorSize = 9;
  d.cursorHide = 0;
  d.cursorColour = cv::Scalar(10, 11, 12, 0);
  CMainManager manager;
  CopyDrawingDefaults(d, manager);
  EXPECT_EQ(manager.defaultLineWidth, 3);
  EXPECT_EQ(manager.defaultEntityColour, cv::Scalar(1, 2, 3, 0));
  const DrawingDefaults back = DrawingDefaultsOf(manager);
  EXPECT_EQ(back.penWidth, d.penWidth);
  EXPECT_EQ(back.entityColour, d.entityColour);
  EXPECT_EQ(back.nodeColour, d.nodeColour);
  EXPECT_EQ(back.nodeSize, d.nodeSize);
  EXPECT_EQ(back.fontSize, d.fontSize);
  EXPECT_EQ(back.showEntityLabels, d.showEntityLabels);
  EXPECT_EQ(back.cursorSize, d.cursorSize);
  EXPECT_EQ(back.cursorHide, d.cursorHide);
  EXPECT_EQ(back.cursorColour, d.cursorColour);
}
