// The microscope camera's back end on the library's simulated camera: listed
// when asked for, streaming upright B, G, R frames of the chosen mode, live
// settings, one camera at a time, and nothing delivered after Stop.
#include "capture/pixlink_camera.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "capture/frame_mailbox.h"
#include "tests/support/temp_dir.h"

namespace {

class PixlinkCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);  // the library's settings file
    setenv("PIXLINK_SIM_FPS", "60", 1);
  }
  TempDir config_{"ocularis-pixlink"};
};

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST_F(PixlinkCameraTest, SimulatedCameraStreamsAndStops) {
  CameraDirectory cameras;
  cameras.AddFallback(std::make_unique<PixlinkBackend>(PixlinkListing::kSimulated));
  const auto& devices = cameras.Enumerate();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_TRUE(devices[0].simulated);
  EXPECT_EQ(devices[0].name, kSimulatedCameraName);

  std::string error;
  std::unique_ptr<Camera> camera = cameras.Open(0, &error);
  ASSERT_NE(camera, nullptr) << error;
  EXPECT_EQ(cameras.Open(0, &error), nullptr);  // one camera per process
  EXPECT_FALSE(error.empty());

  ASSERT_TRUE(camera->SetMode(VideoMode{320, 240, 0, ""}, &error)) << error;
  std::atomic<int> frames{0}, badShape{0};
  ASSERT_TRUE(camera->Start({[&](const FrameView& f) {
                               if (f.width != 320 || f.height != 240 || f.stride != 960 || !f.topDown) ++badShape;
                               ++frames;
                             },
                             {}},
                            &error))
      << error;
  EXPECT_EQ(camera->Mode().width, 320);
  EXPECT_TRUE(WaitFor([&] { return frames.load() >= 3; })) << frames.load();
  EXPECT_EQ(badShape.load(), 0);

  // A setting applies live and reads back.
  std::vector<CameraControl> controls = camera->Controls();
  ASSERT_FALSE(controls.empty());
  EXPECT_TRUE(camera->SetControl("gamma", 150, &error)) << error;
  EXPECT_FALSE(camera->SetControl("gamma", 999, &error));
  for (const CameraControl& c : camera->Controls()) {
    if (c.id == "gamma") {
      EXPECT_EQ(c.value, 150);
    }
  }

  camera->Stop();
  const int after = frames.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(frames.load(), after);  // nothing after Stop

  // Stopped and started again, and the slot is free once it is closed.
  ASSERT_TRUE(camera->Start({[&](const FrameView&) { ++frames; }, {}}, &error)) << error;
  EXPECT_TRUE(WaitFor([&] { return frames.load() > after; }));
  camera.reset();
  camera = cameras.Open(0, &error);
  EXPECT_NE(camera, nullptr) << error;
}

TEST_F(PixlinkCameraTest, ACameraPulledOutMidStreamIsReportedAsFailed) {
  setenv("PIXLINK_SIM_UNPLUG_AFTER", "5", 1);
  PixlinkBackend backend(PixlinkListing::kSimulated);
  std::string error;
  std::unique_ptr<Camera> camera = backend.Open(backend.Enumerate().at(0), &error);
  unsetenv("PIXLINK_SIM_UNPLUG_AFTER");
  ASSERT_NE(camera, nullptr) << error;
  std::atomic<int> frames{0}, failures{0};
  std::mutex lock;
  std::string message;
  ASSERT_TRUE(camera->Start({[&](const FrameView&) { ++frames; },
                             [&](const std::string& m) {
                               std::lock_guard g(lock);
                               message = m;
                               ++failures;
                             }},
                            &error))
      << error;
  EXPECT_TRUE(WaitFor([&] { return failures.load() > 0; }));
  EXPECT_EQ(failures.load(), 1);
  EXPECT_LE(frames.load(), 5);
  {
    std::lock_guard g(lock);
    EXPECT_EQ(message, "摄像头没有响应（可能已拔出或断电）");
  }
  camera->Stop();  // returns although the device is gone
}

