#include "platform/picture_file.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <limits>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Both check the room first (GCC 12 otherwise sees a write into an empty vector).
void PutLE(Bytes& b, std::size_t at, std::uint64_t v, int n) {
  if (at + static_cast<std::size_t>(n) > b.size()) return ADD_FAILURE() << "no room at " << at;
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutBE(Bytes& b, std::size_t at, std::uint64_t v, int n) {
  if (at + static_cast<std::size_t>(n) > b.size()) return ADD_FAILURE() << "no room at " << at;
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
}

// A picture whose rows lie as decoded: top row first.
Picture Upright(const cv::Mat& m) { return Picture::FromMat(m.clone(), false); }

Bytes Prefix(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }

Bytes Encode(const char* ext, int w = 8, int h = 6) {
  cv::Mat m(h, w, CV_8UC3, cv::Scalar(10, 200, 30));
  Bytes out;
  EXPECT_TRUE(cv::imencode(ext, m, out));
  return out;
}

// A JPEG whose frame header claims another size (the scan stays the small one).
Bytes JpegClaiming(std::uint16_t w, std::uint16_t h) {
  Bytes b = Encode(".jpg");
  for (std::size_t i = 2; i + 9 < b.size();) {
    const int marker = b[i + 1];
    const std::size_t length = (std::size_t{b[i + 2]} << 8) | b[i + 3];
    if (marker == 0xC0 || marker == 0xC2) {
      PutBE(b, i + 5, h, 2);
      PutBE(b, i + 7, w, 2);
      break;
    }
    i += 2 + length;
  }
  return b;
}

Bytes BmpClaiming(std::int32_t w, std::int32_t h, int headerSize = 40) {
  Bytes b(64, 0);
  b[0] = 'B', b[1] = 'M';
  PutLE(b, 14, static_cast<std::uint32_t>(headerSize), 4);
  if (headerSize == 12) {
    PutLE(b, 18, static_cast<std::uint16_t>(w), 2);
    PutLE(b, 20, static_cast<std::uint16_t>(h), 2);
  } else {
    PutLE(b, 18, static_cast<std::uint32_t>(w), 4);
    PutLE(b, 22, static_cast<std::uint32_t>(h), 4);
  }
  return b;
}

// A grey TIFF of one strip with the given size in its first directory.
Bytes TiffClaiming(std::uint32_t w, std::uint32_t h) {
  const std::uint16_t tags[][2] = {{256, 4}, {257, 4}, {258, 3}, {259, 3}, {262, 3},
                                   {273, 4}, {277, 3}, {278, 4}, {279, 4}};
  const std::uint32_t values[] = {w, h, 8, 1, 1, 8, 1, h, 1};
  Bytes b(8 + 2 + 12 * 9 + 4, 0);
  b[0] = 'I', b[1] = 'I', b[2] = 42;
  PutLE(b, 4, 8, 4);
  PutLE(b, 8, 9, 2);
  for (int i = 0; i < 9; ++i) {
    const std::size_t at = 10 + 12 * i;
    PutLE(b, at, tags[i][0], 2);
    PutLE(b, at + 2, tags[i][1], 2);
    PutLE(b, at + 4, 1, 4);
    PutLE(b, at + 8, values[i], tags[i][1] == 3 ? 2 : 4);
  }
  return b;
}

}  // namespace

