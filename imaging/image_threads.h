#pragma once
// The threads of the image operations: OpenCV's pool (cv::parallel_for_),
// so a picture's work and the program's OpenCV calls share one set of
// threads and one cap. Work is cut into bands of rows (or columns) whose
// pixels are computed exactly as one thread would, so the bytes never
// depend on the number of threads.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>

#include "imaging/progress_sink.h"

// The most threads an image operation uses, whatever is asked. One band per
// thread: past 64 bands even the largest picture gains nothing, while every
// thread costs a stack, and asking the pool for millions made it crash.
inline constexpr int kMaxImageThreads = 64;

// Caps the threads of every image operation (and of OpenCV) at n, itself
// capped at kMaxImageThreads; n < 1 means all cores (also capped). Any
// thread, but not while an operation runs.
void SetImageThreads(int n);
// The cap in force (at least 1).
int ImageThreads();
// The cap of a run: OCULARIS_THREADS from the environment when it holds a
// number, else the settings file's value (below 1: all cores; above
// kMaxImageThreads: that many). Applies it and returns the cap in force.
int ApplyImageThreadsSetting(int settingValue);
// The settings file's value: [IMAGE] THREADS, set by hand (nothing writes
// it); 0 (all cores) when missing.
int ReadImageThreadsSetting(const std::filesystem::path& file);

// How many bands ForEachBand cuts `count` units into: one per thread, never
// more than there are units, at least 1.
int ImageBands(int count);

// body(band, begin, end) for consecutive parts [begin, end) of 0 … count − 1,
// `bands` of them (band 0 first), on the image threads; returns when all
// have run. Bands of one call never share a band number, so a body may use
// scratch of its own per band. An exception thrown by a body is rethrown
// here (the first one), and memory shortages noted on a worker are noted
// again on the calling thread, where the command counts them.
void ForEachBand(int count, int bands, const std::function<void(int band, int begin, int end)>& body);

// The combined progress of the bands: each adds the units it finished;
// whoever crosses into a new percent reports it, under a lock, so the sink
// sees each percent at most once, in rising order, from one thread at a time.
class BandProgress {
 public:
  BandProgress(ProgressSink* sink, std::int64_t total) : sink_(sink), total_(total > 0 ? total : 1) {}
  void Add(std::int64_t units);

 private:
  ProgressSink* sink_;
  std::int64_t total_;
  std::atomic<std::int64_t> done_{0};
  std::atomic<int> shown_{-1};
  std::mutex report_;
};
