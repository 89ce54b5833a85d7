// ocularis-cli capture: the cameras of this machine without a window — the
// list, one processed frame to a file, and timed capture for scripts and
// unattended work, with the capture window's file naming and its rule that
// no file is ever overwritten.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "capture/auto_capture.h"
#include "capture/default_cameras.h"
#include "capture/frame_mailbox.h"
#include "capture/live_frame.h"
#include "measure/measurement_session.h"
#include "platform/cli_registry.h"
#include "platform/picture_file.h"

namespace {

// The longest wait between two files: longer waits belong to a scheduler,
// and a day is what the capture window's settings file can hold.
constexpr long long kMaxInterval = 86400;
// The running number is written as a signed 32-bit number.
constexpr long long kMaxCount = INT32_MAX;

constexpr const char* kUsage =
    "usage: capture list\n"
    "       capture snap [--device N] [--scale X Y] [--noise 0|1|2] OUT\n"
    "       capture timelapse [--device N] --interval S --count C --folder F [--prefix P] [--type jpg|bmp|tif]\n"
    "N: 0 to 2147483647; X, Y: 0.00001 to 10000000 micrometres per pixel; S: 0 to 86400 seconds;\n"
    "C: 1 to 2147483647; F: an existing folder (not empty). SIGINT or SIGTERM ends after the file being written.";

int BadArguments(const std::string& why) {
  std::fprintf(stderr, "ocularis-cli capture: %s\n%s\n", why.c_str(), kUsage);
  return kCliBadArguments;
}

// A whole number within [low, high]; out of range (also beyond 64 bits) is
// nothing, never a value cut to fit.
std::optional<long long> Number(const char* text, long long low, long long high) {
  if (!text || !*text || std::isspace(static_cast<unsigned char>(*text))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (*end != '\0' || errno == ERANGE || v < low || v > high) return std::nullopt;
  return v;
}

// A finite number; overflow, underflow to 0, "inf" and "nan" are nothing.
std::optional<double> Real(const char* text) {
  if (!text || !*text || std::isspace(static_cast<unsigned char>(*text))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

// SIGINT, SIGTERM and SIGHUP, taken by a thread of their own while a
// command runs, so that they never cut a write short: the command hears of
// one through `stop`, finishes the file at hand (or none), and exits with
// 128 + the signal's number. Made before any other thread, which all
// inherit the blocked signals.
class SignalStop {
 public:
  explicit SignalStop(std::function<void()> stop) : stop_(std::move(stop)) {
    sigemptyset(&set_);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set_, s);
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
    waiter_ = std::thread([this] {
      int s = 0;
      if (sigwait(&set_, &s) != 0 || done_.load()) return;
      signal_.store(s);
      stop_();
    });
  }
  ~SignalStop() {
    done_.store(true);
    pthread_kill(waiter_.native_handle(), SIGTERM);
    waiter_.join();
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SignalStop(const SignalStop&) = delete;
  SignalStop& operator=(const SignalStop&) = delete;
  // The signal that came (0: none).
  int Signal() const { return signal_.load(); }
  // The exit status after a signal, with a line on standard error.
  int Ended() const {
    std::fprintf(stderr, "ocularis-cli capture: stopped by SIG%s\n", sigabbrev_np(Signal()));
    return 128 + Signal();
  }

 private:
  std::function<void()> stop_;
  sigset_t set_{}, old_{};
  std::atomic<bool> done_{false};
  std::atomic<int> signal_{0};
  std::thread waiter_;
};

// A started camera and the frames it hands over, waited for one at a time.
class Stream {
 public:
  bool Open(int device, std::string* error) {
    cameras_ = MakeDefaultCameras();
    cameras_->Enumerate();
    camera_ = cameras_->Open(device, error);
    if (!camera_) return false;
    Camera::Callbacks callbacks;
    callbacks.frame = [this](const FrameView& f) { mailbox_.Post(f); };
    callbacks.failed = [this](const std::string& message) {
      std::lock_guard lock(lock_);
      failure_ = message;
      wake_.notify_all();
    };
    return camera_->Start(std::move(callbacks), error);
  }
  // The next frame, or nullptr when none came within the timeout or the camera failed.
  Picture* Next(int timeoutSeconds, std::string* error) {
    std::unique_lock lock(lock_);
    const bool came = wake_.wait_for(lock, std::chrono::seconds(timeoutSeconds),
                                     [this] { return pending_ || !failure_.empty() || interrupted_; });
    pending_ = false;
    if (interrupted_) {
      *error = "interrupted";
      return nullptr;
    }
    if (!failure_.empty()) {
      *error = failure_;
      return nullptr;
    }
    if (!came) {
      *error = "no frame from the camera within " + std::to_string(timeoutSeconds) + " s";
      return nullptr;
    }
    lock.unlock();
    return mailbox_.Take();
  }
  // Any thread: the waiting Next (and every later one) returns at once.
  void Interrupt() {
    std::lock_guard lock(lock_);
    interrupted_ = true;
    wake_.notify_all();
  }
  ~Stream() {
    if (camera_) camera_->Stop();
  }

 private:
  std::mutex lock_;
  std::condition_variable wake_;
  bool pending_ = false;
  bool interrupted_ = false;
  std::string failure_;
  FrameMailbox mailbox_{[this] {
    std::lock_guard lock(lock_);
    pending_ = true;
    wake_.notify_all();
  }};
  std::unique_ptr<CameraDirectory> cameras_;
  std::unique_ptr<Camera> camera_;
};

int RunList() {
  auto cameras = MakeDefaultCameras();
  const auto& devices = cameras->Enumerate();
  for (std::size_t i = 0; i < devices.size(); ++i)
    std::printf("%zu\t%s%s\n", i, devices[i].name.c_str(), devices[i].simulated ? "\t(simulated)" : "");
  if (devices.empty()) std::printf("no camera\n");
  return FinishCliOutput("capture");
}

int RunSnap(int argc, char** argv) {
  int device = 0;
  int noise = 0;
  std::optional<PictureCalibration> calibration;
  const char* out = nullptr;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--device" && i + 1 < argc) {
      const auto n = Number(argv[++i], 0, INT_MAX);
      if (!n) return BadArguments(std::string("--device '") + argv[i] + "': not a camera position");
      device = static_cast<int>(*n);
    } else if (a == "--noise" && i + 1 < argc) {
      const auto n = Number(argv[++i], 0, 2);
      if (!n) return BadArguments(std::string("--noise '") + argv[i] + "': 0, 1 or 2");
      noise = static_cast<int>(*n);
    } else if (a == "--scale" && i + 2 < argc) {
      const auto x = Real(argv[i + 1]), y = Real(argv[i + 2]);
      if (!x || !y || !CalibrationUsable(PictureCalibration{*x, *y}))
        return BadArguments("--scale: two sizes from 0.00001 to 10000000 micrometres per pixel");
      calibration = PictureCalibration{*x, *y};
      i += 2;
    } else if (!out && a.rfind("--", 0) != 0) {
      out = argv[i];
    } else {
      return BadArguments("'" + a + "': unknown or incomplete argument");
    }
  }
  if (!out || !*out) return BadArguments("OUT missing");
  Stream stream;
  const SignalStop signals([&stream] { stream.Interrupt(); });
  std::string error;
  if (!stream.Open(device, &error)) {
    if (signals.Signal() != 0) return signals.Ended();
    std::fprintf(stderr, "ocularis-cli capture: camera %d: %s\n", device, error.c_str());
    return kCliFailed;
  }
  Picture* frame = stream.Next(10, &error);
  if (signals.Signal() != 0) return signals.Ended();
  if (!frame) {
    std::fprintf(stderr, "ocularis-cli capture: %s\n", error.c_str());
    return kCliFailed;
  }
  MeasurementSession none;
  Picture snapshot;
  ProcessLiveFrame(*frame, none, static_cast<NoiseMode>(noise), snapshot);
  if (!WritePictureFile(out, snapshot, calibration.value_or(PictureCalibration{}), &error)) {
    std::fprintf(stderr, "ocularis-cli capture: %s: %s\n", out, error.c_str());
    return kCliFailed;
  }
  return kCliOk;
}

int RunTimelapse(int argc, char** argv) {
  int device = 0;
  std::optional<long long> interval, count;
  AutoCaptureRecord rec;
  bool folderGiven = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!value) return BadArguments("'" + a + "': value missing");
    ++i;
    if (a == "--device") {
      const auto n = Number(value, 0, INT_MAX);
      if (!n) return BadArguments(std::string("--device '") + value + "': not a camera position");
      device = static_cast<int>(*n);
    } else if (a == "--interval") {
      interval = Number(value, 0, kMaxInterval);
      if (!interval) return BadArguments(std::string("--interval '") + value + "': whole seconds from 0 to 86400");
    } else if (a == "--count") {
      count = Number(value, 1, kMaxCount);
      if (!count) return BadArguments(std::string("--count '") + value + "': from 1 to 2147483647");
    } else if (a == "--folder") {
      // Empty would name files in the root folder.
      if (!*value) return BadArguments("--folder: empty; give a folder (\".\" for the current one)");
      rec.folder = value;
      while (rec.folder.size() > 1 && rec.folder.back() == '/') rec.folder.pop_back();
      folderGiven = true;
    } else if (a == "--prefix") {
      rec.prefix = value;
      if (rec.prefix.find('/') != std::string::npos) return BadArguments("--prefix: no '/' in a file name prefix");
    } else if (a == "--type") {
      const std::string t = value;
      if (t == "jpg")
        rec.picType = 0;
      else if (t == "tif")
        rec.picType = 2;
      else if (t == "bmp")
        rec.picType = 1;
      else
        return BadArguments("--type '" + t + "': jpg, bmp or tif");
    } else {
      return BadArguments("'" + a + "': unknown argument");
    }
  }
  if (!interval || !count || !folderGiven) return BadArguments("--interval, --count and --folder are needed");
  Stream stream;
  const SignalStop signals([&stream] { stream.Interrupt(); });
  std::string error;
  if (!stream.Open(device, &error)) {
    if (signals.Signal() != 0) return signals.Ended();
    std::fprintf(stderr, "ocularis-cli capture: camera %d: %s\n", device, error.c_str());
    return kCliFailed;
  }
  AutoCaptureRun run;
  run.rec = rec;
  run.rec.interval = *interval;
  run.rec.enabled = 1;
  run.rec.lastTime = SystemSeconds() - *interval - 1;  // the first frame is written at once
  MeasurementSession none;
  Picture snapshot;
  long long written = 0;
  while (written < *count) {
    Picture* frame = stream.Next(10, &error);
    if (signals.Signal() != 0) return signals.Ended();
    if (!frame) {
      std::fprintf(stderr, "ocularis-cli capture: %s\n", error.c_str());
      return kCliFailed;
    }
    ProcessLiveFrame(*frame, none, NoiseMode::kOff, snapshot);
    const AutoCaptureResult r = run.OnFrame(snapshot);
    if (r.status == AutoCaptureResult::Status::kFailed) {
      std::fprintf(stderr, "ocularis-cli capture: %s: %s\n", r.path.c_str(), r.error.c_str());
      return kCliFailed;
    }
    if (r.status == AutoCaptureResult::Status::kWritten) {
      std::printf("%s\n", r.path.c_str());
      std::fflush(stdout);
      ++written;
    }
  }
  return FinishCliOutput("capture");
}

int RunCapture(int argc, char** argv) {
  if (argc < 2) return BadArguments("what to do is missing");
  const std::string what = argv[1];
  if (what == "list") return argc == 2 ? RunList() : BadArguments("list takes no arguments");
  if (what == "snap") return RunSnap(argc, argv);
  if (what == "timelapse") return RunTimelapse(argc, argv);
  return BadArguments("'" + what + "': list, snap or timelapse");
}

}  // namespace

OCULARIS_CLI_COMMAND("capture", "list | snap ... | timelapse ...: the cameras without a window", RunCapture);