TEST(PictureFile, HeadersTellFormatAndSizeWithoutDecoding) {
  Bytes png = Encode(".png"), pngHuge = png;
  PutBE(pngHuge, 16, 100000, 4);
  PutBE(pngHuge, 20, 100000, 4);
  const std::string pgm = "P5\n# comment\n 640  480\n255\n";
  const Bytes sun = [] {
    Bytes b(32, 0);
    PutBE(b, 0, 0x59A66A95u, 4);
    PutBE(b, 4, 300, 4);
    PutBE(b, 8, 200, 4);
    return b;
  }();
  const struct {
    const char* name;
    Bytes bytes;
    PictureFormat format;  // kUnknown: no header found
    std::uint64_t w, h;
  } cases[] = {
      {"bmp", BmpClaiming(7, 5), PictureFormat::kBmp, 7, 5},
      {"bmp top-down", BmpClaiming(7, -5), PictureFormat::kBmp, 7, 5},
      {"bmp core header", BmpClaiming(300, 200, 12), PictureFormat::kBmp, 300, 200},
      {"bmp row beyond 32 bits", BmpClaiming(0x55555556, 1), PictureFormat::kBmp, 0x55555556, 1},
      {"bmp zero width", BmpClaiming(0, 5), PictureFormat::kUnknown, 0, 0},
      {"jpeg", Encode(".jpg"), PictureFormat::kJpeg, 8, 6},
      {"jpeg claiming 30000 x 30000", JpegClaiming(30000, 30000), PictureFormat::kJpeg, 30000, 30000},
      {"jpeg cut in its header", Prefix(JpegClaiming(9, 9), 30), PictureFormat::kUnknown, 0, 0},
      {"png", png, PictureFormat::kPng, 8, 6},
      {"png claiming 100000 x 100000", pngHuge, PictureFormat::kPng, 100000, 100000},
      {"tiff", Encode(".tif"), PictureFormat::kTiff, 8, 6},
      {"tiff claiming 100000 x 100000", TiffClaiming(100000, 100000), PictureFormat::kTiff, 100000, 100000},
      {"tiff cut", Prefix(TiffClaiming(5, 5), 20), PictureFormat::kUnknown, 0, 0},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 0x34, 0x12, 0x02, 0x00}, PictureFormat::kGif, 0x1234, 2},
      {"pgm with a comment", Bytes(pgm.begin(), pgm.end()), PictureFormat::kPnm, 640, 480},
      // Decoders disagree on a comment right after a number: not trusted.
      {"pbm with a comment glued to a number",
       {'P', '4', ' ', '\n', '7', '#', '5', '\n', '2', '\n'},
       PictureFormat::kUnknown,
       0,
       0},
      {"sun raster", sun, PictureFormat::kSunRaster, 300, 200},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, PictureFormat::kUnknown, 0, 0},
      {"empty", {}, PictureFormat::kUnknown, 0, 0},
  };
  for (const auto& c : cases) {
    const auto h = ProbePictureHeader(c.bytes);
    if (c.format == PictureFormat::kUnknown) {
      EXPECT_FALSE(h.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(h.has_value()) << c.name;
    EXPECT_EQ(h->format, c.format) << c.name;
    EXPECT_EQ(h->width, c.w) << c.name;
    EXPECT_EQ(h->height, c.h) << c.name;
  }
}

TEST(PictureFile, SizeLimitIsCheckedInSixtyFourBits) {
  EXPECT_TRUE(PictureSizeAllowed(1, 1));
  EXPECT_TRUE(PictureSizeAllowed(9000, 9000));  // 243 MB as 24 bits
  EXPECT_FALSE(PictureSizeAllowed(10000, 10000));
  EXPECT_FALSE(PictureSizeAllowed(0, 5));
  EXPECT_FALSE(PictureSizeAllowed(0x55555556, 1));  // a row of 2^32 + 2 bytes
  EXPECT_FALSE(PictureSizeAllowed(1ull << 40, 1));
}

TEST(PictureFile, DecodingRefusesHugeClaimsBeforeTheDecoderRuns) {
  cv::Mat out;
  std::string error;
  for (const Bytes& b : {JpegClaiming(30000, 30000), TiffClaiming(100000, 100000), BmpClaiming(0x55555556, 1)}) {
    EXPECT_FALSE(DecodePictureBgr(b, out, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_TRUE(out.empty());
  }
  for (const char* ext : {".jpg", ".png", ".bmp", ".tif"}) {
    ASSERT_TRUE(DecodePictureBgr(Encode(ext, 9, 4), out, &error)) << ext << ": " << error;
    EXPECT_EQ(out.cols, 9);
    EXPECT_EQ(out.rows, 4);
    EXPECT_EQ(out.type(), CV_8UC3);
  }
  Bytes damaged = Encode(".png");
  damaged.resize(40);
  EXPECT_FALSE(DecodePictureBgr(damaged, out, &error));
}

TEST(PictureFile, ReadAndWriteOnlyRegularFiles) {
  const TempDir dir{"picture-file"};
  const Picture m = Upright(cv::Mat(4, 5, CV_8UC3, cv::Scalar(1, 2, 3)));
  std::string error;
  ASSERT_TRUE(WritePictureFile(dir / "p.png", m, {}, &error)) << error;
  cv::Mat back;
  ASSERT_TRUE(ReadPictureFileBgr(dir / "p.png", back, &error)) << error;
  EXPECT_EQ(back.at<cv::Vec3b>(3, 4), cv::Vec3b(1, 2, 3));
  EXPECT_FALSE(WritePictureFile(dir / "p.nothing", m, {}, &error));
  EXPECT_FALSE(WritePictureFile(dir / "noextension", m, {}, &error));
  std::filesystem::create_directory(dir / "folder.png");
  EXPECT_FALSE(WritePictureFile(dir / "folder.png", m, {}, &error));
  EXPECT_EQ(error, "not a regular file");
  EXPECT_FALSE(ReadPictureFileBgr(dir / "folder.png", back, &error));
  EXPECT_EQ(error, "not a regular file");
  WriteFileBytes(dir / "empty.png", "");
  EXPECT_FALSE(ReadPictureFileBgr(dir / "empty.png", back, &error));
}

// A calibrated TIFF reads back in ImageJ's terms: pixels per centimetre,
// unit 3, the ImageJ description, and the pixels unchanged; without a
// calibration no resolution is written at all.
TEST(PictureFile, CalibratedTiffCarriesTheScale) {
  const TempDir dir{"picture-tiff"};
  cv::Mat m(5, 7, CV_8UC3);
  for (int y = 0; y < m.rows; ++y)
    for (int x = 0; x < m.cols; ++x) m.at<cv::Vec3b>(y, x) = cv::Vec3b(x * 30, y * 40, 200);
  const PictureCalibration calibration{0.5, 0.25};
  std::string error;
  ASSERT_TRUE(WritePictureFile(dir / "c.tif", Upright(m), calibration, &error)) << error;
  ASSERT_TRUE(WritePictureFile(dir / "plain.TIFF", Upright(m), {}, &error)) << error;

  TIFF* tif = TIFFOpen((dir / "c.tif").c_str(), "r");
  ASSERT_NE(tif, nullptr);
  float xres = 0, yres = 0;
  std::uint16_t unit = 0;
  const char* description = nullptr;
  EXPECT_EQ(TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres), 1);
  EXPECT_EQ(TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres), 1);
  EXPECT_EQ(TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit), 1);
  ASSERT_EQ(TIFFGetField(tif, TIFFTAG_IMAGEDESCRIPTION, &description), 1);
  EXPECT_FLOAT_EQ(xres, 20000.0f);  // 0.5 um per pixel: 20 000 pixels per cm
  EXPECT_FLOAT_EQ(yres, 40000.0f);
  EXPECT_EQ(unit, RESUNIT_CENTIMETER);
  EXPECT_STREQ(description, "ImageJ=1.54f\nunit=um\n");
  TIFFClose(tif);
  cv::Mat back;
  ASSERT_TRUE(ReadPictureFileBgr(dir / "c.tif", back, &error)) << error;
  EXPECT_EQ(cv::norm(back, m, cv::NORM_INF), 0);

  tif = TIFFOpen((dir / "plain.TIFF").c_str(), "r");
  ASSERT_NE(tif, nullptr);
  EXPECT_EQ(TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres), 0);
  TIFFClose(tif);
}

