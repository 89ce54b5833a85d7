/*
 * Tests RasterImage: which shapes Create accepts, and the header, stride and palette it sets up.
 * It also covers the bottom-up row order, copy assignment, conversion of every depth to 24 and 32
 * bits, and the round trip through Picture in both row orders. The pool that reuses freed pixel
 * blocks is checked for leftovers of earlier pictures, for the cap on how many blocks wait, and
 * for use from several threads at once.
 */
#include "imaging/raster_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "test_images.h"

TEST(RasterImage, CreateAcceptsOnlyValidShapes) {
  struct Case {
    int w, h, bits;
    std::uint32_t compression;
    bool ok;
  } cases[] = {
      {1, 1, 1, 0, true},
      {3, 2, 4, 0, true},
      {3, 2, 8, 0, true},
      {3, 2, 16, 3, true},
      {3, 2, 24, 0, true},
      {3, 2, 32, 0, true},
      {0, 2, 24, 0, false},
      {2, 0, 24, 0, false},
      {-1, 2, 24, 0, false},
      {2, 2, 15, 0, false},
      {2, 2, 2, 0, false},
      {2, 2, 24, 1, false},
      // The size cap is measured at 24 bits, whatever the depth.
      {65535, 65535, 8, 0, false},
      {16384, 5461, 24, 0, true},
      {16384, 5462, 24, 0, false},
  };
  for (const Case& c : cases) {
    // Starts from a non-empty image, so a rejected shape shows that Create leaves it empty.
    RasterImage img = UniformImage(2, 2, 24, 1, 2, 3);
    EXPECT_EQ(img.Create(c.w, c.h, c.bits, c.compression), c.ok) << c.w << "x" << c.h << "x" << c.bits;
    EXPECT_EQ(img.Empty(), !c.ok);
    if (c.ok) {
      // Rows are padded to four bytes: 3 pixels at 24 bits give (72 + 31) / 32 × 4 = 12 bytes, and
      // at 4 bits (12 + 31) / 32 × 4 = 4.
      EXPECT_EQ(img.Stride(), (c.bits * c.w + 31) / 32 * 4);
      EXPECT_EQ(img.Header().size, 40u);
      EXPECT_EQ(img.Header().planes, 1);
      // Compression survives only at 16 bits, where the default green mask is 0x03E0.
      EXPECT_EQ(img.Header().compression, c.bits == 16 ? c.compression : 0u);
      EXPECT_EQ(img.GreenMask(), c.bits == 16 ? 0x03E0u : 0u);
      EXPECT_EQ(img.Pixels()[0], 0);
    }
  }
}

TEST(RasterImage, PaletteIsAGreyRampAndRowZeroIsLastInMemory) {
  struct Case {
    int bits, entries, step;
  } cases[] = {{1, 2, 255}, {4, 16, 17}, {8, 256, 1}};
  // Entry i is grey at step × i, where step is 255 divided by entries less one: 255, 17 and 1; the
  // fourth byte is 0.
  for (const Case& c : cases) {
    RasterImage img;
    ASSERT_TRUE(img.Create(5, 3, c.bits));
    ASSERT_EQ(img.PaletteSize(), c.entries);
    for (int i = 0; i < c.entries; ++i) {
      const std::uint8_t* e = img.PaletteEntry(i);
      EXPECT_EQ(e[0], c.step * i);
      EXPECT_EQ(e[1], c.step * i);
      EXPECT_EQ(e[2], c.step * i);
      EXPECT_EQ(e[3], 0);
    }
  }
  RasterImage img;
  ASSERT_TRUE(img.Create(5, 3, 24));
  EXPECT_EQ(img.PaletteSize(), 0);
  // With 3 rows, row 0 starts two strides in and row 2 at the buffer start.
  EXPECT_EQ(img.Row(0), img.Pixels() + 2 * img.Stride());
  EXPECT_EQ(img.Row(2), img.Pixels());
}

TEST(RasterImage, CopyingAnEmptyImageOrItselfChangesNothing) {
  RasterImage a = UniformImage(3, 2, 24, 9, 8, 7);
  RasterImage empty;
  // Assigning an empty image leaves the target as it was, and self-assignment keeps its pixels.
  a = empty;
  EXPECT_FALSE(a.Empty());
  RasterImage& self = a;
  a = self;
  EXPECT_EQ(Px(a, 2, 1)[0], 9);
  RasterImage b = RandomImage(4, 3, 8, 1);
  b.PaletteEntry(3)[1] = 77;
  a = b;
  EXPECT_TRUE(SamePixels(a, b));
  EXPECT_EQ(a.PaletteEntry(3)[1], 77);
  // The copy has its own pixel buffer as well as the palette.
  EXPECT_NE(a.Pixels(), b.Pixels());
}

