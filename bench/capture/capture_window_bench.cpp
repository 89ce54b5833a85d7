// The capture window itself, painted: its view at 1600 x 1000 showing a
// live source with strong noise elimination and 50 measurements, as a user
// sees it. For the GStreamer test source at 1920 x 1080, 60 frames a second,
// and the simulated microscope camera at 2048 x 1536: frames delivered,
// frames taken by the window, distinct frames painted, frames dropped, and
// the time from a frame's arrival on the streaming thread to the end of the
// paint that shows it. Run under an X server (Xvfb) to include the flush to
// the screen, or offscreen.
//
// Before that, one paint of a 1920 x 1080 frame into the view beside what a
// user would otherwise write: cv::resize (nearest) into the shown box and
// cv::flip to turn the bottom-up rows, then a QImage over the result drawn
// unscaled.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>

#include "bench/capture/bench_measurements.h"
#include "bench/times_reporter.h"
#include "capture/gst_camera.h"
#include "capture/live_view_geometry.h"
#include "capture/pixlink_camera.h"
#include "capture/ui/capture_document.h"
#include "capture/ui/capture_view.h"
#include "platform/ui/qt_ui_services.h"
#include "shell/ui/document_kind.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kViewW = 1600, kViewH = 1000;

// Times each paint of the view to its end, and how old the frame it shows is.
class PaintClock : public QObject {
 public:
  explicit PaintClock(const CaptureDocument& doc) : doc_(doc) {}
  void Reset() { *this = PaintClock(doc_); }
  int paints = 0, framesShown = 0;
  double latencySum = 0, latencyMax = 0, paintSum = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Paint || inside_) return false;
    inside_ = true;
    const Clock::time_point start = Clock::now();
    static_cast<QObject*>(watched)->event(e);  // the view paints
    const Clock::time_point end = Clock::now();
    inside_ = false;
    ++paints;
    paintSum += std::chrono::duration<double, std::milli>(end - start).count();
    if (const FrameMailbox* box = doc_.Mailbox(); box && doc_.Frame() && box->TakenArrival() != lastShown_) {
      lastShown_ = box->TakenArrival();
      const double ms = std::chrono::duration<double, std::milli>(end - lastShown_).count();
      ++framesShown;
      latencySum += ms;
      latencyMax = std::max(latencyMax, ms);
    }
    return true;
  }

 private:
  PaintClock& operator=(const PaintClock& o) {
    paints = o.paints, framesShown = o.framesShown;
    latencySum = o.latencySum, latencyMax = o.latencyMax, paintSum = o.paintSum;
    lastShown_ = o.lastShown_;
    return *this;
  }
  PaintClock(const PaintClock& o) : QObject(), doc_(o.doc_) { *this = o; }
  const CaptureDocument& doc_;
  bool inside_ = false;
  Clock::time_point lastShown_{};
};

