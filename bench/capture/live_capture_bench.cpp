// The capture window's work per frame at 1920 x 1080 with strong noise
// elimination and 50 measurements — hand-over from the streaming thread
// (one copy, turned bottom-up), measurements, 9 x 9 smoothing, snapshot copy,
// pointer cross — beside what it cannot do without: one cv::GaussianBlur
// 9 x 9 and one frame copy. Then live sources end to end for a few seconds
// each (the GStreamer test source at 1920 x 1080, 60 frames a second, and
// the simulated microscope camera at 2048 x 1536): frames delivered, frames
// processed, frames dropped, and the time from arrival to processed.
// Ratios and rates are printed at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/capture/bench_measurements.h"
#include "bench/times_reporter.h"
#include "capture/frame_mailbox.h"
#include "capture/gst_camera.h"
#include "capture/live_frame.h"
#include "capture/measurement_overlay.h"
#include "capture/pixlink_camera.h"

namespace {

constexpr int kW = 1920, kH = 1080;

std::vector<std::uint8_t> CameraRows() {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(kW) * 3 * kH);
  std::mt19937 rng(3);
  for (auto& b : rows) b = static_cast<std::uint8_t>(rng());
  return rows;
}

void Fill(MeasurementSession& m) { FillWithMeasurements(m, kW, kH); }

// The window's frame: measurements kept between frames (as while they do
// not change), or drawn on every frame (as while the pointer enters one).
void WindowFrame(benchmark::State& state, bool kept) {
  const std::vector<std::uint8_t> rows = CameraRows();
  FrameMailbox mailbox;
  MeasurementSession session;
  Fill(session);
  session.mousePos = {kW / 2, kH / 2};
  Picture snapshot;
  MeasurementOverlay overlay;
  for (auto _ : state) {
    mailbox.Post(FrameView{rows.data(), kW, kH, kW * 3, true});
    Picture* frame = mailbox.Take();
    if (!kept) overlay.Invalidate();
    ProcessLiveFrame(*frame, session, NoiseMode::kStrong, snapshot, {}, &overlay);
    benchmark::DoNotOptimize(snapshot.Data());
  }
}
void BM_WindowFrame(benchmark::State& state) { WindowFrame(state, true); }
void BM_WindowFrameDrawing(benchmark::State& state) { WindowFrame(state, false); }
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameDrawing)->Unit(benchmark::kMillisecond);

void BM_BlurAndCopy(benchmark::State& state) {
  const std::vector<std::uint8_t> rows = CameraRows();
  const cv::Mat source(kH, kW, CV_8UC3, const_cast<std::uint8_t*>(rows.data()));
  cv::Mat frame(kH, kW, CV_8UC3), blurred;
  for (auto _ : state) {
    std::memcpy(frame.data, rows.data(), rows.size());
    cv::GaussianBlur(frame, blurred, cv::Size(9, 9), 1.0, 1.0);
    benchmark::DoNotOptimize(blurred.data);
  }
}
BENCHMARK(BM_BlurAndCopy)->Unit(benchmark::kMillisecond);

// A live source for `seconds`, its frames through the mailbox to a thread
// that does the window's work on each: what arrives, what is processed, what
// is dropped, and the time from arrival to processed.
void RunLive(const char* name, Camera& camera, double seconds) {
  using Clock = std::chrono::steady_clock;
  std::mutex lock;
  std::condition_variable wake;
  bool pending = false;
  std::atomic<Clock::rep> arrivedAt{0};
  FrameMailbox mailbox([&] {
    std::lock_guard g(lock);
    pending = true;
    wake.notify_one();
  });
  std::atomic<bool> done{false};
  int processed = 0;
  double latencySum = 0, latencyMax = 0;
  MeasurementSession session;
  Fill(session);
  std::thread window([&] {
    Picture snapshot;
    MeasurementOverlay overlay;
    while (!done) {
      {
        std::unique_lock g(lock);
        wake.wait_for(g, std::chrono::milliseconds(50), [&] { return pending; });
        pending = false;
      }
      if (Picture* frame = mailbox.Take()) {
        ProcessLiveFrame(*frame, session, NoiseMode::kStrong, snapshot, {}, &overlay);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count() -
                          std::chrono::duration<double, std::milli>(Clock::duration(arrivedAt.load())).count();
        latencySum += ms;
        latencyMax = std::max(latencyMax, ms);
        ++processed;
      }
    }
  });
  std::string error;
  Camera::Callbacks callbacks;
  callbacks.frame = [&](const FrameView& f) {
    arrivedAt = Clock::now().time_since_epoch().count();
    mailbox.Post(f);
  };
  if (!camera.Start(std::move(callbacks), &error)) {
    std::printf("  %s: cannot start: %s\n", name, error.c_str());
    done = true;
    window.join();
    return;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  camera.Stop();
  done = true;
  window.join();
  const VideoMode mode = camera.Mode();
  std::printf(
      "  %-34s %dx%d: %6.1f delivered/s, %6.1f processed/s, %llu dropped, arrival to processed %.1f ms mean, %.1f ms "
      "max\n",
      name, mode.width, mode.height, mailbox.Posted() / seconds, processed / seconds,
      static_cast<unsigned long long>(mailbox.Dropped()), processed ? latencySum / processed : 0.0, latencyMax);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ours = reporter.times["BM_WindowFrame"], reference = reporter.times["BM_BlurAndCopy"];
  if (ours > 0 && reference > 0)
    std::printf(
        "\nPer frame at 1920 x 1080, strong noise, 50 measurements: %.2f ms / %.2f ms (blur 9 x 9 + one copy) = "
        "%.2fx (target <= 1.3)\n",
        ours, reference, ours / reference);

  std::printf("\nLive sources, 5 s each:\n");
  TestSourceSettings settings;
  settings.mode = VideoMode{1920, 1080, 60, ""};
  GstTestSourceBackend test(settings);
  std::string error;
  const auto testDevices = test.Enumerate();
  if (auto camera = testDevices.empty() ? nullptr : test.Open(testDevices[0], &error))
    RunLive("GStreamer test source", *camera, 5);
  setenv("PIXLINK_SIM_FPS", "30", 0);
  PixlinkBackend simulated(PixlinkListing::kSimulated);
  if (auto camera = simulated.Open(simulated.Enumerate()[0], &error))
    RunLive("simulated microscope camera", *camera, 5);
  else
    std::printf("  simulated camera: %s\n", error.c_str());
  return 0;
}
// The parts of the window's frame on their own: hand-over, measurements, smoothing.
namespace {
void BM_HandOver(benchmark::State& state) {
  const std::vector<std::uint8_t> rows = CameraRows();
  FrameMailbox mailbox;
  for (auto _ : state) {
    mailbox.Post(FrameView{rows.data(), kW, kH, kW * 3, true});
    benchmark::DoNotOptimize(mailbox.Take());
  }
}
BENCHMARK(BM_HandOver)->Unit(benchmark::kMillisecond);
void BM_Measurements(benchmark::State& state) {
  MeasurementSession session;
  Fill(session);
  Picture frame(kW, kH, true);
  for (auto _ : state) session.DrawAll(frame);
}
BENCHMARK(BM_Measurements)->Unit(benchmark::kMillisecond);
void BM_BlurIntoSnapshot(benchmark::State& state) {
  Picture frame(kW, kH, true), out(kW, kH, true);
  for (auto _ : state) cv::GaussianBlur(frame.Mat(), out.Mat(), cv::Size(9, 9), 1.0, 1.0);
}
BENCHMARK(BM_BlurIntoSnapshot)->Unit(benchmark::kMillisecond);
}  // namespace
