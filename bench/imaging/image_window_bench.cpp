// The image window's costs, headless (offscreen platform):
//  - repainting a 1600 x 1000 view at zoom -4, 1 and 4 over a 24- and a
//    2-megapixel picture (the cost should follow the exposed area);
//  - each effect dialog's preview after one slider step on a 24-megapixel
//    picture (recompute on the reduced copy and paint the area; one screen
//    refresh is 16 ms);
//  - an adjustment command through the window (dialog-free, off the
//    user-interface thread, progress and all) beside the same command as
//    ocularis-cli adjust runs it without file I/O.
// Ratios are printed at the end. Times are wall times: the window's work
// spans two threads. On a shared machine, --benchmark_repetitions=5 makes
// the ratios use medians.
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QSlider>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/times_reporter.h"
#include "imaging/adjust_request.h"
#include "imaging/filters.h"
#include "imaging/tone_operations.h"
#include "imaging/ui/effect_dialog.h"
#include "imaging/ui/image_document.h"
#include "imaging/ui/image_view.h"
#include "platform/ui/qt_ui_services.h"
#include "shell/ui/document_kind.h"

namespace {

// A photograph-like picture: gradients with noise.
RasterImage MakePicture(int w, int h) {
  RasterImage img;
  img.Create(w, h, 24);
  std::mt19937 rng(7);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* p = img.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const int n = static_cast<int>(rng() % 16);
      p[0] = static_cast<std::uint8_t>((x / 16 + n) & 255);
      p[1] = static_cast<std::uint8_t>((y / 12 + n) & 255);
      p[2] = static_cast<std::uint8_t>(((x + y) / 28 + n) & 255);
    }
  }
  return img;
}

const RasterImage& Picture24() {
  static const RasterImage p = MakePicture(6000, 4000);
  return p;
}
const RasterImage& Picture2() {
  static const RasterImage p = MakePicture(1732, 1155);
  return p;
}

struct Window {
  DocumentKind kind{"Ocularis", "", "", MenuId::Capture, {}};
  QtUiServices ui;
  ImageDocument doc{kind, ui};
  // A document with a picture, handed over as another window hands it.
  explicit Window(const RasterImage& picture) { doc.LoadPicture(ToPicture(picture)); }
};