void Wait(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

// A capture window's document on the cameras of one back end, taking the
// first without asking; its settings file in a folder of its own.
struct Window {
  using Backend = std::function<std::unique_ptr<CameraBackend>()>;
  explicit Window(Backend backend)
      : dir(fs::temp_directory_path() / ("capture_window_bench_" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
    const fs::path file = dir / "Ocularis.ini";
    capture.device = 0;
    CaptureWindowContext context;
    context.measure.settings = &measure;
    context.measure.settingsFile = file;
    context.settings = &capture;
    context.settingsFile = file;
    capture.WriteDevice(file);
    context.openMode = 1;  // the remembered camera, no dialog
    context.makeCameras = [backend = std::move(backend)] {
      auto cameras = std::make_unique<CameraDirectory>();
      cameras->Add(backend());
      return cameras;
    };
    doc = std::make_unique<CaptureDocument>(kind, ui, std::move(context));
  }
  ~Window() {
    doc.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  MeasureSettings measure;
  CaptureSettings capture;
  DocumentKind kind{"Ocularis", "", "", MenuId::Capture, {}};
  QtUiServices ui;
  std::unique_ptr<CaptureDocument> doc;
};

// One live source in a capture window for `seconds` after one second of warm-up.
void RunWindow(const char* name, Window::Backend backend, double seconds) {
  Window window(std::move(backend));
  CaptureDocument& doc = *window.doc;
  CaptureView view(doc);
  PaintClock clock(doc);
  view.installEventFilter(&clock);
  view.resize(kViewW, kViewH);
  view.show();
  Wait(0.3);                          // shown, camera chosen and started
  while (doc.Starting()) Wait(0.05);  // the camera starts in the background
  if (!doc.Streaming()) {
    std::printf("  %s: cannot start\n", name);
    return;
  }
  doc.Run(CommandId::NoiseStrong);
  const VideoMode mode = doc.CurrentCamera()->Mode();
  FillWithMeasurements(doc.Session(), mode.width, mode.height);
  Wait(1.0);
  const FrameMailbox& box = *doc.Mailbox();
  const std::uint64_t posted = box.Posted(), taken = box.Taken(), dropped = box.Dropped();
  clock.Reset();
  Wait(seconds);
  const double delivered = static_cast<double>(box.Posted() - posted) / seconds;
  std::printf(
      "  %-30s %dx%d: %5.1f delivered/s, %5.1f taken/s, %5.1f shown/s (%d paints), %llu dropped; arrival to "
      "painted %.1f ms mean, %.1f ms max; paint %.2f ms mean\n",
      name, mode.width, mode.height, delivered, static_cast<double>(box.Taken() - taken) / seconds,
      clock.framesShown / seconds, clock.paints, static_cast<unsigned long long>(box.Dropped() - dropped),
      clock.framesShown ? clock.latencySum / clock.framesShown : 0.0, clock.latencyMax,
      clock.paints ? clock.paintSum / clock.paints : 0.0);
  view.removeEventFilter(&clock);
}

// A bottom-up 1920 x 1080 frame of noise.
Picture NoiseFrame() {
  Picture p = Picture::Unfilled(1920, 1080, true);
  cv::randu(p.Mat(), cv::Scalar::all(0), cv::Scalar::all(255));
  return p;
}

// A camera that delivers one still frame as it starts, on the caller's thread.
class StillCamera : public Camera {
 public:
  explicit StillCamera(const Picture& frame) : frame_(frame) {}
  bool Start(Callbacks callbacks, std::string*) override {
    callbacks.frame(FrameView{frame_.Data(), frame_.Width(), frame_.Height(), frame_.Stride(), false});
    return true;
  }
  void Stop() override {}
  VideoMode Mode() const override { return {frame_.Width(), frame_.Height(), 0, "BGR"}; }

 private:
  const Picture& frame_;
};
class StillBackend : public CameraBackend {
 public:
  explicit StillBackend(const Picture& frame) : frame_(frame) {}
  std::vector<CameraInfo> Enumerate() override { return {{"still", "still", true}}; }
  std::unique_ptr<Camera> Open(const CameraInfo&, std::string*) override {
    return std::make_unique<StillCamera>(frame_);
  }

 private:
  const Picture& frame_;
};

// The view's paint of one frame (the window's own code path, into an image).
void BM_PaintView(benchmark::State& state) {
  const Picture frame = NoiseFrame();
  Window window([&] { return std::make_unique<StillBackend>(frame); });
  CaptureView view(*window.doc);
  view.resize(kViewW, kViewH);
  view.show();
  Wait(0.3);
  while (window.doc->Starting()) Wait(0.05);  // the camera starts in the background
  if (!window.doc->Frame()) {
    state.SkipWithError("no frame shown");
    return;
  }
  QImage target(kViewW, kViewH, QImage::Format_RGB32);
  for (auto _ : state) {
    view.render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}

// What a user would otherwise write: scale (nearest) and turn with OpenCV,
// then draw the result unscaled.
void BM_ResizeFlipDraw(benchmark::State& state) {
  const Picture frame = NoiseFrame();
  const LiveViewRect box = LiveViewBox(kViewW, kViewH, frame.Width(), frame.Height());
  QImage target(kViewW, kViewH, QImage::Format_RGB32);
  cv::Mat scaled, upright;
  for (auto _ : state) {
    cv::resize(frame.Mat(), scaled, cv::Size(box.width, box.height), 0, 0, cv::INTER_NEAREST);
    cv::flip(scaled, upright, 0);
    QPainter painter(&target);
    painter.drawImage(
        box.x, box.y,
        QImage(upright.data, upright.cols, upright.rows, static_cast<qsizetype>(upright.step), QImage::Format_BGR888));
    painter.fillRect(0, 0, kViewW, box.y, Qt::black);
    benchmark::DoNotOptimize(target.constBits());
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("BM_PaintView", BM_PaintView)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("BM_ResizeFlipDraw", BM_ResizeFlipDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ours = reporter.times["BM_PaintView"], rival = reporter.times["BM_ResizeFlipDraw"];
  if (ours > 0 && rival > 0)
    std::printf(
        "\nPaint of a 1920 x 1080 frame into a %d x %d view: %.2f ms / %.2f ms (resize + flip + draw) = %.2fx\n",
        kViewW, kViewH, ours, rival, ours / rival);

  std::printf("\nThe window on live sources (platform %s), 5 s each after 1 s of warm-up:\n",
              qPrintable(QApplication::platformName()));
  TestSourceSettings source;
  source.mode = VideoMode{1920, 1080, 60, ""};
  source.pattern = "ball";  // moves, so every frame differs
  RunWindow(
      "GStreamer test source", [&] { return std::make_unique<GstTestSourceBackend>(source); }, 5);
  setenv("PIXLINK_SIM_FPS", "30", 0);
  RunWindow(
      "simulated microscope camera", [] { return std::make_unique<PixlinkBackend>(PixlinkListing::kSimulated); }, 5);
  return 0;
}
