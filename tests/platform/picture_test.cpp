/*
 * Checks the Picture buffer: rows of three bytes per pixel padded to a multiple of four, a
 * row-order flag, and a cv::Mat view over the same bytes that OpenCV can draw into, with deep
 * copies on copy. Also checks the conversions between ColourRef values and cv::Scalar.
 */
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "platform/colour.h"

TEST(Picture, StrideIsThreeBytesPerPixelPaddedToFour) {
  struct Case {
    int width, stride;
  } cases[] = {{640, 1920}, {642, 1928}, {1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}};
  for (const Case& c : cases) {
    // Width 642 needs 1926 bytes, which rounds up to 1928; width 4 needs exactly 12, with no
    // padding.
    EXPECT_EQ(Picture::StrideFor(c.width), c.stride) << c.width;
    Picture p(c.width, 3, true);
    EXPECT_EQ(p.Stride(), c.stride) << c.width;
    EXPECT_EQ(p.ByteSize(), static_cast<std::size_t>(c.stride) * 3);
    EXPECT_EQ(p.Mat().step[0], static_cast<std::size_t>(c.stride));
  }
  // A zero or negative dimension gives an empty picture.
  EXPECT_TRUE(Picture(0, 5, true).Empty());
  EXPECT_TRUE(Picture(5, -1, true).Empty());
}

// A decoded matrix becomes a picture: taken as it is when its rows are
// already padded (no copy of a large picture), copied into padded rows otherwise.
TEST(Picture, FromMatTakesPaddedRowsAndCopiesOthers) {
  struct Case {
    int width, height;
    bool taken;
  } cases[] = {{4, 3, true}, {8, 1, true}, {5, 3, false}, {1, 1, false}, {3, 7, false}};
  // Widths 4 and 8 give 12 and 24 bytes, already multiples of four, so the matrix's buffer is
  // taken; widths 5, 1 and 3 need padding, so they are copied and the padding is zeroed.
  for (const Case& c : cases) {
    cv::Mat m(c.height, c.width, CV_8UC3);
    cv::randu(m, cv::Scalar::all(0), cv::Scalar::all(255));
    const cv::Mat original = m.clone();
    const std::uint8_t* data = m.data;
    const Picture p = Picture::FromMat(std::move(m), true);
    ASSERT_EQ(p.Width(), c.width);
    ASSERT_EQ(p.Height(), c.height);
    EXPECT_TRUE(p.BottomUp());
    EXPECT_EQ(p.Stride(), Picture::StrideFor(c.width));
    EXPECT_EQ(p.Data() == data, c.taken) << c.width;
    EXPECT_EQ(cv::norm(p.Mat(), original, cv::NORM_INF), 0) << c.width;
    for (int y = 0; y < c.height; ++y)
      for (int i = c.width * 3; i < p.Stride(); ++i) EXPECT_EQ(p.Row(y)[i], 0) << "padding of row " << y;
  }
  // A one-channel or empty matrix gives an empty picture.
  EXPECT_TRUE(Picture::FromMat(cv::Mat(2, 2, CV_8UC1), false).Empty());
  EXPECT_TRUE(Picture::FromMat(cv::Mat(), false).Empty());
}

TEST(Picture, OpenCvDrawsIntoThePaddedRows) {
  Picture p(5, 2, false);
  cv::line(p.Mat(), {0, 1}, {4, 1}, cv::Scalar(1, 2, 3), 1);
  EXPECT_EQ(p.Row(1)[0], 1);
  // Bytes 12 to 14 are pixel 4 in BGR order, so byte 14 holds the 3; byte 15 is padding.
  EXPECT_EQ(p.Row(1)[14], 3);
  EXPECT_EQ(p.Row(1)[15], 0);  // padding untouched
  Picture copy = p;            // deep copy
  copy.Row(1)[0] = 99;
  EXPECT_EQ(p.Row(1)[0], 1);
  Picture moved = std::move(copy);
  // After the move, the Mat view must still point at the moved buffer.
  EXPECT_EQ(moved.Mat().data, moved.Data());
  EXPECT_EQ(moved.Row(1)[0], 99);
}

TEST(Colour, ReferenceAndScalarConvertBothWays) {
  const ColourRef ref = MakeColourRef(51, 34, 17);
  // 51 (0x33) goes in the low byte, then 34, then 17 in the third byte.
  EXPECT_EQ(ref, 0x00112233u);
  // The scalar is in BGR order: 17 first, 51 third, and 0 in the fourth slot.
  const cv::Scalar s = ScalarFromColourRef(ref);
  EXPECT_EQ(s[0], 17);
  EXPECT_EQ(s[1], 34);
  EXPECT_EQ(s[2], 51);
  EXPECT_EQ(s[3], 0);
  EXPECT_EQ(ColourRefFromScalar(s), ref);
  // Truncation toward zero, low byte kept.
  EXPECT_EQ(ColourRefFromScalar(cv::Scalar(17.9, 34.99, 51.5, 7)), ref);
  // 273 keeps its low byte 17, -1 becomes 0xFF, and 0.5 truncates to 0.
  EXPECT_EQ(ColourRefFromScalar(cv::Scalar(256 + 17, -1, 0.5)), MakeColourRef(0, 0xFF, 17));
}
