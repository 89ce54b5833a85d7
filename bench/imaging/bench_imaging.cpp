// Imaging commands on a 4000 × 3000 picture, single thread, each beside the
// OpenCV call a user would otherwise pick; ratios are printed at the end.
// Our single-thread rows run once per CPU target the machine has
// (ours/avx2/median, ...); the baseline ones compare with OpenCV held to its
// own baseline (cv::setUseOptimized(false): no AVX dispatch, no IPP), in the
// opencv-plain/* rows. The threads-* rows run at the target OCULARIS_CPU
// holds (default: the best). On a machine with AVX-512, the avx2 table of a
// plain run compares with OpenCV's AVX-512 code; to see both sides as on an
// AVX2-only PC, hold OpenCV too:
//   OPENCV_CPU_DISABLE=AVX512F,AVX512-SKX OCULARIS_CPU=avx2 bench_imaging
// Times are CPU times of the process (the build machine is shared; wall time
// there measures the neighbours). Our side is the whole command as
// ocularis-cli adjust runs it (working form, undo step, operation, back to
// 24 bits), without file I/O; OpenCV writes into a destination it reuses.
//
// The threads-* rows run the same commands on 1, 2 and all cores, and the
// opencv-all rows the OpenCV calls with OpenCV's default threading; these
// are wall times (a worker's CPU time is not the benchmark thread's), so
// run them on a quiet machine. threads-*/memcpy copies the picture in bands
// on as many threads: the memory-bandwidth ceiling of any scaling. Only
// these rows and their table, repetitions spread over the run:
//   bench_imaging --benchmark_filter='^(threads|opencv-all)' --benchmark_min_time=0.5
//     --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// (a single iteration of a large command mostly measures first-touch page
// faults of its new picture: let each row run several).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>

#include "bench/imaging/bench_picture.h"
#include "imaging/cpu_target.h"
#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "imaging/histogram.h"
#include "imaging/image_command.h"
#include "imaging/image_threads.h"
#include "imaging/tone_operations.h"

