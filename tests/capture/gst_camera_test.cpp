/*
 * Exercises the GStreamer cameras: the test-source backend, which lists a device only when its
 * settings or the OCULARIS_TEST_SOURCE variable ask for one, and the real-device backend. Most
 * tests open the source through OpenTestSource and start it with callbacks from a FrameLog. They
 * wait on the log's condition variable for frames or a failure, then stop the camera and assert on
 * what the callbacks recorded. The tests cover the frame layout, mode parsing and switching,
 * stopping and starting from the owner and from inside both callbacks, and how a stream that ends
 * or errors is reported. The device tests parse caps text and skip when no /dev/video* node
 * exists.
 */
#include "capture/gst_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What the callbacks saw, checked on the test's thread.
class FrameLog {
 public:
  // Both callbacks capture this, so the log must outlive every run it was handed to. The delay
  // keeps the frame callback running after it has recorded the frame, so a Stop can land inside
  // it.
  Camera::Callbacks Callbacks(std::chrono::milliseconds delay = 0ms) {
    return {[this, delay](const FrameView& frame) { OnFrame(frame, delay); },
            [this](const std::string& text) {
              std::lock_guard lock(mutex_);
              failure_ = text;
              ++failures_;
              arrived_.notify_all();
            }};
  }
  // The predicate is rechecked after every notify and spurious wake; the result is false only if
  // fewer than count frames arrived before the timeout.
  bool WaitForFrames(int count, std::chrono::seconds timeout = 10s) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return frames_ >= count; });
  }
  // Waits for non-empty text, so a failure reported with empty text would not end the wait.
  bool WaitForFailure(std::chrono::seconds timeout = 10s) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return !failure_.empty(); });
  }
  int Frames() {
    std::lock_guard lock(mutex_);
    return frames_;
  }
  FrameView Last() {
    std::lock_guard lock(mutex_);
    return last_;
  }
  std::vector<std::uint8_t> Bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  std::string Failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }
  int Failures() {
    std::lock_guard lock(mutex_);
    return failures_;
  }
  // No lock is needed because inside_ is atomic; it is set outside the mutex so it stays true
  // through the delay.
  bool InsideCallback() const { return inside_; }

 private:
  void OnFrame(const FrameView& frame, std::chrono::milliseconds delay) {
    inside_ = true;
    {
      std::lock_guard lock(mutex_);
      ++frames_;
      last_ = frame;
      // The rows are valid only now: keep a copy of every byte, padding included.
      bytes_.assign(frame.rows, frame.rows + frame.stride * frame.height);
      arrived_.notify_all();
    }
    // The sleep comes after the lock is released, so the test thread can still read the log while
    // the camera's thread is held inside the callback.
    std::this_thread::sleep_for(delay);
    inside_ = false;
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  int frames_ = 0;
  FrameView last_;
  std::vector<std::uint8_t> bytes_;
  std::string failure_;
  int failures_ = 0;
  std::atomic<bool> inside_{false};
};

// The EXPECT records why opening failed, and the caller's ASSERT on a null result ends the test.
// The camera is used after backend has gone out of scope.
std::unique_ptr<Camera> OpenTestSource(const TestSourceSettings& settings) {
  GstTestSourceBackend backend(settings);
  std::vector<CameraInfo> devices = backend.Enumerate();
  std::string error;
  std::unique_ptr<Camera> camera = devices.empty() ? nullptr : backend.Open(devices[0], &error);
  EXPECT_TRUE(camera) << error;
  return camera;
}

TestSourceSettings SolidColour(int width, int height, double fps = 30) {
  TestSourceSettings settings;
  settings.mode = {width, height, fps, ""};
  settings.pattern = "solid-color";
  settings.colour = 0xff102030;  // red 0x10, green 0x20, blue 0x30
  return settings;
}

