// The whole raw pipeline of one frame beside the OpenCV composite a user would
// write instead, and the grab-to-display throughput on the simulated camera.
// Times are thread CPU time (the machine is shared), reported as manual time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "camlib/camera_device.h"
#include "camlib/include/pixlink.h"
#include "camlib/link_select.h"
#include "camlib/sim_camera.h"

namespace {

using namespace pixlink;

// Thread CPU time: the machine is shared, so wall time would count other people's work.
struct CpuClock {
  using duration = std::chrono::nanoseconds;
  static duration now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds are summed into one nanosecond count, e.g. tv_sec 2 and tv_nsec 500
    // give 2000000500 ns.
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  }
};

// Seconds per iteration by run name: the median of the repetitions, else the single run.
struct Figures : benchmark::ConsoleReporter {
  std::map<std::string, double> median, single;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // The adjusted real time is in the run's time unit (milliseconds here); dividing by the
      // unit's multiplier gives seconds, e.g. 12.5 ms gives 0.0125 s.
      const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") median[r.run_name.str()] = seconds;
      // The map overwrites, so single keeps the last iteration run seen under a name.
      if (r.run_type == Run::RT_Iteration) single[r.run_name.str()] = seconds;
    }
    // The runs are still printed to the console after being recorded.
    ConsoleReporter::ReportRuns(runs);
  }
  // Prefers the median over a single run; returns nullopt for a name that never ran, for instance
  // one filtered out.
  std::optional<double> Seconds(const std::string& name) const {
    if (auto m = median.find(name); m != median.end()) return m->second;
    if (auto o = single.find(name); o != single.end()) return o->second;
    return std::nullopt;
  }
};

std::vector<std::uint8_t> RandomFrame(std::size_t bytes) {
  std::vector<std::uint8_t> v(bytes);
  // A fixed seed gives every run and every benchmark the same bytes; the cast keeps the low 8 bits
  // of each 32-bit draw.
  std::mt19937 random(1);
  for (auto& b : v) b = static_cast<std::uint8_t>(random());
  return v;
}

std::unique_ptr<CameraDevice> MakeDevice(int mode, bool wide) {
  // Static, so every device made here shares one settings path in the temp folder.
  static const std::filesystem::path settings = std::filesystem::temp_directory_path() / "pixlink_bench.ini";
  auto d = std::make_unique<CameraDevice>(std::make_unique<SimLink>(std::make_shared<SimulatedCamera>()), settings);
  d->mode = static_cast<std::uint8_t>(mode);
  // The ratios printed by main label argument 1 as 16-bit and 0 as 8-bit.
  d->sampleWidth = wide ? 1 : 0;
  d->whiteBalance = 0;
  d->colourCorrection = 1;
  return d;
}

void BM_Process(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const bool wide = state.range(1) != 0;
  auto d = MakeDevice(mode, wide);
  const ModeGeometry& m = Mode(mode);
  const auto source = RandomFrame(8192512);
  // raw is a separate copy of source; picture holds three bytes per output pixel.
  std::vector<std::uint8_t> raw = source, picture(m.outWidth * m.outHeight * 3);
  for (auto _ : state) {
    const auto t0 = CpuClock::now();
    d->Process(raw.data(), picture.data(), nullptr);
    // Only the Process call is timed, in thread CPU time; the manual time is what gets reported.
    state.SetIterationTime(std::chrono::duration<double>(CpuClock::now() - t0).count());
    benchmark::DoNotOptimize(picture.data());
  }
  // Counts one unit per output pixel, not the three bytes written for it.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(m.outWidth * m.outHeight));
  // Sanity: the black ring around a picture of random colours.
  if (picture[0] != 0 || picture[picture.size() - 1] != 0) state.SkipWithError("unexpected output");
}
// Mode 1 runs at both widths and mode 0 only at argument 0.
BENCHMARK(BM_Process)->Args({1, 0})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMillisecond)->UseManualTime();