TEST(RasterImage, ConvertsEveryDepthTo24And32) {
  struct Case {
    const char* name;
    int bits;
    std::uint32_t greenMask;
    std::vector<std::uint8_t> row;  // bytes of row 0
    std::uint8_t b, g, r;           // pixel 1 after conversion
  } cases[] = {
      {"1 bit", 1, 0, {0x40}, 255, 255, 255},
      {"4 bit", 4, 0, {0x07}, 7 * 17, 7 * 17, 7 * 17},
      {"8 bit", 8, 0, {0, 200}, 200, 200, 200},
      {"5-5-5", 16, 0x03E0, {0, 0, 0x3F, 0x7D}, 0x1F * 8, (0x7D3F >> 2) & 0xF8, (0x7D3F >> 7) & 0xF8},
      {"5-6-5", 16, 0x07E0, {0, 0, 0x3F, 0x7D}, 0x1F * 8, (0x7D3F >> 3) & 0xFC, (0x7D3F >> 8) & 0xF8},
      {"32 bit", 32, 0, {0, 0, 0, 0, 10, 20, 30, 40}, 10, 20, 30},
  };
  // Pixel 1 of each row: 1 bit reads bit 6 of 0x40, which is set, so white; 4 bit reads nibble 7
  // as 119. 16 bit reads 0x7D3F little-endian, blue 0x1F × 8 = 248, and green and red shift to
  // their top bits without filling the low ones.
  for (const Case& c : cases) {
    for (int target : {24, 32}) {
      RasterImage img;
      ASSERT_TRUE(img.Create(2, 1, c.bits));
      // Red mask sits above green: 0xF800 for 5-6-5 and 0x7C00 for 5-5-5; blue is the low five
      // bits.
      if (c.bits == 16) img.SetMasks(c.greenMask == 0x07E0 ? 0xF800 : 0x7C00, c.greenMask, 0x1F);
      std::memcpy(img.Row(0), c.row.data(), c.row.size());
      if (target == 24)
        img.ConvertTo24();
      else
        img.ConvertTo32();
      ASSERT_EQ(img.BitsPerPixel(), target) << c.name;
      const std::uint8_t* p = Px(img, 1, 0);
      EXPECT_EQ(p[0], c.b) << c.name;
      EXPECT_EQ(p[1], c.g) << c.name;
      EXPECT_EQ(p[2], c.r) << c.name;
      if (target == 32 && c.bits != 32) {  // a 32-bit picture is kept as it is
        EXPECT_EQ(p[3], 255) << c.name;
      }
      // After conversion, no palette and no masks remain.
      EXPECT_EQ(img.PaletteSize(), 0);
      EXPECT_EQ(img.GreenMask(), 0u);
    }
  }
  // Converting an empty image leaves it empty.
  RasterImage empty;
  empty.ConvertTo24();
  EXPECT_TRUE(empty.Empty());
  // 24 → 32 → 24 loses nothing.
  const RasterImage original = RandomImage(7, 5, 24, 3);
  RasterImage img = original;
  img.ConvertTo32();
  img.ConvertTo24();
  EXPECT_TRUE(SamePixels(img, original));
}

// The picture other windows take: upright, 24 bits, zero padding, whatever
// the image's depth; back from either row order to the same image.
TEST(RasterImage, ConvertsToAndFromTheHandedOverPicture) {
  for (const int bits : {8, 24, 32})
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(3, 2), cv::Size(5, 3), cv::Size(4, 4)}) {
      const std::string where =
          std::to_string(bits) + " bits " + std::to_string(size.width) + "x" + std::to_string(size.height);
      const RasterImage image = RandomImage(size.width, size.height, bits, 11);
      // ConvertedTo(24) is the reference for the rows that ToPicture yields.
      const RasterImage as24 = image.ConvertedTo(24);
      const Picture picture = ToPicture(image);
      ASSERT_EQ(picture.Width(), size.width) << where;
      ASSERT_EQ(picture.Height(), size.height) << where;
      EXPECT_FALSE(picture.BottomUp()) << where;
      for (int y = 0; y < size.height; ++y) {
        // Compares picture row y with image row y at 3 bytes a pixel; the bytes after them, up to
        // the stride, must be zero.
        EXPECT_EQ(0, std::memcmp(picture.Row(y), as24.Row(y), 3 * std::size_t(size.width))) << where << " row " << y;
        for (int i = 3 * size.width; i < picture.Stride(); ++i) EXPECT_EQ(picture.Row(y)[i], 0) << where;
      }
      EXPECT_TRUE(SamePixels(ToRasterImage(picture), as24)) << where;

      // The same picture stored bottom-up: buffer row 0 is the image's last row.
      Picture bottomUp(size.width, size.height, true);
      // Row y of the upright picture goes into buffer row height − 1 − y.
      for (int y = 0; y < size.height; ++y)
        std::memcpy(bottomUp.Row(size.height - 1 - y), picture.Row(y), 3 * std::size_t(size.width));
      const RasterImage back = ToRasterImage(bottomUp);
      EXPECT_EQ(back.BitsPerPixel(), 24) << where;
      EXPECT_TRUE(SamePixels(back, as24)) << where;
    }
  // Empty converts to empty in both directions.
  EXPECT_TRUE(ToPicture(RasterImage()).Empty());
  EXPECT_TRUE(ToRasterImage(Picture()).Empty());
}

