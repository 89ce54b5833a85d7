/*
 * Tests the image readers and the save path on files built in memory. Bmp and Tga assemble minimal
 * BMP and TGA files from header fields and pixel bytes, MakeGif encodes GIFs with giflib, and
 * BmpHeaderOnly makes a BMP that claims any size while holding almost no pixels. The readers are
 * checked for row order, palettes, masks, run-length data and short files, and for refusing bad
 * headers with an empty picture and a reason found in kImagingReasons. ReadImageFile and
 * SaveImageAs go through files in a per-process temporary folder, which the save test removes at
 * its end; OpenCV encodes the JPEG input and decodes the saved BMP.
 */
#include "imaging/image_readers.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#include "imaging/image_writer.h"
#include "imaging/imaging_reasons.h"
#include "platform/byte_order.h"
#include "test_images.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lays out a 14-byte file header, the info header written at byte 14 by BitmapInfoHeader, then
// masks, palette and pixels, so the pixel offset is 54 plus the mask and palette sizes, and the
// size field holds the whole file length.
Bytes Bmp(int w, int h, int bits, const Bytes& pixels, const Bytes& palette = {}, std::uint32_t compression = 0,
          const Bytes& masks = {}) {
  const std::uint32_t offset = static_cast<std::uint32_t>(54 + masks.size() + palette.size());
  Bytes b(offset);
  b[0] = 'B', b[1] = 'M';
  PutLE32(&b[2], static_cast<std::uint32_t>(offset + pixels.size()));
  PutLE32(&b[10], offset);
  BitmapInfoHeader info;
  info.width = w, info.height = h, info.bitCount = static_cast<std::uint16_t>(bits), info.compression = compression;
  // A non-zero resolution, which the 16-bit test reads back from the parsed header.
  info.xPelsPerMeter = 2835;
  info.WriteTo(&b[14]);
  std::copy(masks.begin(), masks.end(), b.begin() + 54);
  std::copy(palette.begin(), palette.end(), b.begin() + 54 + masks.size());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// Lays out an 18-byte header, an optional colour map and the data. Byte 1 marks a map; bytes 3 and
// 5 hold its first index and entry count (3 or 4 bytes per entry, by entryBits); bytes 12 and 14
// hold the size, 16 the depth and 17 the descriptor, whose 0x20 bit the tests use for top-down
// rows.
Bytes Tga(int w, int h, int depth, int type, const Bytes& data, int descriptor = 0, const Bytes& map = {},
          int mapFirst = 0, int entryBits = 24) {
  Bytes b(18 + map.size() + data.size(), 0);  // sized once: GCC 12 misjudges inserts at -O3
  b[1] = map.empty() ? 0 : 1;
  b[2] = static_cast<std::uint8_t>(type);
  PutLE16(&b[3], static_cast<std::uint16_t>(mapFirst));
  PutLE16(&b[5], static_cast<std::uint16_t>(map.size() / (entryBits == 32 ? 4 : 3)));
  b[7] = static_cast<std::uint8_t>(map.empty() ? 0 : entryBits);
  PutLE16(&b[12], static_cast<std::uint16_t>(w));
  PutLE16(&b[14], static_cast<std::uint16_t>(h));
  b[16] = static_cast<std::uint8_t>(depth);
  b[17] = static_cast<std::uint8_t>(descriptor);
  std::copy(map.begin(), map.end(), b.begin() + 18);
  std::copy(data.begin(), data.end(), b.begin() + 18 + static_cast<std::ptrdiff_t>(map.size()));
  return b;
}

// The folder is named with the process id, so separate test processes do not share files.
std::filesystem::path TempPath(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("imaging_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before any
// read.
void WriteFile(const std::filesystem::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A GIF written by giflib's encoder: `frames` frames of w × h at (0, 0) on a
// screen of screenW × screenH; pixel (x, y) of frame k has colour index
// (x + y + k) % 4 of a red, green, blue, white map. Interlaced frames are
// written in their four passes.
Bytes MakeGif(int w, int h, int frames, bool interlace, int screenW, int screenH) {
  Bytes out;
  int err = 0;
  // The writer callback appends each encoded chunk to out through UserData, so the whole GIF stays
  // in memory.
  GifFileType* gif = EGifOpen(
      &out,
      [](GifFileType* g, const GifByteType* data, int n) {
        auto* o = static_cast<Bytes*>(g->UserData);
        o->insert(o->end(), data, data + n);
        return n;
      },
      &err);
  const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, screenW, screenH, 2, 0, map);
  std::vector<GifPixelType> line(static_cast<std::size_t>(w));
  for (int k = 0; k < frames; ++k) {
    EGifPutImageDesc(gif, 0, 0, w, h, interlace, nullptr);
    std::vector<int> order;
    if (interlace) {
      // Interlaced rows go in GIF pass order: every 8th from 0, every 8th from 4, every 4th from
      // 2, every 2nd from 1. For h = 9 this is 0, 8, 4, 2, 6, 1, 3, 5, 7.
      static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < h; y += kStep[pass]) order.push_back(y);
    } else {
      for (int y = 0; y < h; ++y) order.push_back(y);
    }
    for (int y : order) {
      for (int x = 0; x < w; ++x) line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x + y + k) % 4);
      EGifPutLine(gif, line.data(), w);
    }
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

// Starts from a valid 1 × 1 BMP with 16 pixel bytes and, up to 8 bits, a full palette of 2^bits
// entries of 4 bytes each, then overwrites the width at byte 18 and the height at byte 22 with the
// claimed values.
Bytes BmpHeaderOnly(std::int32_t w, std::int32_t h, int bits) {
  Bytes b = Bmp(1, 1, bits, Bytes(16, 0), Bytes(bits <= 8 ? 4u << bits : 0u, 0));
  PutLE32(&b[18], static_cast<std::uint32_t>(w));
  PutLE32(&b[22], static_cast<std::uint32_t>(h));
  return b;
}
}  // namespace

// The format comes from the text after the last dot, in any letter case; a dot only in a folder
// name, or an unknown last extension, gives kUnknown.
TEST(ImageFormat, ChosenByTheLastExtensionInLowerCase) {
  struct Case {
    const char* name;
    ImageFormat format;
  } cases[] = {
      {"PHOTO.JPG", ImageFormat::kJpeg},   {"a.jpeg", ImageFormat::kJpeg},   {"x.Gif", ImageFormat::kGif},
      {"x.png", ImageFormat::kPng},        {"x.bmp", ImageFormat::kBmp},     {"x.pcx", ImageFormat::kPcx},
      {"a.b.TIF", ImageFormat::kTiff},     {"x.tiff", ImageFormat::kTiff},   {"x.tga", ImageFormat::kTga},
      {"x.ico", ImageFormat::kIco},        {"x.psd", ImageFormat::kPsd},     {"x.xpm", ImageFormat::kXpm},
      {"x.oxo", ImageFormat::kOxo},        {"noext", ImageFormat::kUnknown}, {"dir.bmp/noext", ImageFormat::kUnknown},
      {"x.bmp.txt", ImageFormat::kUnknown}};
  for (const Case& c : cases) EXPECT_EQ(ImageFormatFromFileName(c.name), c.format) << c.name;
}

TEST(BmpReader, ReadsPalettesMasksAndShortFiles) {
  // 8-bit grey palette, bottom-up rows: the top row is the second in the file.
  Bytes grey;
  for (int i = 0; i < 256; ++i) grey.insert(grey.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
  RasterImage img;
  // Each 3-pixel 8-bit row is 3 indices plus 1 pad byte. The file's first row, 10 20 30, is the
  // bottom one, so (0, 0) reads 40.
  ASSERT_TRUE(ReadBmpImage(Bmp(3, 2, 8, {10, 20, 30, 0, 40, 50, 60, 0}, grey), img));
  img.ConvertTo24();
  ASSERT_EQ(img.BitsPerPixel(), 24);
  EXPECT_EQ(Px(img, 0, 0)[0], 40);
  EXPECT_EQ(Px(img, 2, 1)[2], 30);

  // 16 bits: masks from the file with compression 3, else 5-5-5.
  const Bytes masks565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  ASSERT_TRUE(ReadBmpImage(Bmp(1, 1, 16, {0x3F, 0x7D, 0, 0}, {}, 3, masks565), img));
  EXPECT_EQ(img.GreenMask(), 0x07E0u);
  EXPECT_EQ(img.Header().compression, 3u);
  img.ConvertTo24();
  // With green mask 0x07E0, (0x7D3F >> 3) & 0xFC moves the six green bits to the top of a byte;
  // the 5-5-5 case below uses >> 2 and 0xF8 for five bits.
  EXPECT_EQ(Px(img, 0, 0)[1], (0x7D3F >> 3) & 0xFC);
  ASSERT_TRUE(ReadBmpImage(Bmp(1, 1, 16, {0x3F, 0x7D, 0, 0}), img));
  EXPECT_EQ(img.GreenMask(), 0x03E0u);
  EXPECT_EQ(img.Header().xPelsPerMeter, 2835);
  img.ConvertTo24();
  EXPECT_EQ(Px(img, 0, 0)[1], (0x7D3F >> 2) & 0xF8);

  // Cut short: the rows present are read, the rest stay zero, the open succeeds.
  Bytes rows(12, 0);
  for (int i = 0; i < 12; ++i) rows[i] = static_cast<std::uint8_t>(100 + i);
  Bytes file = Bmp(2, 3, 24, rows);
  // Each 2-pixel 24-bit row takes 8 bytes with padding, 24 in all. Bmp gets only 12 and the file
  // is cut by 3 more, leaving 9: the bottom row whole and one byte of the next.
  file.resize(file.size() - 12 + 9);
  ASSERT_TRUE(ReadBmpImage(file, img));
  EXPECT_EQ(Px(img, 0, 2)[0], 100);  // bottom row
  EXPECT_EQ(Px(img, 0, 1)[0], 108);
  EXPECT_EQ(Px(img, 0, 1)[1], 0);  // missing bytes
  EXPECT_EQ(Px(img, 0, 0)[0], 0);
}

TEST(BmpReader, RefusesBadHeaders) {
  const Bytes good = Bmp(2, 2, 24, Bytes(16, 7));
  // Copies the good file with one 32-bit or 16-bit field overwritten at the given byte offset.
  auto with = [&](std::size_t at, std::uint32_t v, int bytes = 4) {
    Bytes b = good;
    if (bytes == 4)
      PutLE32(&b[at], v);
    else
      PutLE16(&b[at], static_cast<std::uint16_t>(v));
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"14 bytes", Bytes(good.begin(), good.begin() + 14)},
      {"not BM",
       [&] {
         Bytes b = good;
         b[1] = 'X';
         return b;
       }()},
      {"offset at end", with(10, static_cast<std::uint32_t>(good.size()))},
      {"header cut", Bytes(good.begin(), good.begin() + 40)},
      {"top-down", with(22, static_cast<std::uint32_t>(-2))},
      {"zero width", with(18, 0)},
      {"run-length", with(30, 1)},
      {"depth 15", with(28, 15, 2)},
      {"huge",
       [&] {
         // Width and height of 0x7FFFFFFF claim a picture far past anything the reader accepts.
         Bytes b = with(18, 0x7FFFFFFF);
         PutLE32(&b[22], 0x7FFFFFFF);
         return b;
       }()},
      {"palette beyond file", Bmp(2, 2, 8, Bytes(8, 0), Bytes(16, 0))},
      {"masks cut",
       [&] {
         // Compression 3 needs 12 mask bytes after the header, but with the file ending at 60 only
         // 6 remain, and the pixel offset points at 56.
         Bytes b = Bmp(1, 1, 16, {}, {}, 3);
         b.resize(60);
         PutLE32(&b[10], 56);
         return b;
       }()},
  };
  for (const Case& c : cases) {
    // The picture starts non-empty, so the test shows that a failed read clears it.
    RasterImage img = UniformImage(1, 1, 24, 1, 1, 1);
    std::string error;
    EXPECT_FALSE(ReadBmpImage(c.bytes, img, &error)) << c.name;
    EXPECT_TRUE(img.Empty()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    // A window shows the reason in its own words: the reason is catalogued.
    EXPECT_NE(ReasonForUser(error, kImagingReasons), error) << c.name;
  }
}

TEST(TgaReader, RowOrdersRunLengthAndColourMaps) {
  // Two rows of one pixel: blue 1 then blue 2 in the file.
  const Bytes data = {1, 0, 0, 2, 0, 0};
  RasterImage img;
  ASSERT_TRUE(ReadTgaImage(Tga(1, 2, 24, 2, data), img));
  EXPECT_EQ(Px(img, 0, 0)[0], 2);  // bottom row first
  ASSERT_TRUE(ReadTgaImage(Tga(1, 2, 24, 2, data, 0x20), img));
  EXPECT_EQ(Px(img, 0, 0)[0], 1);  // top row first

  // Run-length: a run of 3, then 2 literal pixels; then a run across the row end.
  ASSERT_TRUE(ReadTgaImage(Tga(5, 1, 24, 10, {0x82, 9, 8, 7, 0x01, 1, 2, 3, 4, 5, 6}), img));
  EXPECT_EQ(Px(img, 2, 0)[0], 9);
  EXPECT_EQ(Px(img, 3, 0)[2], 3);
  EXPECT_EQ(Px(img, 4, 0)[0], 4);
  ASSERT_TRUE(ReadTgaImage(Tga(2, 2, 32, 10, {0x83, 1, 2, 3, 4}, 0x20), img));
  EXPECT_EQ(Px(img, 1, 1)[3], 4);

  // Colour map of 32-bit entries starting at index 2; other entries are 0.
  ASSERT_TRUE(ReadTgaImage(Tga(3, 1, 8, 1, {2, 3, 0}, 0, {10, 20, 30, 255, 40, 50, 60, 255}, 2, 32), img));
  img.ConvertTo24();
  EXPECT_EQ(Px(img, 0, 0)[2], 30);
  EXPECT_EQ(Px(img, 1, 0)[0], 40);
  EXPECT_EQ(Px(img, 2, 0)[0], 0);
  // 8 bits without a map keep the grey ramp; 15 bits read as two-byte pixels.
  ASSERT_TRUE(ReadTgaImage(Tga(2, 1, 8, 3, {0, 77}), img));
  img.ConvertTo24();
  EXPECT_EQ(Px(img, 1, 0)[1], 77);
  // The second two-byte pixel is 0x001F, the lowest five bits, which read as blue 0xF8 after
  // conversion.
  ASSERT_TRUE(ReadTgaImage(Tga(2, 1, 15, 2, {0, 0, 0x1F, 0}), img));
  EXPECT_EQ(img.BitsPerPixel(), 16);
  img.ConvertTo24();
  EXPECT_EQ(Px(img, 1, 0)[0], 0xF8);
  // Uncompressed data cut short keeps the missing pixels zero.
  ASSERT_TRUE(ReadTgaImage(Tga(2, 2, 24, 2, {5, 5, 5, 6}), img));
  EXPECT_EQ(Px(img, 0, 1)[0], 5);
  EXPECT_EQ(Px(img, 1, 1)[0], 6);
  EXPECT_EQ(Px(img, 0, 0)[0], 0);
}

TEST(TgaReader, RefusesBadHeaders) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"18 bytes", Bytes(18, 0)},
      {"16-bit map entries", Tga(1, 1, 8, 1, {0}, 0, {1, 2}, 0, 16)},
      {"map beyond 256", Tga(1, 1, 8, 1, {0}, 0, Bytes(3 * 10, 0), 250)},
      {"map beyond file",
       [] {
         // The map needs 30 bytes after the 18-byte header, but the whole file is cut to 30 bytes.
         Bytes b = Tga(1, 1, 8, 1, {}, 0, Bytes(30, 0));
         b.resize(30);
         return b;
       }()},
      {"zero width", Tga(0, 1, 24, 2, {1, 2, 3})},
      {"depth 7", Tga(1, 1, 7, 2, {1})},
      {"run past the data", Tga(4, 1, 24, 10, {0x03, 1, 2, 3})},
      {"run header missing", Tga(4, 1, 24, 10, {0x80, 1, 2, 3})},
      {"huge", Tga(65535, 65535, 32, 2, {1})},
  };
  // In "run past the data", 0x03 asks for 4 raw pixels with bytes for only one. In "run header
  // missing", 0x80 covers one pixel and no packet follows for the other three.
  for (const Case& c : cases) {
    RasterImage img;
    std::string error;
    EXPECT_FALSE(ReadTgaImage(c.bytes, img, &error)) << c.name;
    EXPECT_TRUE(img.Empty()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_NE(ReasonForUser(error, kImagingReasons), error) << c.name;
  }
}