void Repaint(benchmark::State& state, const RasterImage& picture, int zoom) {
  Window window(picture);
  ImageView view(window.doc);
  view.resize(1600, 1000);
  view.show();  // laid out (offscreen)
  QCoreApplication::processEvents();
  window.doc.SetZoom(zoom);
  QWidget* viewport = view.ScrollArea()->viewport();
  QImage target(viewport->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    viewport->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["view_px"] = viewport->width() * viewport->height();
}

void PreviewStep(benchmark::State& state, Effect effect) {
  const EffectDialogLayout& layout = EffectDialogFor(effect);
  EffectDialog dialog(Picture24(), layout);
  auto* slider = dialog.findChild<QSlider*>(kEffectSliderNames[0]);
  QWidget* area = dialog.findChild<QWidget*>(kEffectPreviewArea);
  QImage target(area->size(), QImage::Format_RGB32);
  const int a = layout.sliders[0].initial, b = a == layout.sliders[0].maximum ? a - 1 : a + 1;
  int i = 0;
  for (auto _ : state) {
    slider->setValue(++i % 2 ? b : a);  // one step, the preview recomputed
    area->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["preview_px"] = dialog.Source().image.Width() * dialog.Source().image.Height();
}

// The command as the window runs it: on its worker thread, progress queued
// to the user-interface thread, the picture's commands disabled and enabled.
void WindowCommand(benchmark::State& state, std::unique_ptr<PixelProcess> (*make)()) {
  Window window(Picture24());
  window.doc.SetUndoLevel(1);
  for (auto _ : state) {
    QEventLoop loop;
    QObject::connect(&window.doc, &ImageDocument::AdjustmentFinished, &loop, &QEventLoop::quit);
    window.doc.RunAdjustment(make());
    loop.exec();
  }
}

// The same command as ocularis-cli adjust runs it (undo level 0), on the
// picture the previous iteration left, as the window does; with level 1 it
// keeps the step the window keeps.
void CliCommand(benchmark::State& state, const char* name, int undoLevel) {
  RasterImage image = Picture24();
  std::vector<AdjustRequest> requests;
  const std::string token = name;
  std::string error;
  ParseAdjustRequests(std::span(&token, 1), requests, &error);
  UndoHistory history;
  for (auto _ : state) {
    history.SetUndoLevel(undoLevel);
    RunAdjustRequest(requests.front(), image, history, nullptr, &error);
  }
}

TimesReporter g_reporter;

// Milliseconds (every row's unit), or 0 for a row not run.
double Ms(const std::string& name) {
  const auto it = g_reporter.times.find(name);
  return it == g_reporter.times.end() ? 0 : it->second;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  for (int zoom : {-4, 1, 4}) {
    const std::string z = std::to_string(zoom);
    benchmark::RegisterBenchmark(("Repaint/24MP/zoom" + z).c_str(),
                                 [zoom](benchmark::State& s) { Repaint(s, Picture24(), zoom); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Repaint/2MP/zoom" + z).c_str(),
                                 [zoom](benchmark::State& s) { Repaint(s, Picture2(), zoom); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  for (const EffectDialogLayout& layout : EffectDialogs())
    benchmark::RegisterBenchmark(("PreviewStep/" + std::string(layout.name)).c_str(),
                                 [e = layout.effect](benchmark::State& s) { PreviewStep(s, e); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  const struct {
    std::unique_ptr<PixelProcess> (*make)();
    const char* name;
  } commands[] = {{MakeInvert, "invert"}, {MakeLowPass, "low-pass"}, {MakeGreyMedian, "median"}};
  for (const auto& c : commands) {
    benchmark::RegisterBenchmark((std::string("Command/window/") + c.name).c_str(),
                                 [make = c.make](benchmark::State& s) { WindowCommand(s, make); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    for (int level : {0, 1})
      benchmark::RegisterBenchmark((std::string("Command/cli-undo") + std::to_string(level) + "/" + c.name).c_str(),
                                   [n = c.name, level](benchmark::State& s) { CliCommand(s, n, level); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(2.0);
  }

  benchmark::RunSpecifiedBenchmarks(&g_reporter);
  benchmark::Shutdown();

  std::printf("\nRepaint of a 1600 x 1000 view, 24 MP over 2 MP (target <= 1.5):\n");
  for (int zoom : {-4, 1, 4}) {
    const std::string z = std::to_string(zoom);
    const double big = Ms("Repaint/24MP/zoom" + z), small = Ms("Repaint/2MP/zoom" + z);
    if (big > 0 && small > 0) std::printf("  zoom %3d: %7.3f ms / %7.3f ms = %.2fx\n", zoom, big, small, big / small);
  }
  // At -4 the 2 MP picture covers 433 x 288 of the view, the 24 MP one all of
  // it: the same exposed picture area is the 2 MP picture at actual size.
  const double big = Ms("Repaint/24MP/zoom-4"), same = Ms("Repaint/2MP/zoom1");
  if (big > 0 && same > 0)
    std::printf("  24 MP at -4 over 2 MP at 1 (both fill the view): %.3f ms / %.3f ms = %.2fx\n", big, same,
                big / same);
  std::printf("\nPreview after one slider step on 24 MP (target <= 16 ms):\n");
  for (const EffectDialogLayout& layout : EffectDialogs()) {
    const double ms = Ms("PreviewStep/" + std::string(layout.name));
    if (ms > 0) std::printf("  %-14s %6.3f ms\n", std::string(layout.name).c_str(), ms);
  }
  std::printf(
      "\nCommand on 24 MP, window (undo level 1) over ocularis-cli adjust at undo level 0 and 1 (target <= 1.1):\n");
  for (const auto& c : commands) {
    const double w = Ms(std::string("Command/window/") + c.name);
    const double cli0 = Ms(std::string("Command/cli-undo0/") + c.name),
                 cli1 = Ms(std::string("Command/cli-undo1/") + c.name);
    if (w > 0 && cli0 > 0 && cli1 > 0)
      std::printf("  %-8s %8.1f ms / %8.1f ms = %.3fx   / %8.1f ms = %.3fx\n", c.name, w, cli0, w / cli0, cli1,
                  w / cli1);
  }
  return 0;
}