// A scale that is not set (0, as on a fresh start) or not sane is no
// calibration: the TIFF is written in pixels, never with a zero or
// zero-denominator resolution, and the writer is never blamed. At the ends
// of the usable range the resolution reads back as given.
TEST(PictureFile, TiffWithoutAUsableScaleIsWrittenInPixels) {
  const TempDir dir{"picture-tiff-scale"};
  const cv::Mat m(4, 6, CV_8UC3, cv::Scalar(10, 20, 30));
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double x, y;
    bool calibrated;
  } cases[] = {
      {0, 0, false},     {0, 0.25, false},        {-1, 1, false},  {inf, 1, false},   {1e308, 1e-308, false},
      {nan, nan, false}, {1e-310, 1e-310, false}, {1, 1e8, false}, {1e-5, 1e7, true}, {2.5, 2.5, true},
  };
  for (const auto& c : cases) {
    const PictureCalibration calibration{c.x, c.y};
    const std::string where = std::to_string(c.x) + " x " + std::to_string(c.y);
    EXPECT_EQ(CalibrationUsable(calibration), c.calibrated) << where;
    std::string error;
    ASSERT_TRUE(WritePictureFile(dir / "s.tif", Upright(m), calibration, &error)) << where << ": " << error;
    cv::Mat back;
    ASSERT_TRUE(ReadPictureFileBgr(dir / "s.tif", back, &error)) << where << ": " << error;
    EXPECT_EQ(cv::norm(back, m, cv::NORM_INF), 0) << where;
    TIFF* tif = TIFFOpen((dir / "s.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    float xres = 0, yres = 0;
    EXPECT_EQ(TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) == 1, c.calibrated) << where;
    EXPECT_EQ(TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) == 1, c.calibrated) << where;
    if (c.calibrated) {
      EXPECT_NEAR(xres, 10000.0 / c.x, 1e-6 * 10000.0 / c.x) << where;
      EXPECT_NEAR(yres, 10000.0 / c.y, 1e-6 * 10000.0 / c.y) << where;
    }
    TIFFClose(tif);
    EXPECT_TRUE(EncodeCalibratedTiff(Upright(m), calibration).empty() != c.calibrated) << where;
  }
}

