// Snapshot files: BMP, JPEG and RAW, capture with a mode switch, messages.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/camlib/camera_fixture.h"

namespace pixlink {
namespace {

// Reads the whole file byte for byte in binary mode; a file that can't be opened gives an empty
// vector, so size checks fail instead of crashing.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decoded RGB rows, top first.
std::vector<std::uint8_t> DecodeJpeg(const std::filesystem::path& p, int& width, int& height) {
  // On a missing file this returns before touching width and height, so callers that start them at
  // 0 fail their size asserts.
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (f == nullptr) return {};
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  // The standard libjpeg error manager exits the process on a fatal decode error, so a corrupt
  // JPEG ends the test run rather than returning.
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  // Assumes three components per pixel, the default RGB output for a colour JPEG: 320 × 240 gives
  // 230400 bytes.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  while (info.output_scanline < info.output_height) {
    // Each scanline goes to its own slot, top row first; scanline 2 of a 320-wide picture starts
    // at byte 1920.
    JSAMPROW row = &rgb[static_cast<std::size_t>(info.output_scanline) * width * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  // Finish before destroy, and close the file only after libjpeg is done reading from it.
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(f);
  return rgb;
}

class SnapshotTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    // Init with no frame callback and no notify target; messages are then collected by the
    // fixture.
    ASSERT_EQ(CameraInit(nullptr, 0, 0, nullptr), 1);
    CameraSetAWBState(0);  // keep the colours of the scene as they are
  }
  // Gives a path without extension; the library adds ".bmp", ".jpg" or ".RAW" per format.
  std::string Base(const char* name) { return (Dir() / name).string(); }
};

// Nothing has called CameraPlay, so both calls return 0 and each adds the same message once,
// giving two entries.
TEST_F(SnapshotTest, StoppedCameraRefuses) {
  EXPECT_EQ(CameraSaveCurrentImage(Base("a").c_str(), 2, 90), 0);
  EXPECT_EQ(CameraCaptureFile(Base("a").c_str(), 2, 90, 0), 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>(2, "Camera is closed!\r\nPlease Open it.")));
  EXPECT_FALSE(std::filesystem::exists(Base("a") + ".bmp"));
}