// The variable is read when the backend is constructed: fromEnvironment is built while it is set
// and still lists the source after it is unset.
TEST(GstTestSource, ListedOnlyWhenAskedFor) {
  unsetenv("OCULARIS_TEST_SOURCE");
  EXPECT_TRUE(GstTestSourceBackend().Enumerate().empty());

  setenv("OCULARIS_TEST_SOURCE", "642x480@15", 1);
  GstTestSourceBackend fromEnvironment;
  unsetenv("OCULARIS_TEST_SOURCE");
  const std::vector<CameraInfo> devices = fromEnvironment.Enumerate();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].name, "测试图像源 (GStreamer)");
  EXPECT_TRUE(devices[0].simulated);
  std::string error;
  std::unique_ptr<Camera> camera = fromEnvironment.Open(devices[0], &error);
  ASSERT_TRUE(camera) << error;
  const std::vector<VideoMode> modes = camera->Modes();
  // The listed modes include the size and rate asked for and also others, such as 1920x1080 at 60
  // fps.
  EXPECT_NE(std::find(modes.begin(), modes.end(), VideoMode{642, 480, 15, ""}), modes.end());
  EXPECT_NE(std::find(modes.begin(), modes.end(), VideoMode{1920, 1080, 60, ""}), modes.end());

  // Settings passed directly list the source without the variable.
  GstTestSourceBackend explicitlyAsked{TestSourceSettings()};
  EXPECT_EQ(explicitlyAsked.Enumerate().size(), 1u);
  // A device this backend did not list is refused, with a reason in error.
  EXPECT_FALSE(explicitlyAsked.Open({"camera", "/dev/video0", false}, &error));
  EXPECT_FALSE(error.empty());
}

// The whole text must parse. A missing rate defaults to 30 and a fractional rate is kept. Zero,
// negative, oversized or wrapping sizes, trailing text, and zero or non-finite rates are refused.
TEST(GstTestSource, ModeTextIsParsedStrictly) {
  struct Case {
    const char* text;
    bool ok;
    VideoMode mode;
  };
  const Case cases[] = {
      {"640x480@30", true, {640, 480, 30, ""}},
      {"1920x1080@60", true, {1920, 1080, 60, ""}},
      {"642x480", true, {642, 480, 30, ""}},
      {"320x240@7.5", true, {320, 240, 7.5, ""}},
      {"", false, {}},
      {"640", false, {}},
      {"640x480@", false, {}},
      {"640x480@30fps", false, {}},
      {"0x480@30", false, {}},
      {"640x-1@30", false, {}},
      {"640x480@0", false, {}},
      {"99999x480@30", false, {}},
      {"4294967937x480@30", false, {}},  // 640 once cut to 32 bits
      {"640x99999999999999999999@30", false, {}},
      {"640x480@nan", false, {}},
      {"640x480@inf", false, {}},
  };
  for (const Case& c : cases) {
    // The sentinel values force a successful parse to overwrite every field, format included;
    // after a failure the mode is not compared.
    VideoMode mode{1, 1, 1, "unchanged"};
    EXPECT_EQ(ParseTestSourceMode(c.text, &mode), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(mode, c.mode) << c.text;
    }
  }
}