TEST(ImageFiles, OpenByExtensionAndSaveUpright) {
  // A JPEG with an upper-case extension opens like a lower-case one.
  cv::Mat m(6, 8, CV_8UC3, cv::Scalar(0, 0, 0));
  m(cv::Rect(0, 0, 8, 3)).setTo(cv::Scalar(250, 250, 250));  // white top half
  std::vector<std::uint8_t> jpeg;
  // JPEG is lossy, so the checks below use bounds rather than exact bytes.
  ASSERT_TRUE(cv::imencode(".jpg", m, jpeg));
  WriteFile(TempPath("PHOTO.JPG"), jpeg);
  RasterImage img;
  ASSERT_TRUE(ReadImageFile(TempPath("PHOTO.JPG"), img));
  EXPECT_EQ(img.Width(), 8);
  EXPECT_EQ(img.BitsPerPixel(), 24);
  EXPECT_GT(Px(img, 0, 0)[0], 200);
  EXPECT_LT(Px(img, 0, 5)[0], 50);

  // Same bytes under names without a reader fail.
  WriteFile(TempPath("photo.png"), jpeg);
  WriteFile(TempPath("photo"), jpeg);
  // A zero-byte file with a known extension, as opposed to missing.bmp, which is never written and
  // fails on opening.
  WriteFile(TempPath("empty.bmp"), {});
  std::string error;
  for (const char* name : {"photo.png", "photo", "empty.bmp", "missing.bmp"}) {
    EXPECT_FALSE(ReadImageFile(TempPath(name), img, &error)) << name;
    EXPECT_FALSE(error.empty());
  }
  // The reasons without a path inside are catalogued for the windows.
  for (const char* name : {"photo.png", "photo", "empty.bmp"}) {
    ReadImageFile(TempPath(name), img, &error);
    EXPECT_NE(ReasonForUser(error, kImagingReasons), error) << name;
  }

  // A two-by-two GIF: red, blue / green, red.
  const Bytes gif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0xf1, 0x00, 0x00,
                     0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x21,
                     0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x02,
                     0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x84, 0x02, 0x05, 0x00, 0x3b};
  WriteFile(TempPath("t.gif"), gif);
  ASSERT_TRUE(ReadImageFile(TempPath("t.gif"), img, &error)) << error;
  EXPECT_EQ(Px(img, 0, 0)[2], 255);
  EXPECT_EQ(Px(img, 1, 0)[0], 255);
  EXPECT_EQ(Px(img, 0, 1)[1], 255);
  // The first 20 bytes of the same GIF are not enough to decode.
  EXPECT_FALSE(DecodePictureImage(Bytes(gif.begin(), gif.begin() + 20), img));

  // Save As writes the picture upright, through the writer of the extension.
  RasterImage pic = UniformImage(5, 4, 32, 0, 0, 0);
  Px(pic, 0, 0)[2] = 255;  // red top-left pixel
  ASSERT_TRUE(SaveImageAs(pic, TempPath("out.BMP"), &error)) << error;
  // Saving converts the 32-bit picture to 24 bits in place, as this check shows.
  EXPECT_EQ(pic.BitsPerPixel(), 24);
  const cv::Mat back = cv::imread(TempPath("out.BMP").string());
  ASSERT_FALSE(back.empty());
  // OpenCV's row 0 is the top row, so the red pixel must be at row 0 and not at row 3.
  EXPECT_EQ(back.at<cv::Vec3b>(0, 0)[2], 255);
  EXPECT_EQ(back.at<cv::Vec3b>(3, 0)[2], 0);
  for (const char* name : {"out.tif", "out.ppm", "out.pgm", "out.ras", "out.jpe"})
    EXPECT_TRUE(SaveImageAs(pic, TempPath(name), &error)) << name << ": " << error;
  // An extension with no writer fails and leaves no file behind; the catalogued reason text is
  // checked on the next lines.
  EXPECT_FALSE(SaveImageAs(pic, TempPath("out.png"), &error));
  EXPECT_FALSE(std::filesystem::exists(TempPath("out.png")));
  EXPECT_EQ(ReasonForUser(error, kImagingReasons), "无法以此扩展名保存图片");
  // TempPath("") is a path inside the per-process folder, so its parent is the folder itself.
  std::filesystem::remove_all(TempPath("").parent_path());
}

