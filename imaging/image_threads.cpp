/*
 * Sets and reads the thread cap of OpenCV's pool and runs banded work on it.
 * ApplyImageThreadsSetting lets the environment override the settings value and passes the result
 * to SetImageThreads. ForEachBand cuts the units into bands and runs them through BandLoop on
 * cv::parallel_for_, then rethrows the first body exception and passes worker memory shortages on
 * to the caller. BandProgress merges the bands' progress into rising percents.
 */
#include "imaging/image_threads.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <opencv2/core/utility.hpp>
#include <thread>

#include "imaging/pixel_memory.h"
#include "platform/profile.h"

void SetImageThreads(int n) {
  // With n below 1 and no more cores than the cap, -1 restores OpenCV's default. Beyond the cap,
  // for example 128 cores, n becomes 64.
  if (n < 1) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    if (cores <= kMaxImageThreads) {
      cv::setNumThreads(-1);
      return;
    }
    n = kMaxImageThreads;
  }
  cv::setNumThreads(std::min(n, kMaxImageThreads));
}

int ImageThreads() { return std::max(cv::getNumThreads(), 1); }

int ApplyImageThreadsSetting(int settingValue) {
  int n = settingValue;
  // The value must be a whole number with nothing after it: "12x" or an empty value is ignored. A
  // negative value means all cores.
  if (const char* env = std::getenv("OCULARIS_THREADS")) {
    int value = 0;
    const char* end = env + std::strlen(env);
    const auto [at, error] = std::from_chars(env, end, value);
    if (error == std::errc() && at == end && at != env) n = value;
  }
  SetImageThreads(n);
  return ImageThreads();
}

int ReadImageThreadsSetting(const std::filesystem::path& file) {
  return Profile(file).Reader().ReadInt("IMAGE", "THREADS", 0);
}

// A count of 0 or less still gives one band.
int ImageBands(int count) { return std::clamp(ImageThreads(), 1, std::max(count, 1)); }

namespace {

// One call's bands as OpenCV's loop body. The pool's own hand-over is
// invisible to the thread sanitizer (a library built without it), so an
// acquire of `ready` at the start of each run and a release into `finished`
// at its end give it the order the pool already guarantees.
class BandLoop : public cv::ParallelLoopBody {
 public:
  // The body is kept by reference and must outlive the loop; ForEachBand's frame holds it.
  BandLoop(int count, int bands, const std::function<void(int, int, int)>& body)
      : count_(count), bands_(bands), body_(body), caller_(std::this_thread::get_id()) {}

  void Start() { ready_.store(true, std::memory_order_release); }
  void operator()(const cv::Range& range) const override {
    (void)ready_.load(std::memory_order_acquire);
    const std::uint64_t before = MemoryShortagesOnThisThread();
    for (int band = range.start; band < range.end; ++band) {
      try {
        body_(band, Begin(band), Begin(band + 1));
      } catch (...) {
        // Only the first exception is kept; the other bands still run.
        const std::lock_guard<std::mutex> lock(failure_);
        if (!thrown_) thrown_ = std::current_exception();
      }
    }
    // Shortages on this thread are counted where the command looks already.
    if (std::this_thread::get_id() != caller_)
      elsewhere_.fetch_add(MemoryShortagesOnThisThread() - before, std::memory_order_relaxed);
    finished_.fetch_add(1, std::memory_order_acq_rel);
  }
  void Finish() {
    (void)finished_.load(std::memory_order_acquire);
    if (elsewhere_.load(std::memory_order_relaxed) != 0) NoteMemoryShortage();
    if (thrown_) std::rethrow_exception(thrown_);
  }

 private:
  // Computed in 64 bits. For example, count 10 with 3 bands gives starts 0, 3, 6 and Begin(3) =
  // 10, so the bands hold 3, 3 and 4 units.
  int Begin(int band) const { return static_cast<int>(static_cast<std::int64_t>(count_) * band / bands_); }

  int count_, bands_;
  const std::function<void(int, int, int)>& body_;
  std::thread::id caller_;
  std::atomic<bool> ready_{false};
  mutable std::atomic<int> finished_{0};
  mutable std::atomic<std::uint64_t> elsewhere_{0};
  mutable std::mutex failure_;
  mutable std::exception_ptr thrown_;
};

}  // namespace

void ForEachBand(int count, int bands, const std::function<void(int band, int begin, int end)>& body) {
  if (count <= 0) return;
  bands = std::clamp(bands, 1, count);
  if (bands == 1) {
    body(0, 0, count);
    return;
  }
  BandLoop loop(count, bands, body);
  loop.Start();
  // Passes bands as the stripe count as well as the range.
  cv::parallel_for_(cv::Range(0, bands), loop, bands);
  loop.Finish();
}

void BandProgress::Add(std::int64_t units) {
  if (!sink_) return;
  // The constructor keeps total_ at 1 or more, so there is no division by zero. For example, total
  // 200 with done 3 gives 1%.
  const std::int64_t done = done_.fetch_add(units, std::memory_order_relaxed) + units;
  const int percent = static_cast<int>(std::min(done, total_) * 100 / total_);
  if (percent <= shown_.load(std::memory_order_relaxed)) return;
  const std::lock_guard<std::mutex> lock(report_);
  // Checked again under the lock, because two bands may pass the first check for the same percent.
  if (percent <= shown_.load(std::memory_order_relaxed)) return;  // a later percent got there first
  shown_.store(percent, std::memory_order_relaxed);
  sink_->SetPercent(percent);
}