// Stop from inside a callback (the library's threads) cannot end the
// library's stream there: frames stop being handed on, the owner's Stop ends
// it, and the camera starts again afterwards (this once aborted the process).
TEST_F(PixlinkCameraTest, StopFromInsideACallbackStopsTheFramesAndTheOwnerRestarts) {
  PixlinkBackend backend(PixlinkListing::kSimulated);
  std::string error;
  std::unique_ptr<Camera> camera = backend.Open(backend.Enumerate().at(0), &error);
  ASSERT_NE(camera, nullptr) << error;
  ASSERT_TRUE(camera->SetMode(VideoMode{320, 240, 0, ""}, &error)) << error;
  std::atomic<int> frames{0};
  ASSERT_TRUE(camera->Start({[&](const FrameView&) {
                               if (++frames == 3) camera->Stop();
                             },
                             {}},
                            &error))
      << error;
  ASSERT_TRUE(WaitFor([&] { return frames.load() >= 3; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(frames.load(), 3);  // nothing handed on after the Stop
  camera->Stop();

  std::atomic<int> again{0};
  ASSERT_TRUE(camera->Start({[&](const FrameView&) { ++again; }, {}}, &error)) << error;
  EXPECT_TRUE(WaitFor([&] { return again.load() >= 3; }));
  camera->Stop();
}

TEST_F(PixlinkCameraTest, StopFromTheFailureCallbackLeavesTheOwnerInCharge) {
  setenv("PIXLINK_SIM_UNPLUG_AFTER", "3", 1);
  PixlinkBackend backend(PixlinkListing::kSimulated);
  std::string error;
  std::unique_ptr<Camera> camera = backend.Open(backend.Enumerate().at(0), &error);
  unsetenv("PIXLINK_SIM_UNPLUG_AFTER");
  ASSERT_NE(camera, nullptr) << error;
  std::atomic<int> failures{0};
  ASSERT_TRUE(camera->Start({[](const FrameView&) {},
                             [&](const std::string&) {
                               camera->Stop();  // on the library's grab thread
                               ++failures;
                             }},
                            &error))
      << error;
  ASSERT_TRUE(WaitFor([&] { return failures.load() > 0; }));
  camera->Stop();
  // The device is gone: starting again fails cleanly, whatever the library says.
  camera->Start({}, &error);
  camera->Stop();
  camera.reset();
  EXPECT_EQ(failures.load(), 1);
}

TEST_F(PixlinkCameraTest, TheUsbListingFollowsTheDeviceChoice) {
  setenv("PIXLINK_DEVICE", "sim", 1);
  EXPECT_EQ(PixlinkBackend(PixlinkListing::kUsb).Enumerate().size(), 1u);
  setenv("PIXLINK_DEVICE", "usb:ffff:fffe", 1);  // nothing of the kind is plugged in
  EXPECT_TRUE(PixlinkBackend(PixlinkListing::kUsb).Enumerate().empty());
  unsetenv("PIXLINK_DEVICE");
}

}  // namespace

namespace {

// Start, stop and mode changes over and over with frames flowing into the
// window's mailbox while another thread takes them: nothing hangs, no frame
// arrives after Stop, every taken frame has the size of its mode.
TEST_F(PixlinkCameraTest, ManyStartStopAndModeCyclesWithFramesFlowing) {
  setenv("PIXLINK_SIM_FPS", "120", 1);
  PixlinkBackend backend(PixlinkListing::kSimulated);
  std::string error;
  std::unique_ptr<Camera> camera = backend.Open(backend.Enumerate()[0], &error);
  ASSERT_NE(camera, nullptr) << error;
  FrameMailbox mailbox;
  std::atomic<bool> done{false};
  std::atomic<int> taken{0}, badSize{0};
  std::thread window([&] {
    while (!done) {
      if (Picture* p = mailbox.Take()) {
        if (!((p->Width() == 320 && p->Height() == 240) || (p->Width() == 512 && p->Height() == 384))) ++badSize;
        ++taken;
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
  });
  std::atomic<int> delivered{0};
  for (int cycle = 0; cycle < 100; ++cycle) {
    if (cycle % 25 == 0) {
      ASSERT_TRUE(camera->SetMode(cycle % 50 == 0 ? VideoMode{320, 240, 0, ""} : VideoMode{512, 384, 0, ""}, &error));
    }
    const int before = delivered.load();
    ASSERT_TRUE(camera->Start({[&](const FrameView& f) {
                                 mailbox.Post(f);
                                 ++delivered;
                               },
                               {}},
                              &error))
        << cycle << ": " << error;
    if (cycle % 10 == 0) {
      EXPECT_TRUE(WaitFor([&] { return delivered.load() > before; })) << cycle;
    }
    camera->Stop();
    const int after = delivered.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(delivered.load(), after) << "a frame after Stop, cycle " << cycle;
  }
  done = true;
  window.join();
  EXPECT_EQ(badSize.load(), 0);
  EXPECT_GT(taken.load(), 0);
}

}  // namespace
