#include "measure/option_pages.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionPages, ColoursBecomeReferencesTruncatedTowardZero) {
  const struct {
    cv::Scalar colour;  // blue, green, red, fourth
    ColourRef ref;
  } cases[] = {
      {{0, 255, 0, 0}, 0x0000FF00},         {{51.9, 34.99, 17.5, 0}, 0x00332211},
      {{-0.9, 0.9, 255.99, 0}, 0x000000FF},  // -0.9 and 0.9 both truncate to 0
      {{256 + 1, -1, 0, 0}, 0x01FF00},       // only the low byte of each channel
      {{1, 2, 3, 200}, 0x00010203},          // the fourth channel is not shown
  };
  for (const auto& c : cases) {
    DrawingDefaults d;
    d.entityColour = d.nodeColour = d.cursorColour = c.colour;
    const OptionPages p = OptionPagesFrom(d);
    EXPECT_EQ(p.entityColour, c.ref) << std::hex << c.ref;
    EXPECT_EQ(p.nodeColour, c.ref) << std::hex << c.ref;
    EXPECT_EQ(p.cursorColour, c.ref) << std::hex << c.ref;
  }
}

TEST(OptionPages, PagesGoBackWithEveryField) {
  OptionPages p;
  p.cursorHide = true;
  p.cursorSize = 31;
  p.cursorColour = 0x00102030;
  p.showLabels = true;
  p.lineWidth = 4;
  p.nodeSize = 11;
  p.fontSize = 13;
  p.entityColour = 0xAA332211;  // a top byte from a colour chooser becomes the fourth channel
  p.nodeColour = 0x00000001;
  const DrawingDefaults d = DrawingDefaultsFrom(p);
  EXPECT_EQ(d.cursorHide, 1);
  EXPECT_EQ(d.cursorSize, 31);
  EXPECT_EQ(d.cursorColour, cv::Scalar(0x10, 0x20, 0x30, 0));
  EXPECT_EQ(d.showEntityLabels, 1);
  EXPECT_EQ(d.penWidth, 4);
  EXPECT_EQ(d.nodeSize, 11);
  EXPECT_EQ(d.fontSize, 13);
  EXPECT_EQ(d.entityColour, cv::Scalar(0x33, 0x22, 0x11, 0xAA));
  EXPECT_EQ(d.nodeColour, cv::Scalar(0, 0, 1, 0));

  // And the way there: nothing lost for whole channel values.
  const OptionPages again = OptionPagesFrom(d);
  EXPECT_EQ(again.cursorSize, 31u);
  EXPECT_EQ(again.lineWidth, 4u);
  EXPECT_EQ(again.nodeSize, 11u);
  EXPECT_EQ(again.fontSize, 13u);
  EXPECT_EQ(again.entityColour, 0x00332211u);
  EXPECT_TRUE(again.showLabels && again.cursorHide);
}

TEST(OptionPages, AnyNonZeroFlagIsCheckedAndComesBackAsOne) {
  DrawingDefaults d;
  d.cursorHide = 0;
  d.showEntityLabels = 5;  // as a hand-edited settings file may hold it
  const OptionPages p = OptionPagesFrom(d);
  EXPECT_FALSE(p.cursorHide);
  EXPECT_TRUE(p.showLabels);
  EXPECT_EQ(DrawingDefaultsFrom(p).showEntityLabels, 1);
  EXPECT_EQ(DrawingDefaultsFrom(p).cursorHide, 0);
}

}  // namespace