// The composite: tone LUT, Bayer conversion, per-channel gain LUT, 3 × 3 colour matrix.
void BM_OpenCvComposite(benchmark::State& state) {
  const bool folded = state.range(0) != 0;
  // One thread keeps all of OpenCV's work on the calling thread, the only thread CpuClock
  // measures.
  cv::setNumThreads(1);
  const auto source = RandomFrame(2048 * 1536);
  // Wraps source as 1536 rows by 2048 columns without copying; the const_cast only satisfies the
  // Mat constructor.
  const cv::Mat raw(1536, 2048, CV_8UC1, const_cast<std::uint8_t*>(source.data()));
  const ToneTable tone = BuildToneTable(100, 20);
  const cv::Mat toneLut(1, 256, CV_8UC1, const_cast<std::uint8_t*>(tone.data()));
  cv::Mat gainLut(1, 256, CV_8UC3);
  const GainTable r = BuildGainTable(74), g = BuildGainTable(64), b = BuildGainTable(96);
  // Entries are stored in B, G, R order to match cvtColor's BGR output, so LUT applies each
  // channel's own gain table.
  for (int i = 0; i < 256; ++i) gainLut.at<cv::Vec3b>(i) = cv::Vec3b(b[i], g[i], r[i]);
  // Output B, G, R rows from input B, G, R columns; 128 × 128 = unity.
  const Matrix4 f = ColourMatrix(128);
  cv::Matx33f matrix;
  for (int out = 0; out < 3; ++out)
    for (int in = 0; in < 3; ++in) matrix(2 - out, 2 - in) = static_cast<float>(f[in][out]) / 16384.0f;
  if (folded) {
    const float gains[3] = {96 / 64.0f, 64 / 64.0f, 74 / 64.0f};  // B, G, R
    for (int o = 0; o < 3; ++o)
      for (int i = 0; i < 3; ++i) matrix(o, i) *= gains[i];
  }
  // Declared outside the loop, so after the first iteration OpenCV reuses their buffers.
  cv::Mat toned, bgr, gained, out;
  for (auto _ : state) {
    const auto t0 = CpuClock::now();
    cv::LUT(raw, toneLut, toned);
    // Turns the one-channel Bayer frame into a three-channel BGR frame of the same size.
    cv::cvtColor(toned, bgr, cv::COLOR_BayerGB2BGR);
    if (!folded) {
      cv::LUT(bgr, gainLut, gained);
      cv::transform(gained, out, matrix);
    } else {
      cv::transform(bgr, out, matrix);
    }
    state.SetIterationTime(std::chrono::duration<double>(CpuClock::now() - t0).count());
    benchmark::DoNotOptimize(out.data);
  }
  // Counts input pixels, the same 2048 × 1536 for each iteration.
  state.SetBytesProcessed(state.iterations() * 2048 * 1536);
  if (out.rows != 1536 || out.cols != 2048) state.SkipWithError("unexpected output");
}
BENCHMARK(BM_OpenCvComposite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

std::atomic<int> g_posts{0};
// Atomic, because it is bumped by the notify callback and read by Throughput after the sleep.
void CountPost(void*, std::uint32_t, std::uintptr_t, std::intptr_t) { ++g_posts; }

// Frames delivered by the simulated camera and frames processed and drawn, with auto exposure on.
void Throughput(int mode, double fps) {
  // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
  char pattern[] = "/tmp/pixlink_bench_XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  // Anything written under the config home lands in the fresh folder that is removed at the end.
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  auto sim = std::make_shared<SimulatedCamera>(SimOptions{fps, 0.0});
  // Every link the driver opens goes to the same simulated camera, so FramesStarted counts what
  // the driver was offered; the factory is reset to empty afterwards.
  SetDriverLinkFactory([sim] { return std::make_unique<SimLink>(sim); });
  PixlinkNotifyTarget target{&CountPost, nullptr};
  // Any result other than 1 skips this case without printing anything.
  if (CameraInit(nullptr, mode, 0, &target) != 1) return;
  CameraSetAeState(1);
  // Zeroed after initialisation, so only posts made after playing starts are counted.
  g_posts = 0;
  CameraPlay();
  CameraSetAeState(1);
  const auto frames0 = sim->FramesStarted();
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  // The elapsed time is measured rather than assumed to be 3 s.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const auto delivered = sim->FramesStarted() - frames0;
  const int processed = g_posts.load();
  CameraStop();
  CameraUnInit();
  SetDriverLinkFactory({});
  std::filesystem::remove_all(dir);
  // For example, 90 delivered and 60 processed over 3 s print 30.0 and 20.0 frames/s (67 %). A
  // delivered count of 0 divides by 1, and the temporary string's c_str stays valid for the whole
  // printf call.
  std::printf("throughput mode %d, camera %s: delivered %.1f frames/s, processed and drawn %.1f frames/s (%.0f %%)\n",
              mode, fps > 0 ? (std::to_string(static_cast<int>(fps)) + " fps").c_str() : "unpaced",
              static_cast<double>(delivered) / seconds, processed / seconds,
              100.0 * processed / static_cast<double>(delivered ? delivered : 1));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Figures figures;
  // Figures records each run's times while still printing the usual console table.
  benchmark::RunSpecifiedBenchmarks(&figures);
  benchmark::Shutdown();
  // Reported times are thread CPU time; with --benchmark_repetitions the ratios are of medians.
  const auto ratio = [&](const char* a, const char* b, const char* what) {
    const auto x = figures.Seconds(a), y = figures.Seconds(b);
    // Prints only when both runs were found; names end in /manual_time because the benchmarks use
    // manual time.
    if (x && y) std::printf("ratio %s = %.2f (%.3f ms vs %.3f ms CPU per frame)\n", what, *x / *y, *x * 1e3, *y * 1e3);
  };
  // Mode 1 at both widths is compared against both composites; mode 0 has no ratio.
  ratio("BM_Process/1/0/manual_time", "BM_OpenCvComposite/0/manual_time", "mode 1 8-bit / OpenCV composite");
  ratio("BM_Process/1/0/manual_time", "BM_OpenCvComposite/1/manual_time", "mode 1 8-bit / OpenCV folded");
  ratio("BM_Process/1/1/manual_time", "BM_OpenCvComposite/0/manual_time", "mode 1 16-bit / OpenCV composite");
  ratio("BM_Process/1/1/manual_time", "BM_OpenCvComposite/1/manual_time", "mode 1 16-bit / OpenCV folded");
  // Throughput runs unless the variable is exactly "0": mode 1 paced at 30 fps, then mode 1 and
  // mode 0 unpaced.
  if (const char* t = std::getenv("PIXLINK_BENCH_THROUGHPUT"); t == nullptr || std::string(t) != "0") {
    Throughput(1, 30.0);
    Throughput(1, 0.0);
    Throughput(0, 0.0);
  }
  return 0;
}