TEST(ImageReaders, GifDecodesTheFirstFrameOnlyInRowOrder) {
  const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (const bool interlace : {false, true}) {
    for (const int h : {1, 3, 9, 17}) {
      // Three frames of 5 × h, each shifted by its frame number, so only frame 0's colours (x + y)
      // % 4 match; the heights fall below, just past and well past the interlace step of 8.
      const Bytes gif = MakeGif(5, h, 3, interlace, 5, h);
      RasterImage img;
      std::string error;
      ASSERT_TRUE(DecodePictureImage(gif, img, &error)) << error;
      ASSERT_EQ(img.Height(), h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < 5; ++x) {
          const GifColorType c = colours[(x + y) % 4];
          EXPECT_EQ(Px(img, x, y)[2], c.Red) << interlace << " " << x << "," << y;
          EXPECT_EQ(Px(img, x, y)[1], c.Green);
          EXPECT_EQ(Px(img, x, y)[0], c.Blue);
        }
      // Later frames are never read: cutting the file inside them changes nothing.
      const Bytes cut(gif.begin(), gif.end() - static_cast<std::ptrdiff_t>(gif.size() / 4));
      RasterImage again;
      ASSERT_TRUE(DecodePictureImage(cut, again, &error)) << error;
      EXPECT_TRUE(SamePixels(img, again));
    }
  }
}