namespace {

using bench_imaging::kH;
using bench_imaging::kW;
using bench_imaging::OpenCv;
using bench_imaging::Picture;
using bench_imaging::TimesReporter;

using MakeOp = std::function<std::unique_ptr<PixelProcess>()>;
using Command = std::function<void(RasterImage&, UndoHistory&)>;

// One command per iteration on a fresh copy of the picture with an empty
// history. The pictures freed between iterations wait for reuse as they do
// in a running program (an undo history at its level frees one per
// command); with fresh = true they go back to the system first, as in a
// one-off ocularis-cli run.
void Ours(benchmark::State& state, Command command, bool fresh) {
  RasterImage image;
  UndoHistory history;
  for (auto _ : state) {
    state.PauseTiming();
    history.Clear();
    image.Release();
    if (fresh) TrimPixelMemory();
    image = Picture();
    state.ResumeTiming();
    command(image, history);
    benchmark::DoNotOptimize(image.Pixels());
  }
}

Command Adjust(MakeOp make) {
  return [make](RasterImage& image, UndoHistory& history) { ExecuteImageCommand(image, history, make(), nullptr); };
}

Command Resize(int w, int h, int quality) {
  return
      [=](RasterImage& image, UndoHistory& history) { ExecuteResizeCommand(image, history, w, h, quality, nullptr); };
}

// A benchmark body run with the kernels held to one CPU target.
template <typename Body>
void AtTarget(benchmark::State& state, const std::string& target, Body body) {
  const std::string held = CurrentCpuTarget();
  if (std::string error; !SelectCpuTarget(target, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  body(state);
  SelectCpuTarget(held, nullptr);
}

// OpenCV without its dispatched code: what it runs on a CPU without AVX.
void OpenCvPlain(benchmark::State& state, std::function<void(const cv::Mat&, cv::Mat&)> call) {
  cv::setUseOptimized(false);
  OpenCv(state, std::move(call));
  cv::setUseOptimized(true);
}

double SigmaForRadius(int r) {
  const int R = std::max(r + 1, 2);
  return std::sqrt(-static_cast<double>(R * R) / (2 * std::log(1.0 / 255)));
}

cv::Mat Kernel(int k, std::vector<float> w, float div) {
  cv::Mat m(k, k, CV_32F);
  for (int i = 0; i < k * k; ++i) m.at<float>(i / k, i % k) = w[i] / div;
  return m;
}

struct Pair {
  std::string name;
  MakeOp ours;
  std::function<void(const cv::Mat&, cv::Mat&)> cv;
};

// Wall-time rows, in milliseconds, with the fastest repetition as a figure
// of its own: on a shared machine others only ever add time, so with
// repetitions interleaved over the whole run the fastest is the command's.
benchmark::internal::Benchmark* WallTime(benchmark::internal::Benchmark* b) {
  return b->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
  });
}

// The thread counts of the threads-* rows; 0 = all cores (the default).
constexpr int kThreadRows[] = {1, 2, 0};

std::string ThreadsName(int threads) { return threads == 0 ? "all" : std::to_string(threads); }

// Runs a benchmark body with the image threads (and OpenCV's) at n, then
// back to one thread for the rows that compare single-threaded.
template <typename Body>
void WithThreads(benchmark::State& state, int n, Body body) {
  SetImageThreads(n);
  state.counters["threads"] = ImageThreads();
  body(state);
  SetImageThreads(1);
}

// The picture copied in bands: what every operation at least moves.
void BandCopy(benchmark::State& state) {
  const RasterImage& src = Picture();
  RasterImage dst;
  dst.CreateSameShape(src);
  for (auto _ : state) {
    ForEachBand(kH, ImageBands(kH), [&](int, int y0, int y1) {
      // Rows lie bottom-up: the band's last row is its first in memory.
      std::memcpy(dst.Row(y1 - 1), src.Row(y1 - 1), static_cast<std::size_t>(src.Stride()) * (y1 - y0));
    });
    benchmark::DoNotOptimize(dst.Pixels());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * src.ByteSize());
}

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

// Memory of 20 undo steps on a 12-megapixel picture, in copies of the
// 24-bit picture (the form a step keeps); no freed block waits for reuse at
// the start, so every step's picture is counted.
void UndoMemory(benchmark::State& state) {
  for (auto _ : state) {
    TrimPixelMemory();
    RasterImage image = Picture();
    const double copy = static_cast<double>(image.ByteSize());
    UndoHistory history;
    const long before = ResidentBytes();
    for (int i = 0; i < 20; ++i) ExecuteImageCommand(image, history, MakeInvert(), nullptr);
    const long afterSteps = ResidentBytes();
    for (int i = 0; i < 20; ++i) history.Undo(image);
    const long afterUndo = ResidentBytes();
    state.counters["copies_after_20_steps"] = (afterSteps - before) / copy;
    state.counters["copies_after_20_undos"] = (afterUndo - before) / copy;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::string held = ApplyCpuTargetFromEnvironment(); !held.empty())
    std::fprintf(stderr, "%s\n", held.c_str());
  std::printf("CPU target: %s (OCULARIS_CPU holds it to one of:", CurrentCpuTarget().c_str());
  for (const std::string& t : CpuTargets()) std::printf(" %s", t.c_str());
  std::printf(")\n");
  cv::setNumThreads(1);
  const auto replicate = cv::BORDER_REPLICATE;
  std::vector<Pair> pairs = {
      {"brightness", [] { return MakeBrightness(150, kChannelAll); },
       [](const cv::Mat& s, cv::Mat& d) {
         static cv::Mat lut = [] {
           cv::Mat t(1, 256, CV_8U);
           for (int i = 0; i < 256; ++i) t.at<std::uint8_t>(i) = cv::saturate_cast<std::uint8_t>(150 * i / 100);
           return t;
         }();
         cv::LUT(s, lut, d);
       }},
      {"levels", [] { return MakeLevels(20, 230, kChannelAll); }, nullptr},
      // Automatic levels in OpenCV: each channel's histogram, its clipped
      // ends, a three-channel table.
      {"auto-levels", [] { return MakeAutoLevels(); },
       [](const cv::Mat& s, cv::Mat& d) {
         const int size = 256;
         const float range[] = {0, 256};
         const float* ranges[] = {range};
         cv::Mat lut(1, 256, CV_8UC3);
         const double clip = 0.006 * static_cast<double>(s.total());
         for (int c = 0; c < 3; ++c) {
           cv::Mat hist;
           cv::calcHist(&s, 1, &c, cv::Mat(), hist, 1, &size, ranges);
           int low = 0, high = 255;
           for (double sum = 0; low < 255 && (sum += hist.at<float>(low)) < clip;) ++low;
           for (double sum = 0; high > low && (sum += hist.at<float>(high)) < clip;) --high;
           for (int v = 0; v < 256; ++v)
             lut.at<cv::Vec3b>(v)[c] = cv::saturate_cast<std::uint8_t>(255.0 * (v - low) / std::max(high - low, 1));
         }
         cv::LUT(s, lut, d);
       }},
      // Automatic contrast: each channel's range stretched by a table (the
      // pixels as rows of three reduced to their least and greatest take
      // longer still).
      {"auto-contrast", [] { return MakeAutoContrast(); },
       [](const cv::Mat& s, cv::Mat& d) {
         cv::Mat channels[3];
         cv::split(s, channels);
         cv::Mat lut(1, 256, CV_8UC3);
         for (int c = 0; c < 3; ++c) {
           double low, high;
           cv::minMaxLoc(channels[c], &low, &high);
           for (int v = 0; v < 256; ++v)
             lut.at<cv::Vec3b>(v)[c] = cv::saturate_cast<std::uint8_t>(255.0 * (v - low) / std::max(high - low, 1.0));
         }
         cv::LUT(s, lut, d);
       }},
      {"colour-balance", [] { return MakeColourBalance(ToneRange::kMidtones, 30, -20, 10, false); }, nullptr},
      {"hue-saturation", [] { return MakeHueSaturation(120, 80); },
       [](const cv::Mat& s, cv::Mat& d) {
         cv::Mat hls;
         cv::cvtColor(s, hls, cv::COLOR_BGR2HLS);
         cv::cvtColor(hls, d, cv::COLOR_HLS2BGR);
       }},
      {"colour-balance-preserve", [] { return MakeColourBalance(ToneRange::kMidtones, 30, -20, 10, true); }, nullptr},
      {"auto-colour", [] { return MakeAutoColour(); }, nullptr},
      {"low-pass", [] { return MakeLowPass(); },
       [=](const cv::Mat& s, cv::Mat& d) {
         static const cv::Mat k = Kernel(3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16);
         cv::filter2D(s, d, -1, k, {-1, -1}, 0, replicate);
       }},
      {"anti-alias", [] { return MakeAntiAlias(); },
       [=](const cv::Mat& s, cv::Mat& d) {
         static const cv::Mat k =
             Kernel(5, {0, 1, 2, 1, 0, 1, 3, 4, 3, 1, 2, 4, 8, 4, 2, 1, 3, 4, 3, 1, 0, 1, 2, 1, 0}, 52);
         cv::filter2D(s, d, -1, k, {-1, -1}, 0, replicate);
       }},
      {"sharpen", [] { return MakeSharpen(8); },
       [=](const cv::Mat& s, cv::Mat& d) {
         static const cv::Mat k = Kernel(3, {-1, -1, -1, -1, 16, -1, -1, -1, -1}, 8);
         cv::filter2D(s, d, -1, k, {-1, -1}, 0, replicate);
       }},
      {"mean-2", [] { return MakeMean(2); },
       [=](const cv::Mat& s, cv::Mat& d) {
         cv::blur(s, d, {2, 2}, {-1, -1}, replicate);
       }},
      {"mean-5", [] { return MakeMean(5); },
       [=](const cv::Mat& s, cv::Mat& d) {
         cv::blur(s, d, {5, 5}, {-1, -1}, replicate);
       }},
      {"mean-32", [] { return MakeMean(32); },
       [=](const cv::Mat& s, cv::Mat& d) {
         cv::blur(s, d, {32, 32}, {-1, -1}, replicate);
       }},
      {"gauss-2", [] { return MakeRecursiveGaussian(2, 2); },
       [=](const cv::Mat& s, cv::Mat& d) {
         cv::GaussianBlur(s, d, {0, 0}, SigmaForRadius(2), 0, replicate);
       }},
      {"gauss-5", [] { return MakeRecursiveGaussian(5, 5); },
       [=](const cv::Mat& s, cv::Mat& d) {
         cv::GaussianBlur(s, d, {0, 0}, SigmaForRadius(5), 0, replicate);
       }},
      {"gauss-32", [] { return MakeRecursiveGaussian(32, 32); },
       [=](const cv::Mat& s, cv::Mat& d) {
         cv::GaussianBlur(s, d, {0, 0}, SigmaForRadius(32), 0, replicate);
       }},
      {"median", [] { return MakeGreyMedian(); }, [](const cv::Mat& s, cv::Mat& d) { cv::medianBlur(s, d, 3); }},
      {"rotate-45", [] { return MakeRotateAngle(45); },
       [](const cv::Mat& s, cv::Mat& d) {
         const cv::Mat m = cv::getRotationMatrix2D({kW * 0.5f, kH * 0.5f}, -45, 1);
         cv::warpAffine(s, d, m, {4950, 4950}, cv::INTER_LINEAR);
       }},
      {"rotate90", [] { return MakeRotate90(); },
       [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_90_CLOCKWISE); }},
      {"rotate270", [] { return MakeRotate270(); },
       [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_90_COUNTERCLOCKWISE); }},
      {"flip", [] { return MakeFlip(); }, [](const cv::Mat& s, cv::Mat& d) { cv::flip(s, d, 0); }},
      {"mirror", [] { return MakeMirror(); }, [](const cv::Mat& s, cv::Mat& d) { cv::flip(s, d, 1); }},
  };
  // Table operations share the LUT baseline; HLS/HSV ones the colour round trip.
  std::map<std::string, std::string> baselineOf;
  const std::vector<std::string> targets = CpuTargets();
  for (Pair& p : pairs) {
    const std::string base =
        p.cv ? p.name
             : (p.name.find("preserve") != std::string::npos || p.name == "auto-colour" ? "hue-saturation"
                                                                                        : "brightness");
    baselineOf[p.name] = base;
    for (const std::string& target : targets)
      benchmark::RegisterBenchmark(("ours/" + target + "/" + p.name).c_str(), [=](benchmark::State& st) {
        AtTarget(st, target, [&](benchmark::State& s) { Ours(s, Adjust(p.ours), false); });
      })->Unit(benchmark::kMillisecond);
    if (p.cv) {
      benchmark::RegisterBenchmark(("opencv/" + p.name).c_str(), OpenCv, p.cv)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("opencv-plain/" + p.name).c_str(), OpenCvPlain, p.cv)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (int q : {0, 1}) {
    const std::string name = q == 0 ? "resize-nearest" : "resize-bilinear";
    for (const std::string& target : targets)
      benchmark::RegisterBenchmark(("ours/" + target + "/" + name).c_str(), [=](benchmark::State& st) {
        AtTarget(st, target, [&](benchmark::State& s) { Ours(s, Resize(3000, 2000, q), false); });
      })->Unit(benchmark::kMillisecond);
    const auto call = [q](const cv::Mat& s, cv::Mat& d) {
      cv::resize(s, d, {3000, 2000}, 0, 0, q == 0 ? cv::INTER_NEAREST : cv::INTER_LINEAR);
    };
    benchmark::RegisterBenchmark(("opencv/" + name).c_str(), OpenCv, call)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("opencv-plain/" + name).c_str(), OpenCvPlain, call)->Unit(benchmark::kMillisecond);
    baselineOf[name] = name;
  }
  // The cost of memory fresh from the system, for two commands.
  benchmark::RegisterBenchmark("ours-fresh-memory/flip", Ours, Adjust(MakeFlip), true)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ours-fresh-memory/low-pass", Ours, Adjust(MakeLowPass), true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("undo-memory-20-steps", UndoMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

  // The same commands on several threads, wall time; OpenCV with its default threading.
  struct Threaded {
    std::string name;
    std::function<void(benchmark::State&)> ours, cv;
  };
  std::vector<Threaded> threaded;
  for (const Pair& p : pairs) {
    const auto base =
        std::find_if(pairs.begin(), pairs.end(), [&](const Pair& q) { return q.name == baselineOf[p.name]; });
    threaded.push_back({p.name, [make = p.ours](benchmark::State& st) { Ours(st, Adjust(make), false); },
                        [call = base->cv](benchmark::State& st) { OpenCv(st, call); }});
  }
  for (int q : {0, 1})
    threaded.push_back({q == 0 ? "resize-nearest" : "resize-bilinear",
                        [q](benchmark::State& st) { Ours(st, Resize(3000, 2000, q), false); },
                        [q](benchmark::State& st) {
                          OpenCv(st, [q](const cv::Mat& s, cv::Mat& d) {
                            cv::resize(s, d, {3000, 2000}, 0, 0, q == 0 ? cv::INTER_NEAREST : cv::INTER_LINEAR);
                          });
                        }});
  // Counting: the grey, red, green and blue histograms as calcHist would give them.
  threaded.push_back({"histogram",
                      [](benchmark::State& st) {
                        for (auto _ : st)
                          benchmark::DoNotOptimize(HistogramRecord::Count(bench_imaging::Picture()).pixelCount);
                      },
                      [](benchmark::State& st) {
                        OpenCv(st, [](const cv::Mat& s, cv::Mat& d) {
                          cv::Mat grey, hist;
                          cv::cvtColor(s, grey, cv::COLOR_BGR2GRAY);
                          const int size = 256;
                          const float range[] = {0, 256};
                          const float* ranges[] = {range};
                          for (int c = 0; c < 4; ++c) {
                            const int channel = c == 3 ? 0 : c;
                            cv::calcHist(c == 3 ? &grey : &s, 1, &channel, cv::Mat(), hist, 1, &size, ranges);
                          }
                          d = hist;
                        });
                      }});
  threaded.push_back({"colours",
                      [](benchmark::State& st) {
                        for (auto _ : st) benchmark::DoNotOptimize(CountColours(bench_imaging::Picture()));
                      },
                      nullptr});
  for (const Threaded& t : threaded) {
    for (const int n : kThreadRows)
      WallTime(benchmark::RegisterBenchmark(("threads-" + ThreadsName(n) + "/" + t.name).c_str(),
                                            [n, body = t.ours](benchmark::State& st) { WithThreads(st, n, body); }));
    if (t.cv)
      WallTime(benchmark::RegisterBenchmark(("opencv-all/" + t.name).c_str(),
                                            [body = t.cv](benchmark::State& st) { WithThreads(st, 0, body); }));
  }
  for (const int n : kThreadRows)
    WallTime(benchmark::RegisterBenchmark(("threads-" + ThreadsName(n) + "/memcpy").c_str(),
                                          [n](benchmark::State& st) { WithThreads(st, n, BandCopy); }));

  benchmark::Initialize(&argc, argv);
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // One table per target; the baseline beside OpenCV's own baseline.
  for (const std::string& target : targets) {
    const std::string cv = target == "baseline" ? "opencv-plain/" : "opencv/";
    bool header = false;
    for (const auto& [name, base] : baselineOf) {
      const auto o = reporter.times.find("ours/" + target + "/" + name), c = reporter.times.find(cv + base);
      if (o == reporter.times.end() || c == reporter.times.end()) continue;
      if (!header)
        std::printf("\nratio at %s = ours (whole command) / %s call, CPU time, same picture, one thread\n",
                    target.c_str(), cv.substr(0, cv.size() - 1).c_str());
      header = true;
      std::printf("  %-26s %8.1f ms  vs %-30s %8.1f ms  ratio %5.2f\n", name.c_str(), o->second, (cv + base).c_str(),
                  c->second, o->second / c->second);
    }
  }
  std::printf(
      "\nthreads: wall time (the fastest repetition); speed-up = 1 thread / 2 threads; vs OpenCV = all cores / "
      "OpenCV's default threading\n");
  const auto time = [&](const std::string& row) {
    const auto t = reporter.times.find(row);
    return t == reporter.times.end() ? 0.0 : t->second;
  };
  threaded.push_back({"memcpy", nullptr, nullptr});
  for (const Threaded& t : threaded) {
    const double one = time("threads-1/" + t.name), two = time("threads-2/" + t.name);
    const double all = time("threads-all/" + t.name), cvAll = time("opencv-all/" + t.name);
    if (one == 0 && two == 0 && all == 0) continue;
    std::printf("  %-24s 1: %8.1f ms  2: %8.1f ms  speed-up %5.2f   all: %8.1f ms", t.name.c_str(), one, two,
                two > 0 ? one / two : 0.0, all);
    if (cvAll > 0)
      std::printf("  opencv-all: %8.1f ms  ratio %5.2f\n", cvAll, all / cvAll);
    else
      std::printf("\n");
  }
  for (const char* pair : {"mean-2/mean-32", "gauss-2/gauss-32"}) {
    const std::string s = pair;
    const std::string ours = "ours/" + CurrentCpuTarget() + "/";
    const auto a = reporter.times.find(ours + s.substr(0, s.find('/')));
    const auto b = reporter.times.find(ours + s.substr(s.find('/') + 1));
    if (a != reporter.times.end() && b != reporter.times.end())
      std::printf("  %-26s size ratio %5.2f\n", pair, std::max(a->second, b->second) / std::min(a->second, b->second));
  }
  benchmark::Shutdown();
  return 0;
}