// Whichever way a picture's rows lie in memory, the file shows it upright:
// every writer path (the image library's encoders, the grey pixmap, the
// calibrated TIFF) at sizes whose rows carry padding. Read back by our
// reader; a calibrated TIFF's scale through libtiff.
TEST(PictureFile, WrittenFilesShowThePictureUprightWhateverItsRowOrder) {
  const TempDir dir{"picture-rows"};
  const PictureCalibration scale{0.5, 0.5};
  const struct {
    const char* ext;
    PictureCalibration calibration;
    bool grey;  // one channel in the file: the picture's grey levels
  } formats[] = {
      {".bmp", {}, false}, {".png", {}, false}, {".tif", {}, false}, {".TIF", scale, false},
      {".ppm", {}, false}, {".pxm", {}, false}, {".ras", {}, false}, {".pgm", {}, true},
  };
  const cv::Size sizes[] = {{1, 1}, {3, 2}, {5, 3}};
  for (const auto& f : formats)
    for (const cv::Size size : sizes)
      for (const bool bottomUp : {false, true}) {
        cv::Mat upright(size, CV_8UC3);
        for (int y = 0; y < size.height; ++y)
          for (int x = 0; x < size.width; ++x)
            upright.at<cv::Vec3b>(y, x) =
                cv::Vec3b(static_cast<std::uint8_t>(40 * y + 7), static_cast<std::uint8_t>(50 * x + 3), 200);
        Picture picture(size.width, size.height, bottomUp);
        for (int y = 0; y < size.height; ++y)
          std::memcpy(picture.Row(bottomUp ? size.height - 1 - y : y), upright.ptr(y), 3 * std::size_t(size.width));
        const std::string where = std::string(f.ext) + " " + std::to_string(size.width) + "x" +
                                  std::to_string(size.height) + (bottomUp ? " bottom-up" : " top-down");
        const auto path = dir / (std::string("p") + f.ext);
        std::string error;
        ASSERT_TRUE(WritePictureFile(path, picture, f.calibration, &error)) << where << ": " << error;
        cv::Mat back;
        ASSERT_TRUE(ReadPictureFileBgr(path, back, &error)) << where << ": " << error;
        cv::Mat expected = upright;
        if (f.grey) {
          cv::Mat grey;
          cv::cvtColor(upright, grey, cv::COLOR_BGR2GRAY);
          cv::cvtColor(grey, expected, cv::COLOR_GRAY2BGR);
        }
        EXPECT_EQ(cv::norm(back, expected, cv::NORM_INF), 0) << where;
        if (std::string(f.ext) == ".TIF") {
          TIFF* tif = TIFFOpen(path.c_str(), "r");
          ASSERT_NE(tif, nullptr) << where;
          float xres = 0;
          EXPECT_EQ(TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres), 1) << where;
          EXPECT_FLOAT_EQ(xres, 20000.0f) << where;
          TIFFClose(tif);
        }
      }
  // Nothing to write is a failure that leaves no file.
  std::string error;
  EXPECT_FALSE(WritePictureFile(dir / "empty.png", Picture(), {}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

// The Sun raster encoder writes each row rounded up to an even byte count:
// after a row of 9 bytes comes one byte of padding, zero, never the next
// row's first byte or whatever lies past the last row.
TEST(PictureFile, SunRasterRowPaddingIsZero) {
  const TempDir dir{"picture-ras"};
  for (const bool bottomUp : {false, true}) {
    Picture picture(3, 2, bottomUp);
    picture.Mat().setTo(cv::Scalar(9, 9, 9));
    std::string error;
    ASSERT_TRUE(WritePictureFile(dir / "p.ras", picture, {}, &error)) << error;
    const std::string bytes = ReadFileBytes(dir / "p.ras");
    ASSERT_EQ(bytes.size(), 32u + 2 * 10) << bottomUp;  // header, two rows of 9 + 1 bytes
    EXPECT_EQ(bytes[32 + 9], 0) << bottomUp;
    EXPECT_EQ(bytes[32 + 19], 0) << bottomUp;
  }
}