// Rows come top-down, 3 bytes a pixel in the order blue, green, red, each
// row padded to 4 bytes.
TEST(GstTestSource, DeliversPaddedBgrRows) {
  struct Case {
    int width, height;
    std::ptrdiff_t stride;
  };
  // The stride is width * 3 rounded up to a multiple of 4: 642 * 3 = 1926 becomes 1928, 3 * 3 = 9
  // becomes 12 and 1 * 3 = 3 becomes 4, while 640 * 3 = 1920 needs no padding.
  for (const Case& c : {Case{640, 480, 1920}, Case{642, 480, 1928}, Case{3, 2, 12}, Case{1, 1, 4}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::unique_ptr<Camera> camera = OpenTestSource(SolidColour(c.width, c.height));
    ASSERT_TRUE(camera);
    FrameLog log;
    std::string error;
    ASSERT_TRUE(camera->Start(log.Callbacks(), &error)) << error;
    ASSERT_TRUE(log.WaitForFrames(2));
    // Stopping before the checks means no callback changes the log while it is read.
    camera->Stop();

    EXPECT_EQ(camera->Mode().width, c.width);
    EXPECT_EQ(camera->Mode().height, c.height);
    EXPECT_EQ(camera->Mode().fps, 30);
    const FrameView last = log.Last();
    EXPECT_EQ(last.width, c.width);
    EXPECT_EQ(last.height, c.height);
    EXPECT_EQ(last.stride, c.stride);
    EXPECT_TRUE(last.topDown);
    const std::vector<std::uint8_t> bytes = log.Bytes();
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Offsets step by the stride, so the padding at each row's end is skipped; the colour
        // bytes come blue, green, red.
        const std::uint8_t* pixel = &bytes[static_cast<std::size_t>(y * c.stride + x * 3)];
        wrong += pixel[0] != 0x30 || pixel[1] != 0x20 || pixel[2] != 0x10;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// At 100 fps with a 30 ms callback, frames outpace the receiver. InsideCallback being false right
// after Stop shows Stop waited for the running callback. An unchanged count 200 ms later shows no
// callback ran after Stop returned.
TEST(GstTestSource, StopWaitsForTheRunningCallbackAndEndsThemAll) {
  std::unique_ptr<Camera> camera = OpenTestSource(SolidColour(320, 240, 100));
  ASSERT_TRUE(camera);
  FrameLog log;
  std::string error;
  // A slow receiver: Stop almost always lands inside a callback.
  ASSERT_TRUE(camera->Start(log.Callbacks(30ms), &error)) << error;
  ASSERT_TRUE(log.WaitForFrames(3));
  camera->Stop();
  EXPECT_FALSE(log.InsideCallback());
  const int frames = log.Frames();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(log.Frames(), frames);
  camera->Stop();  // stopping twice is harmless
  // An ordinary stop reports no failure.
  EXPECT_EQ(log.Failure(), "");
}

TEST(GstTestSource, ManyQuickStartsAndStops) {
  std::unique_ptr<Camera> camera = OpenTestSource(SolidColour(642, 480, 60));
  ASSERT_TRUE(camera);
  // Every other cycle restarts without stopping first, so a receiver must
  // outlive the cycle after its own.
  FrameLog logs[2];
  for (int cycle = 0; cycle < 25; ++cycle) {
    // Even cycles start again while the previous run is still going. Its log is the other array
    // element, which stays alive, so nothing it points to is freed.
    FrameLog& log = logs[cycle % 2];
    const int before = log.Frames();
    std::string error;
    ASSERT_TRUE(camera->Start(log.Callbacks(), &error)) << "cycle " << cycle << ": " << error;
    // Each log is reused every other cycle, so the wait is for one frame beyond what that log
    // already holds.
    ASSERT_TRUE(log.WaitForFrames(before + 1)) << "cycle " << cycle;
    if (cycle % 2) {
      camera->Stop();
      const int frames = log.Frames();
      std::this_thread::sleep_for(5ms);
      // The count unchanged a moment after Stop shows no callback is delivered once Stop returns.
      EXPECT_EQ(log.Frames(), frames) << "cycle " << cycle;
    }
  }
  camera->Stop();
}

// SetMode refuses a mode the camera does not list and names it in the error. A mode accepted while
// running leaves Mode() unchanged until the next Start, which restarts with it.
TEST(GstTestSource, ModeChosenTakesEffectAtTheNextStart) {
  std::unique_ptr<Camera> camera = OpenTestSource(SolidColour(640, 480));
  ASSERT_TRUE(camera);
  std::string error;
  EXPECT_FALSE(camera->SetMode({641, 480, 30, ""}, &error));
  EXPECT_NE(error.find("641x480"), std::string::npos) << error;

  FrameLog before, after;
  ASSERT_TRUE(camera->Start(before.Callbacks(), &error)) << error;
  ASSERT_TRUE(camera->SetMode({642, 480, 30, ""}, &error)) << error;
  EXPECT_EQ(camera->Mode().width, 640);
  ASSERT_TRUE(camera->Start(after.Callbacks(), &error)) << error;
  EXPECT_EQ(camera->Mode().width, 642);
  ASSERT_TRUE(after.WaitForFrames(1));
  camera->Stop();
  EXPECT_EQ(after.Last().width, 642);
}

TEST(GstTestSource, WhatCannotRunFailsToStartWithTheReason) {
  struct Case {
    const char* what;
    std::string format, pattern;
    const char* reason;
  };
  const Case cases[] = {
      {"a format nothing makes", "NO-SUCH-FORMAT", "solid-color", "link"},
      {"an unknown pattern", "", "no-such-pattern", "no test pattern named \"no-such-pattern\""},
  };
  // Each case makes Start return false with text containing the reason, with no frame delivered;
  // Stop on a camera that never started must still be allowed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSourceSettings settings = SolidColour(640, 480);
    settings.mode.format = c.format;
    settings.pattern = c.pattern;
    std::unique_ptr<Camera> camera = OpenTestSource(settings);
    ASSERT_TRUE(camera);
    FrameLog log;
    std::string error;
    EXPECT_FALSE(camera->Start(log.Callbacks(), &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(log.Frames(), 0);
    camera->Stop();
  }
}

// From inside the frame callback Stop only closes the gate (no frame
// follows) and Start is refused; the owner's Stop and Start then work.
TEST(GstTestSource, StopOrStartFromInsideTheFrameCallback) {
  std::unique_ptr<Camera> camera = OpenTestSource(SolidColour(160, 120, 100));
  ASSERT_TRUE(camera);
  std::atomic<int> frames{0};
  std::atomic<bool> startRefused{false};
  std::string error;
  // camera is captured by reference. On the third frame the callback calls Start, which must fail
  // with a reason, and then Stop.
  ASSERT_TRUE(camera->Start({[&](const FrameView&) {
                               if (++frames != 3) return;
                               std::string inner;
                               startRefused = !camera->Start({}, &inner) && !inner.empty();
                               camera->Stop();
                             },
                             {}},
                            &error))
      << error;
  // Polls for up to about 2 s for the third frame; the extra 100 ms then shows that no frame
  // followed the Stop made inside the callback.
  for (int i = 0; i < 200 && frames.load() < 3; ++i) std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(frames.load(), 3);
  EXPECT_TRUE(startRefused.load());
  camera->Stop();
  FrameLog log;
  // After the owner's own Stop, Start works again with a new receiver.
  ASSERT_TRUE(camera->Start(log.Callbacks(), &error)) << error;
  EXPECT_TRUE(log.WaitForFrames(3));
  camera->Stop();
}

// The failure callback runs on the camera's own watcher thread: stopping and
// even destroying the camera there must not make it wait for itself.
TEST(GstTestSource, StopAndDestroyFromInsideTheFailureCallback) {
  // One pass stops the camera and the other destroys it inside the failure callback. frames = 5
  // ends the stream after five frames, which is what invokes that callback.
  for (const bool destroy : {false, true}) {
    TestSourceSettings settings = SolidColour(160, 120, 100);
    settings.frames = 5;
    std::unique_ptr<Camera> camera = OpenTestSource(settings);
    ASSERT_TRUE(camera);
    std::atomic<bool> failed{false};
    std::string error;
    ASSERT_TRUE(camera->Start({[](const FrameView&) {},
                               [&](const std::string&) {
                                 // reset destroys the camera on its own watcher thread; since
                                 // camera is captured by reference, the test sees it null
                                 // afterwards.
                                 if (destroy)
                                   camera.reset();
                                 else
                                   camera->Stop();
                                 failed = true;
                               }},
                              &error))
        << error;
    for (int i = 0; i < 500 && !failed.load(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(failed.load()) << destroy;
    // Only the camera that was stopped, not destroyed, remains, and it must start and deliver
    // again.
    if (camera) {
      camera->Stop();
      FrameLog log;
      ASSERT_TRUE(camera->Start(log.Callbacks(), &error)) << error;
      EXPECT_TRUE(log.WaitForFrames(1));
      camera->Stop();
    }
  }
}

// A stream that ends or breaks while it runs is reported once, with its
// reason; no frame follows, and the camera starts again afresh.
TEST(GstTestSource, StreamThatEndsOrBreaksIsReportedOnceWithTheReason) {
  struct Case {
    const char* what;
    int frames, failAfter;  // the stream's end, or an element's error, after so many frames
    const char* reason;
  };
  const Case cases[] = {
      {"the device ends its stream", 20, 0, "the device ended its stream"},
      {"an element fails", 0, 10, "Failed after iterations as requested."},  // the element's own text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSourceSettings settings = SolidColour(160, 120, 100);
    settings.frames = c.frames;
    settings.failAfter = c.failAfter;
    std::unique_ptr<Camera> camera = OpenTestSource(settings);
    ASSERT_TRUE(camera);
    FrameLog log;
    std::string error;
    ASSERT_TRUE(camera->Start(log.Callbacks(), &error)) << error;
    ASSERT_TRUE(log.WaitForFailure());
    EXPECT_EQ(log.Failure(), c.reason);
    const int frames = log.Frames();
    // Whichever way the stream stops, no more frames arrive than the larger of the two limits.
    EXPECT_LE(frames, std::max(c.frames, c.failAfter));
    std::this_thread::sleep_for(100ms);
    // A further 100 ms passes and the count is still 1, so the end is not reported a second time.
    EXPECT_EQ(log.Failures(), 1);
    camera->Stop();
    // Stop after the failure adds no frames.
    EXPECT_EQ(log.Frames(), frames);
    FrameLog again;
    // The same camera starts afresh with a new receiver after the reported failure.
    ASSERT_TRUE(camera->Start(again.Callbacks(), &error)) << error;
    EXPECT_TRUE(again.WaitForFrames(1));
    camera->Stop();
  }
}

// Skips unless some /dev/video* node exists. Otherwise the listing must be non-empty, in strictly
// rising id order and the same size on a second call, and its first device must open with at least
// one mode.
TEST(GstCameras, EnumeratesAndOpensV4l2Devices) {
  bool any = false;
  for (const auto& entry : std::filesystem::directory_iterator("/dev"))
    any = any || entry.path().filename().string().rfind("video", 0) == 0;
  if (!any) GTEST_SKIP() << "no /dev/video* device";

  GstCameraBackend backend;
  const std::vector<CameraInfo> devices = backend.Enumerate();
  ASSERT_FALSE(devices.empty());
  for (std::size_t i = 1; i < devices.size(); ++i) EXPECT_LT(devices[i - 1].id, devices[i].id);
  EXPECT_EQ(backend.Enumerate().size(), devices.size());
  std::string error;
  std::unique_ptr<Camera> camera = backend.Open(devices[0], &error);
  ASSERT_TRUE(camera) << error;
  EXPECT_FALSE(devices[0].name.empty());
  EXPECT_FALSE(devices[0].simulated);
  EXPECT_FALSE(camera->Modes().empty());
}

TEST(GstCameras, ModesComeFromTheDevicesCaps) {
  // Each caps structure becomes modes. A rate list gives one mode per rate in listed order, a
  // repeated structure adds nothing, image/jpeg becomes MJPG with 30000/1001 kept as a fraction,
  // H.264 and ranged sizes are dropped, a rate range gives its top of 60, and a missing rate gives
  // 0.
  const std::vector<VideoMode> modes = ModesFromCaps(
      "video/x-raw, format=YUY2, width=640, height=480, framerate={ 30/1, 15/1 }; "
      "video/x-raw, format=YUY2, width=640, height=480, framerate=30/1; "  // said twice
      "image/jpeg, width=1280, height=720, framerate=30000/1001; "
      "video/x-h264, width=1920, height=1080, framerate=30/1; "                      // not decoded
      "video/x-raw, format=GRAY8, width=[ 16, 4096 ], height=480, framerate=30/1; "  // no fixed size
      "video/x-raw, format=GRAY8, width=642, height=480, framerate=[ 1/1, 60/1 ]; "
      "video/x-raw, format=NV12, width=320, height=240");
  const std::vector<VideoMode> expected{{640, 480, 30, "YUY2"},
                                        {640, 480, 15, "YUY2"},
                                        {1280, 720, 30000.0 / 1001, "MJPG"},
                                        {642, 480, 60, "GRAY8"},
                                        {320, 240, 0, "NV12"}};
  EXPECT_EQ(modes, expected);
  // Empty or unparsable caps yield no modes rather than an error.
  EXPECT_TRUE(ModesFromCaps("").empty());
  EXPECT_TRUE(ModesFromCaps("not caps at all {").empty());
}

TEST(GstCameras, UnknownDeviceIsNotOpened) {
  std::string error;
  // A device that cannot be found is refused, and the message carries the name from its info.
  EXPECT_FALSE(GstCameraBackend().Open({"gone", "/dev/video-gone", false}, &error));
  EXPECT_EQ(error, "camera not found: gone");
}

}  // namespace