// Large pictures reuse freed pixel blocks: a reused block must not show the
// old picture through Create's zero pixels or through the row padding of an
// unfilled picture (it reaches files and the clipboard).
TEST(RasterImage, ReusedPixelMemoryShowsNothingOfTheOldPicture) {
  // Emptying the pool first makes the block released below the one that the next Create of this
  // size gets back.
  TrimPixelMemory();
  const int w = 1401, h = 1000;  // 24 bits: 4203 bytes of pixels, stride 4204, over 4 MiB
  RasterImage used;
  ASSERT_TRUE(used.Create(w, h, 24));
  std::memset(used.Pixels(), 0xAB, used.ByteSize());
  const std::uint8_t* block = used.Pixels();
  used.Release();
  if (PixelBlocksWaiting() == 0) GTEST_SKIP() << "pixel blocks are not reused in this build (sanitizer)";

  RasterImage zeroed;
  ASSERT_TRUE(zeroed.Create(w, h, 24));
  // Same address proves reuse, and Create must still hand the block back all zero.
  EXPECT_EQ(zeroed.Pixels(), block);
  EXPECT_EQ(std::count(zeroed.Pixels(), zeroed.Pixels() + zeroed.ByteSize(), 0), zeroed.ByteSize());
  // Refilled with 0xAB, so the unfilled image starts from dirty bytes.
  std::memset(zeroed.Pixels(), 0xAB, zeroed.ByteSize());
  zeroed.Release();

  RasterImage unfilled;
  ASSERT_TRUE(unfilled.CreateUnfilled(w, h, 24));
  EXPECT_EQ(unfilled.Pixels(), block);
  // Only the padding byte after 3 × 1401 = 4203 pixel bytes is checked; the pixels themselves may
  // keep old bytes.
  for (int y = 0; y < h; ++y) ASSERT_EQ(unfilled.Row(y)[3 * w], 0) << "padding of row " << y;

  // Only a few blocks wait; trimming gives them back.
  RasterImage a, b, c;
  for (RasterImage* p : {&a, &b, &c}) ASSERT_TRUE(p->Create(w, h, 32));
  // Three releases while unfilled still holds its block; the pool keeps only kPixelBlocksKept of
  // them.
  for (RasterImage* p : {&a, &b, &c}) p->Release();
  EXPECT_EQ(PixelBlocksWaiting(), kPixelBlocksKept);
  TrimPixelMemory();
  EXPECT_EQ(PixelBlocksWaiting(), 0);
}

// Pictures are made and dropped on several threads at once (capture, the
// document, previews): the waiting blocks are shared between them.
TEST(RasterImage, PixelMemoryIsSharedSafelyBetweenThreads) {
  std::vector<std::thread> threads;
  // Four threads each make and copy 20 images of heights 1000 to 1002, so blocks of differing
  // sizes pass through the pool at once.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 20; ++i) {
        RasterImage image;
        ASSERT_TRUE(image.Create(1401, 1000 + (i + t) % 3, 24));
        image.Row(0)[0] = static_cast<std::uint8_t>(t);
        RasterImage copy = image;
        // The copy must carry this thread's own marker; a block shared between live images would
        // show another thread's value.
        ASSERT_EQ(copy.Row(0)[0], t);
      }
    });
  for (std::thread& th : threads) th.join();
  // Trimmed afterwards, so later tests start from an empty pool.
  EXPECT_LE(PixelBlocksWaiting(), kPixelBlocksKept);
  TrimPixelMemory();
}