TEST_F(SnapshotTest, JpegAndBmpHaveOppositeRowOrders) {
  ASSERT_EQ(CameraPlay(), 1);
  // Format 3 writes both a .bmp and a .jpg; the last argument 0 keeps the mode 0 size of 320 ×
  // 240.
  ASSERT_EQ(CameraCaptureFile(Base("shot").c_str(), 3, 95, 0), 1);
  const auto bmp = ReadAll(Base("shot") + ".bmp");
  // 54-byte header plus 320 × 240 × 3 = 230400 bytes; 960-byte rows need no padding to a multiple
  // of 4.
  ASSERT_EQ(bmp.size(), 230454u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  // The file size is little-endian at offset 2; three bytes suffice because 230454 is below 2^24.
  EXPECT_EQ(bmp[2] | bmp[3] << 8 | bmp[4] << 16, 230454);
  EXPECT_EQ(bmp[10], 54);
  EXPECT_EQ(bmp[18] | bmp[19] << 8, 320);
  EXPECT_EQ(bmp[22] | bmp[23] << 8, 240);
  EXPECT_EQ(bmp[28], 24);
  int w = 0, h = 0;
  const auto rgb = DecodeJpeg(Base("shot") + ".jpg", w, h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  // The JPEG's top row is the BMP's last row; colours agree within JPEG loss.
  double error = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* j = &rgb[(y * w + x) * 3];
      const std::uint8_t* b = &bmp[54 + ((h - 1 - y) * w + x) * 3];
      // The JPEG holds R, G, B and the BMP holds B, G, R, hence the crossed channels.
      error += std::abs(j[0] - b[2]) + std::abs(j[1] - b[1]) + std::abs(j[2] - b[0]);
    }
  // Mean absolute difference per channel must stay under 4 out of 255.
  EXPECT_LT(error / (w * h * 3), 4.0);
  // Upright with correct colours: the red patch is near the top left, the blue one further right.
  const std::uint8_t* red = &rgb[(60 * w + 20) * 3];
  // Pixels (20, 60) and (130, 60): a flipped picture or swapped channels would fail one of the two
  // checks below.
  const std::uint8_t* blue = &rgb[(60 * w + 130) * 3];
  EXPECT_GT(red[0], red[2] + 40);
  EXPECT_GT(blue[2], blue[0] + 40);
}

TEST_F(SnapshotTest, RawSizes) {
  ASSERT_EQ(CameraPlay(), 1);
  // Format 4 writes only a .RAW; with the last argument 1 it is 2048 × 1536 at one byte per pixel,
  // 3145728 bytes.
  ASSERT_EQ(CameraCaptureFile(Base("full").c_str(), 4, 0, 1), 1);
  EXPECT_EQ(std::filesystem::file_size(Base("full") + ".RAW"), 2048u * 1536u);
  EXPECT_FALSE(std::filesystem::exists(Base("full") + ".bmp"));
  ASSERT_EQ(CameraSetFrameSpeed(1), 1);
  ASSERT_EQ(CameraSetDataWide(1), 1);
  // Both calls use the same base, so the capture overwrites the saved RAW and only its size is
  // checked: 320 × 240 × 2 = 153600.
  ASSERT_EQ(CameraSaveCurrentImage(Base("wide").c_str(), 4, 0), 1);
  ASSERT_EQ(CameraCaptureFile(Base("wide").c_str(), 4, 0, 0), 1);
  EXPECT_EQ(std::filesystem::file_size(Base("wide") + ".RAW"), 320u * 240u * 2u);
}

TEST_F(SnapshotTest, CaptureInAnotherModeRestoresModeExposureAndStream) {
  ASSERT_EQ(CameraPlay(), 1);
  // Clearing the log leaves only the capture's register writes in Writes(99).
  sim_->ClearLog();
  ASSERT_EQ(CameraCaptureFile(Base("big").c_str(), 2, 0, 1), 1);
  // 54 + 2048 × 1536 × 3 = 9437238 bytes.
  EXPECT_EQ(std::filesystem::file_size(Base("big") + ".bmp"), 54u + 2048u * 1536u * 3u);
  // 171 doubled for mode 1, then halved back for mode 0.
  const auto r99 = Writes(99);
  // 545 × 4096 = 2232320 must appear among the writes, and the final write is 173 × 4096 = 708608.
  EXPECT_NE(std::find(r99.begin(), r99.end(), (887u - 342u) * 4096u), r99.end());
  EXPECT_EQ(r99.back(), (344u - 171u) * 4096u);
  std::uint32_t exposure = 0;
  CameraGetExposureTime(&exposure);
  EXPECT_EQ(exposure, 171u);
  std::int32_t w = 0, h = 0;
  CameraGetImageSize(&w, &h);
  EXPECT_EQ(w, 320);
  // CameraPlay returns 0 when the stream is already playing.
  EXPECT_EQ(CameraPlay(), 0);  // playing again

  // A paused stream stays stopped after a capture.
  ASSERT_EQ(CameraPause(), 1);
  ASSERT_EQ(CameraCaptureFile(Base("p").c_str(), 2, 0, 0), 1);
  // Stop returning 0 shows the capture did not restart the paused stream.
  EXPECT_EQ(CameraStop(), 0);
}

TEST_F(SnapshotTest, SaveCurrentImageTwiceWhilePausedGivesTheSamePicture) {
  ASSERT_EQ(CameraPlay(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(CameraPause(), 1);
  // Waiting after the pause lets a frame in flight land, so both saves read the same held frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // Format 6 writes a .bmp and a .RAW; the RAW is 320 × 240 at one byte per pixel.
  ASSERT_EQ(CameraSaveCurrentImage(Base("one").c_str(), 6, 0), 1);
  ASSERT_EQ(CameraSaveCurrentImage(Base("two").c_str(), 6, 0), 1);
  EXPECT_EQ(ReadAll(Base("one") + ".bmp"), ReadAll(Base("two") + ".bmp"));
  EXPECT_EQ(ReadAll(Base("one") + ".RAW"), ReadAll(Base("two") + ".RAW"));
  EXPECT_EQ(std::filesystem::file_size(Base("one") + ".RAW"), 320u * 240u);
}

TEST_F(SnapshotTest, MissingFolderReportsEveryFormat) {
  ASSERT_EQ(CameraPlay(), 1);
  const std::string base = (Dir() / "missing" / "x").string();
  // The folder does not exist, so each format of type 7 fails, the call returns 0 and three
  // messages arrive in this order.
  EXPECT_EQ(CameraSaveCurrentImage(base.c_str(), 7, 80), 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"JpegFile :\nCan't open " + base + ".jpg\n", "Write Error",
                                                  "can't create file"}));
  // No temporary files are left anywhere.
  std::size_t entries = 0;
  // Entries named "pixlink" are not counted; anything else would be a leftover.
  for (const auto& e : std::filesystem::directory_iterator(Dir())) entries += e.path().filename() != "pixlink";
  EXPECT_EQ(entries, 0u);
  // Only the JPEG fails here: the BMP of the same call is written.
  std::filesystem::create_directory(Dir() / "ro");
  std::filesystem::create_directory(Dir() / "ro" / "y.jpg");  // a folder where the JPEG would go
  const std::string other = (Dir() / "ro" / "y").string();
  // The call still returns 1 although the JPEG path is a folder.
  EXPECT_EQ(CameraSaveCurrentImage(other.c_str(), 3, 80), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(other + ".bmp"));
}

TEST_F(SnapshotTest, NamesAtTheFileSystemLimitAreWrittenWithoutLeftovers) {
  ASSERT_EQ(CameraPlay(), 1);
  // 251 bytes + ".jpg" / ".bmp": the longest name a folder takes, and the
  // temporary names beside them must fit too.
  const std::string base = Base(std::string(251, 'n').c_str());
  // 251 + 4 = 255 bytes, the usual name limit on Linux file systems.
  EXPECT_EQ(CameraSaveCurrentImage(base.c_str(), 3, 80), 1);
  EXPECT_TRUE(Messages().empty());
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Dir()))
    if (e.path().filename() != "pixlink") names.push_back(e.path().filename().string());
  // Directory iteration order is unspecified, so sort before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{std::string(251, 'n') + ".bmp", std::string(251, 'n') + ".jpg"}));
}

}  // namespace
}  // namespace pixlink
