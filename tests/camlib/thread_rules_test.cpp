// Calls made from the library's own threads (the host's callbacks) and waits
// for a camera that delivers slowly: refused calls change nothing, waits
// sleep and end, a stop never waits for a frame.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "camlib/camera_device.h"
#include "tests/camlib/camera_fixture.h"

namespace pixlink {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Processor time of the calling thread.
std::chrono::microseconds ThreadCpuTime() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return std::chrono::seconds(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         std::chrono::microseconds(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

struct Call {
  const char* name;
  std::function<std::int32_t()> call;
  std::int32_t expected;
};

// Every call that starts, stops or waits for the library's threads, or runs
// the frame callback itself, is refused there; the plain ones are served.
std::vector<Call> CallsFromALibraryThread() {
  static std::vector<std::uint8_t> raw(2048 * 1536 * 2);
  const std::int32_t wrong = PIXLINK_WRONG_THREAD;
  return {
      {"CameraStop", [] { return CameraStop(); }, wrong},
      {"CameraPause", [] { return CameraPause(); }, wrong},
      {"CameraPlay", [] { return CameraPlay(); }, wrong},
      {"CameraUnInit", [] { return CameraUnInit(); }, wrong},
      {"CameraInit", [] { return CameraInit(nullptr, 0, 0, nullptr); }, wrong},
      {"CameraCaptureFile", [] { return CameraCaptureFile("from-callback", PIXLINK_FORMAT_BMP, 90, 0); }, wrong},
      {"CameraSaveCurrentImage", [] { return CameraSaveCurrentImage("from-callback", PIXLINK_FORMAT_BMP, 90); }, wrong},
      {"CameraRestartLongExposure", [] { return CameraRestartLongExposure(1); }, wrong},
      {"CameraSetGamma", [] { return CameraSetGamma(120); }, PIXLINK_OK},
      {"CameraGetAeState",
       [] {
         std::int32_t on = 0;
         return CameraGetAeState(&on);
       },
       PIXLINK_OK},
      {"CameraSetExposureTime", [] { return CameraSetExposureTime(100); }, PIXLINK_OK},
      {"CameraGetImageData", [] { return CameraGetImageData(raw.data()); }, PIXLINK_OK},
      {"CameraWaitVsync", [] { return CameraWaitVsync(); }, PIXLINK_OK},
  };
}

struct Probe {
  std::atomic<bool> run{false};
  std::atomic<bool> done{false};
  std::atomic<int> pictures{0};
  std::vector<std::int32_t> results;  // written by the callback before `done`
};
Probe* g_probe = nullptr;

void RunTableOnce(Probe& p) {
  if (!p.run.exchange(false)) return;
  for (const Call& c : CallsFromALibraryThread()) p.results.push_back(c.call());
  p.done = true;
}

void OnPicture(std::uint8_t*) {
  ++g_probe->pictures;
  RunTableOnce(*g_probe);
}

class ThreadRulesStreamTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    g_probe = &probe_;
  }
  void TearDown() override {
    CameraUnInit();
    SetFrameWaitLimits(0ms, 0ms);
    CameraSetMessageHandler(nullptr, nullptr);
    g_probe = nullptr;
    CameraTest::TearDown();
  }
  bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit = 5000ms) {
    const auto end = Clock::now() + limit;
    while (!ready()) {
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  // The stream still plays: pictures keep coming.
  bool StillPlaying() {
    const int before = probe_.pictures.load();
    return WaitUntil([&] { return probe_.pictures.load() > before + 2; });
  }

  Probe probe_;
};

TEST_F(ThreadRulesStreamTest, CallsFromTheFrameCallbackAreRefusedOrServedAndTheStreamGoesOn) {
  ASSERT_EQ(CameraInit(&OnPicture, 0, 0, nullptr), PIXLINK_OK);
  ASSERT_EQ(CameraPlay(), PIXLINK_OK);
  probe_.run = true;
  ASSERT_TRUE(WaitUntil([&] { return probe_.done.load(); }));
  const std::vector<Call> table = CallsFromALibraryThread();
  ASSERT_EQ(probe_.results.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(probe_.results[i], table[i].expected) << table[i].name;
  EXPECT_FALSE(std::filesystem::exists("from-callback.bmp"));

  // Nothing changed: still playing, and the host's own calls work as usual.
  EXPECT_TRUE(StillPlaying());
  std::uint8_t gamma = 0;
  EXPECT_EQ(CameraGetGamma(&gamma), PIXLINK_OK);
  EXPECT_EQ(gamma, 120);
  EXPECT_EQ(CameraStop(), PIXLINK_OK);
  EXPECT_EQ(CameraPlay(), PIXLINK_OK);  // once aborted the host here
  EXPECT_TRUE(StillPlaying());
  EXPECT_EQ(CameraStop(), PIXLINK_OK);
  EXPECT_EQ(CameraUnInit(), PIXLINK_OK);
}

// The message handler runs on the grab thread (here: a camera pulled out).
struct HandlerCalls {
  std::atomic<std::int32_t> stop{99}, uninit{99};
  std::atomic<bool> done{false};
};
void StopFromHandler(void* context, std::int32_t, const char*, const char*) {
  auto* h = static_cast<HandlerCalls*>(context);
  if (h->done.load()) return;
  h->stop = CameraStop();
  h->uninit = CameraUnInit();
  h->done = true;
}

TEST_F(ThreadRulesStreamTest, StopFromTheMessageHandlerIsRefusedAndTheHostStopsLater) {
  HandlerCalls calls;
  ASSERT_EQ(CameraInit(&OnPicture, 0, 0, nullptr), PIXLINK_OK);
  CameraSetMessageHandler(&StopFromHandler, &calls);
  ASSERT_EQ(CameraPlay(), PIXLINK_OK);
  ASSERT_TRUE(StillPlaying());
  sim_->Unplug();
  ASSERT_TRUE(WaitUntil([&] { return calls.done.load(); }));
  EXPECT_EQ(calls.stop.load(), PIXLINK_WRONG_THREAD);
  EXPECT_EQ(calls.uninit.load(), PIXLINK_WRONG_THREAD);
  EXPECT_EQ(CameraStop(), PIXLINK_OK);  // was still playing
  EXPECT_EQ(CameraUnInit(), PIXLINK_OK);
}

// A camera that delivers one frame in a thousand seconds: starting it waits
// for the frame counter by sleeping and gives up after the bound.
TEST_F(ThreadRulesStreamTest, SlowCameraInitSleepsAndEndsWithinTheBound) {
  sim_ = std::make_shared<SimulatedCamera>(SimOptions{0.001, 0.0});
  SetDriverLinkFactory([sim = sim_] { return std::make_unique<SimLink>(sim); });
  const auto wall = Clock::now();
  const auto cpu = ThreadCpuTime();
  ASSERT_EQ(CameraInit(&OnPicture, 0, 0, nullptr), PIXLINK_OK);
  const auto waited = Clock::now() - wall;
  EXPECT_GE(waited, kFrameCounterWait - 100ms);
  EXPECT_LT(waited, kFrameCounterWait + 5s);
  EXPECT_LT(ThreadCpuTime() - cpu, 500ms) << "the wait kept a processor busy";
}

// Reads on the host's thread end at the bound; a stop ends the grab thread's
// read at once; nothing spins meanwhile.
TEST_F(ThreadRulesStreamTest, SlowCameraReadsAreBoundedAndAStopDoesNotWaitForAFrame) {
  SetFrameWaitLimits(1000ms, 300ms);
  sim_ = std::make_shared<SimulatedCamera>(SimOptions{0.001, 0.0});
  SetDriverLinkFactory([sim = sim_] { return std::make_unique<SimLink>(sim); });
  ASSERT_EQ(CameraInit(&OnPicture, 0, 0, nullptr), PIXLINK_OK);
  const auto cpu = ThreadCpuTime();

  ASSERT_EQ(CameraPlay(), PIXLINK_OK);  // its own read takes the first frame, due at once
  std::this_thread::sleep_for(200ms);   // the grab thread now waits for a frame due in 1000 s
  auto start = Clock::now();
  EXPECT_EQ(CameraStop(), PIXLINK_OK);
  EXPECT_LT(Clock::now() - start, 500ms);

  // Stopped, then started again: the first read gives up after the bound and the stream plays on.
  start = Clock::now();
  EXPECT_EQ(CameraPlay(), PIXLINK_OK);
  EXPECT_GE(Clock::now() - start, 900ms);
  EXPECT_LT(Clock::now() - start, 4s);

  // A capture waits for a fresh frame at most as long, then fails and the stream plays again.
  const auto base = (Dir() / "slow").string();
  start = Clock::now();
  const std::int32_t captured = CameraCaptureFile(base.c_str(), PIXLINK_FORMAT_BMP, 90, 0);
  EXPECT_TRUE(captured == 0 || captured == -1) << captured;
  EXPECT_LT(Clock::now() - start, 6s);
  EXPECT_FALSE(std::filesystem::exists(base + ".bmp"));
  EXPECT_EQ(CameraPause(), PIXLINK_OK);  // playing again after the capture
  EXPECT_EQ(CameraStop(), PIXLINK_OK);
  EXPECT_LT(ThreadCpuTime() - cpu, 500ms) << "a wait kept a processor busy";
}

}  // namespace
}  // namespace pixlink
