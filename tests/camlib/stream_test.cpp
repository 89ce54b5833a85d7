// The grab and display threads: notifications, pause, disabled display, slow
// display, vanished device, teardown while playing and the frame callback
// with the host's pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/camlib/camera_fixture.h"

namespace pixlink {
namespace {

using namespace std::chrono_literals;

struct Host {
  std::atomic<int> posts{0};
  std::atomic<std::uint32_t> lastMessage{0};
  std::atomic<int> pictures{0};
  std::atomic<int> redPixelOk{0};
  std::atomic<std::int64_t> lastStamp{-1};
  std::atomic<std::int64_t> worstLag{0};
  std::atomic<std::int64_t> readyBefore{-1};
  std::atomic<int> delayMs{0};
  std::shared_ptr<SimulatedCamera> sim;
};
Host* g_host = nullptr;

void Post(void* context, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  auto* host = static_cast<Host*>(context);
  if (wparam == 0 && lparam == 0) host->lastMessage = message;
  ++host->posts;
}

// Mode 0 pictures: 320 × 240. Reads the frame stamp and checks a red patch pixel.
void OnPicture(std::uint8_t* picture) {
  Host& h = *g_host;
  const std::uint8_t* red = picture + (60 * 320 + 20) * 3;
  if (red[2] > red[1] + 40 && red[2] > red[0] + 40) ++h.redPixelOk;
  const auto [y0, y1] = SimulatedCamera::StampRows(240);
  const int y = (y0 + y1) / 2;
  std::int64_t stamp = 0;
  for (int b = 0; b < 16; ++b) {
    // Picture column of region column 128·b + 64 in mode 0 (pairs at 64 + 12k).
    const int x = std::clamp(2 * ((128 * b + 64 - 64) / 12), 1, 318);
    const std::uint8_t* p = picture + (y * 320 + x) * 3;
    if (p[1] > 128) stamp |= std::int64_t{1} << b;
  }
  // Frames complete before the display takes the next one must not be passed over for an older one.
  if (h.readyBefore.load() >= 0) h.worstLag = std::max<std::int64_t>(h.worstLag.load(), h.readyBefore.load() - stamp);
  h.lastStamp = stamp;
  ++h.pictures;
  if (h.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(h.delayMs.load()));
  // The newest frame that may already be complete: the one before the frame being read.
  h.readyBefore = static_cast<std::int64_t>(h.sim->FramesStarted()) - 2;
}

class StreamTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    sim_ = std::make_shared<SimulatedCamera>(SimOptions{300.0, 0.0, true});
    SetDriverLinkFactory([sim = sim_] { return std::make_unique<SimLink>(sim); });
    host_.sim = sim_;
    g_host = &host_;
    target_ = {&Post, &host_};
    ASSERT_EQ(CameraInit(&OnPicture, 0, 0, &target_), 1);
    CameraSetVideoMessage(0x401);
  }
  void TearDown() override {
    CameraUnInit();
    g_host = nullptr;
    CameraTest::TearDown();
  }
  bool WaitFor(const std::atomic<int>& counter, int atLeast, std::chrono::milliseconds limit = 3000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (counter.load() < atLeast) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  Host host_;
  PixlinkNotifyTarget target_{};
};

TEST_F(StreamTest, PostsEveryDisplayedFrameAndShowsTheScene) {
  ASSERT_EQ(CameraPlay(), 1);
  ASSERT_TRUE(WaitFor(host_.posts, 10));
  EXPECT_EQ(host_.lastMessage.load(), 0x401u);
  EXPECT_EQ(CameraStop(), 1);
  const int posts = host_.posts.load();
  EXPECT_EQ(host_.pictures.load(), posts);
  EXPECT_EQ(host_.redPixelOk.load(), posts);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(host_.posts.load(), posts);  // nothing after Stop returns
}

TEST_F(StreamTest, PauseHoldsReadsAndPostsUntilPlay) {
  ASSERT_EQ(CameraPlay(), 1);
  ASSERT_TRUE(WaitFor(host_.posts, 3));
  ASSERT_EQ(CameraPause(), 1);
  std::this_thread::sleep_for(150ms);  // let a frame in flight finish
  const int posts = host_.posts.load();
  const auto frames = sim_->FramesStarted();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(host_.posts.load(), posts);
  EXPECT_EQ(sim_->FramesStarted(), frames);
  ASSERT_EQ(CameraPlay(), 1);
  EXPECT_TRUE(WaitFor(host_.posts, posts + 3));
}

TEST_F(StreamTest, DisabledDisplayStillPostsAndKeepsTheLastFrame) {
  ASSERT_EQ(CameraDisplayEnable(0), 1);
  ASSERT_EQ(CameraPlay(), 1);
  ASSERT_TRUE(WaitFor(host_.posts, 5));
  EXPECT_EQ(host_.pictures.load(), 0);
  std::vector<std::uint8_t> first(320 * 240), later(320 * 240);
  ASSERT_EQ(CameraGetImageData(first.data()), 1);
  const int posts = host_.posts.load();
  ASSERT_TRUE(WaitFor(host_.posts, posts + 3));
  ASSERT_EQ(CameraGetImageData(later.data()), 1);
  EXPECT_NE(first, later);                     // the moving square moved: the last frame follows the stream
  EXPECT_EQ(CameraSetVideoMessage(0x402), 1);  // and enables the display again
  EXPECT_TRUE(WaitFor(host_.pictures, 2));
}

TEST_F(StreamTest, SlowDisplayDropsFramesAndShowsTheNewest) {
  host_.delayMs = 40;
  ASSERT_EQ(CameraPlay(), 1);
  ASSERT_TRUE(WaitFor(host_.pictures, 6));
  CameraStop();
  const auto frames = sim_->FramesStarted();
  EXPECT_GT(frames, static_cast<std::uint64_t>(host_.pictures.load()) * 4);
  // The stamps decode to real frame numbers, and each picture shown is at
  // least as new as every frame completed while the previous one was shown.
  EXPECT_GT(host_.lastStamp.load(), 10);
  EXPECT_LE(host_.lastStamp.load(), static_cast<std::int64_t>(frames));
  EXPECT_LE(host_.worstLag.load(), 0);
}

TEST_F(StreamTest, VanishedDeviceNeverHangsStop) {
  ASSERT_EQ(CameraPlay(), 1);
  ASSERT_TRUE(WaitFor(host_.posts, 2));
  sim_->Unplug();
  std::this_thread::sleep_for(50ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CameraStop(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(CameraPlay(), 1);  // reads fail, nothing is published, the threads keep going
  std::this_thread::sleep_for(30ms);
  const int posts = host_.posts.load();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(host_.posts.load(), posts);
}

TEST_F(StreamTest, CameraThatStopsAnsweringIsReportedOnce) {
  ASSERT_EQ(CameraPlay(), 1);
  ASSERT_TRUE(WaitFor(host_.posts, 2));
  sim_->Unplug();
  const auto lost = [this] {
    const auto m = Messages();
    return std::count(m.begin(), m.end(), std::string("The camera does not answer any more."));
  };
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  while (lost() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(lost(), 1);
  std::this_thread::sleep_for(1200ms);  // still failing: not told again
  EXPECT_EQ(lost(), 1);
  EXPECT_EQ(CameraStop(), 1);
}

TEST_F(StreamTest, UnInitAndInitWhilePlayingEndTheThreadsFirst) {
  ASSERT_EQ(CameraPlay(), 1);
  ASSERT_TRUE(WaitFor(host_.posts, 2));
  EXPECT_EQ(CameraInit(&OnPicture, 0, 0, &target_), 1);
  EXPECT_EQ(CameraPlay(), 1);
  ASSERT_TRUE(WaitFor(host_.posts, host_.posts.load() + 2));
  EXPECT_EQ(CameraUnInit(), 1);
  const int posts = host_.posts.load();
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(host_.posts.load(), posts);
}

TEST_F(StreamTest, AutoExposureFollowsTheTarget) {
  ASSERT_EQ(CameraPlay(), 1);
  ASSERT_EQ(CameraSetAeTarget(200), 1);
  std::uint16_t before = 0;
  CameraGetAnalogGain(&before);
  ASSERT_TRUE(WaitFor(host_.posts, 20));
  std::uint16_t after = 0;
  CameraGetAnalogGain(&after);
  EXPECT_GT(after, before);  // the scene is darker than 200: the gain rises
  std::int32_t ae = 0;
  EXPECT_EQ(CameraGetAeState(&ae), 1);
  EXPECT_EQ(ae, 1);
}

// A host object reached through the callback's own pointer, no global.
struct PointerHost {
  std::atomic<int> pictures{0};
  std::atomic<int> redPixelOk{0};
  std::atomic<std::int32_t> unregistered{-99};
  int unregisterAfter = 0;  // 0: never
};

void OnPictureWithPointer(void* context, std::uint8_t* picture) {
  auto& h = *static_cast<PointerHost*>(context);
  const std::uint8_t* red = picture + (60 * 320 + 20) * 3;
  if (red[2] > red[1] + 40 && red[2] > red[0] + 40) ++h.redPixelOk;
  // From the library's thread: the same call a host makes when it lets go of its camera there.
  if (++h.pictures == h.unregisterAfter) h.unregistered = CameraSetFrameCallback(nullptr, nullptr);
}

TEST_F(StreamTest, FrameCallbackWithThePointerReplacesThePlainOneUntilInitAgain) {
  PointerHost first, second;
  ASSERT_EQ(CameraSetFrameCallback(&OnPictureWithPointer, &first), 1);
  ASSERT_EQ(CameraPlay(), 1);
  ASSERT_TRUE(WaitFor(first.pictures, 5));
  ASSERT_EQ(CameraStop(), 1);
  EXPECT_EQ(first.redPixelOk.load(), first.pictures.load());
  EXPECT_EQ(host_.pictures.load(), 0);  // the plain callback was replaced

  // Cleared from inside itself: no picture after the one that cleared it, the stream goes on.
  second.unregisterAfter = 3;
  ASSERT_EQ(CameraSetFrameCallback(&OnPictureWithPointer, &second), 1);
  ASSERT_EQ(CameraPlay(), 1);
  ASSERT_TRUE(WaitFor(host_.posts, host_.posts.load() + 8));
  ASSERT_EQ(CameraStop(), 1);
  EXPECT_EQ(second.unregistered.load(), 1);
  EXPECT_EQ(second.pictures.load(), 3);
  EXPECT_EQ(host_.pictures.load(), 0);

  // A new CameraInit takes its own callback and drops the registered one.
  const int firstCount = first.pictures.load();
  ASSERT_EQ(CameraSetFrameCallback(&OnPictureWithPointer, &first), 1);
  ASSERT_EQ(CameraInit(&OnPicture, 0, 0, &target_), 1);
  ASSERT_EQ(CameraPlay(), 1);
  ASSERT_TRUE(WaitFor(host_.pictures, 3));
  ASSERT_EQ(CameraStop(), 1);
  EXPECT_EQ(first.pictures.load(), firstCount);
}

}  // namespace
}  // namespace pixlink
