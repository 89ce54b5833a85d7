/*
 * Tests the camera link against a simulated camera. It covers block geometry worked out from row
 * size and row count, parsing of the device choice string, and whole-frame reads through
 * CameraLink over a SimLink. The read tests share a fixture that opens the link in the 2048 × 312
 * read-out and reuses one buffer. The buffer is zeroed before each read, so data left from an
 * earlier read cannot pass the scene check. The simulated camera can inject short blocks, wrong
 * final lengths or an unplug, and counts the frames it started, so tests can check that no read
 * ran ahead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "camlib/camera_link.h"
#include "camlib/link_select.h"
#include "camlib/sim_camera.h"

namespace pixlink {
namespace {

TEST(LinkGeometry, EveryModeAndWidth) {
  struct Case {
    std::uint32_t rowBytes, rows, block, frame, reads, final;
  };
  // Each frame is rowBytes × rows, read as whole blocks plus one final read of the remainder. For
  // 2048 × 312, four 131072-byte blocks take 524288 bytes, leaving a final 114688, so five reads.
  // Blocks span 64 rows at 312 rows and 128 rows at 855 and 1710.
  const Case cases[] = {
      {2048, 312, 131072, 638976, 5, 114688},   {4096, 312, 262144, 1277952, 5, 229376},
      {2048, 1710, 262144, 3502080, 14, 94208}, {4096, 1710, 524288, 7004160, 14, 188416},
      {2048, 855, 262144, 1751040, 7, 178176},  {4096, 855, 524288, 3502080, 7, 356352},
  };
  for (const Case& c : cases) {
    const LinkGeometry g = ComputeLinkGeometry(c.rowBytes, c.rows);
    EXPECT_EQ(g.blockSize, c.block) << c.rowBytes << "x" << c.rows;
    EXPECT_EQ(g.frameBytes, c.frame);
    EXPECT_EQ(g.reads, c.reads);
    EXPECT_EQ(g.finalBytes, c.final);
  }
}

TEST(DeviceChoice, Parsing) {
  EXPECT_EQ(ParseDeviceChoice("sim")->kind, DeviceChoice::Kind::kSimulated);
  const auto usb = ParseDeviceChoice("usb:1a2B:00ff");
  ASSERT_TRUE(usb);
  EXPECT_EQ(usb->vendor, 0x1A2B);
  EXPECT_EQ(usb->product, 0x00FF);
  // Rejected: empty text, missing or empty ids, a five-digit vendor, non-hex digits, an extra
  // field and upper-case SIM. The hex digits themselves may be in either case, as the accepted
  // case shows.
  for (const char* bad : {"", "usb", "usb:", "usb:12345:1", "usb:12:", "usb:xy:12", "SIM", "usb:12:34:56"})
    EXPECT_FALSE(ParseDeviceChoice(bad)) << bad;
}

// The link opened on a simulated camera in mode 0 read-out (2048 × 312, 8-bit).
class ReadFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = std::make_shared<SimulatedCamera>(SimOptions{0.0, 0.0});
    link_ = std::make_unique<CameraLink>(std::make_unique<SimLink>(sim_));
    ASSERT_TRUE(link_->Open());
    link_->WriteRegister(27, 0x200000);
    link_->SetGeometry(2048, 312);
    // The buffer is far larger than the 638976-byte mode 0 frame, so the tests judge a read by its
    // return value and the scene samples, not by how much was filled.
    frame_.assign(8192512, 0);
  }
  // The frame holds the scene: a sample in the red patch and one in the grey band.
  void ExpectScene() {
    std::uint8_t rgb[3];
    SimulatedCamera::SceneColour(341, 2048, 60, 240, 0, rgb);  // even row, odd column: R
    EXPECT_EQ(frame_[60 * 2048 + 341], rgb[0]);
    SimulatedCamera::SceneColour(1024, 2048, 150, 240, 0, rgb);  // grey ramp
    EXPECT_EQ(frame_[150 * 2048 + 1024], rgb[1]);
  }
  int Read() { return link_->ReadFrame(frame_.data(), frame_.size()); }

  std::shared_ptr<SimulatedCamera> sim_;
  std::unique_ptr<CameraLink> link_;
  std::vector<std::uint8_t> frame_;
};

TEST_F(ReadFrameTest, WholeFramesInSuccession) {
  for (int k = 0; k < 3; ++k) {
    // Zeroing before each read means a sample can only match the scene if this read wrote it.
    frame_.assign(frame_.size(), 0);
    ASSERT_EQ(Read(), 1);
    ExpectScene();
  }
  EXPECT_EQ(sim_->FramesStarted(), 3u);  // no read ran ahead into a fourth frame
}

TEST_F(ReadFrameTest, FaultCases) {
  struct Case {
    const char* name;
    int shortFrames, wrongFinal;
    int expected;
  };
  const Case cases[] = {
      {"one short block resynchronises", 1, 0, 1},
      {"a second short block fails", 2, 0, 0},
      {"wrong final length fails", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The simulated camera spoils this many upcoming frames. With one, the link recovers inside
    // the same ReadFrame call. With two, it gives up and returns 0.
    sim_->ShortBlockInNextFrames(c.shortFrames);
    sim_->WrongFinalInNextFrames(c.wrongFinal);
    frame_.assign(frame_.size(), 0);
    EXPECT_EQ(Read(), c.expected);
    if (c.expected == 1) ExpectScene();
    // Every read was drained: the next frame comes whole.
    frame_.assign(frame_.size(), 0);
    EXPECT_EQ(Read(), 1);
    ExpectScene();
  }
}

TEST_F(ReadFrameTest, VanishedDeviceFailsWithoutHanging) {
  ASSERT_EQ(Read(), 1);
  sim_->Unplug();
  // Once the device is gone, each read returns -1 rather than waiting, and keeps doing so; the
  // frame counter query fails as well.
  EXPECT_EQ(Read(), -1);
  EXPECT_EQ(Read(), -1);
  std::uint8_t counter = 0;
  EXPECT_FALSE(link_->FrameCounter(counter));
}

TEST(ReadFrame, ExactMultipleOfTheBlockSize) {
  // No mode's frame divides evenly; a device frame of four whole blocks shows
  // the zero-length final read.
  auto sim = std::make_shared<SimulatedCamera>(SimOptions{0.0, 0.0});
  CameraLink link(std::make_unique<SimLink>(sim));
  ASSERT_TRUE(link.Open());
  // The override makes the device send 1048576 bytes per frame, which the geometry below matches
  // exactly.
  sim->SetFrameSizeOverride(4 * 262144);
  link.SetGeometry(4096, 256);  // block 4096 × 64 = 262144, frame 1048576 = 4 blocks
  const LinkGeometry g = link.Geometry();
  // A zero final length with five reads means four whole blocks plus an empty final read. Both
  // following reads must still start exactly one frame each.
  ASSERT_EQ(g.finalBytes, 0u);
  ASSERT_EQ(g.reads, 5u);
  std::vector<std::uint8_t> frame(8192512);
  EXPECT_EQ(link.ReadFrame(frame.data(), frame.size()), 1);
  EXPECT_EQ(link.ReadFrame(frame.data(), frame.size()), 1);
  EXPECT_EQ(sim->FramesStarted(), 2u);
}

}  // namespace
}  // namespace pixlink