TEST(ImageReaders, HugeClaimsAreRefusedBeforeAnyPixelMemory) {
  RasterImage img;
  std::string error;
  // GIF: a huge screen, or a small screen with a huge first frame (its
  // image descriptor follows the screen descriptor and the 4-entry map).
  Bytes hugeFrame = MakeGif(2, 2, 1, false, 2, 2);
  // 13 bytes of signature and screen descriptor plus the 12-byte 4-entry map put the image
  // descriptor at byte 25.
  ASSERT_EQ(hugeFrame[13 + 12], 0x2C);
  // Its width and height fields sit 5 and 7 bytes in, after the separator byte and the left and
  // top positions.
  PutLE16(&hugeFrame[13 + 12 + 5], 60000);
  PutLE16(&hugeFrame[13 + 12 + 7], 60000);
  for (const Bytes& gif : {MakeGif(2, 2, 1, false, 60000, 60000), hugeFrame}) {
    EXPECT_FALSE(DecodePictureImage(gif, img, &error));
    EXPECT_TRUE(img.Empty());
  }
  // BMP rows whose length does not fit in 32 bits, at every depth.
  const struct {
    int bits;
    std::int32_t width;
  } rows[] = {{1, 0x7FFFFFFF}, {4, 0x7FFFFFFF}, {8, 0x7FFFFFFF}, {16, 0x7FFFFFFF}, {24, 0x55555556}, {32, 0x40000001}};
  // At 24 and 32 bits, 3 × 0x55555556 and 4 × 0x40000001 are each just over 2^32 bytes.
  for (const auto& r : rows) {
    // Height 1 and almost no pixel data: the refusal must come from the header's claims alone.
    EXPECT_FALSE(ReadBmpImage(BmpHeaderOnly(r.width, 1, r.bits), img, &error)) << r.bits;
    EXPECT_TRUE(img.Empty());
  }
}
