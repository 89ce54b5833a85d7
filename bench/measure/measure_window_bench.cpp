// The measurement window's drawing: one pointer move while an entity is
// entered (the shown part refilled and drawn, 1600 x 1000 view) on a 24- and
// a 2-megapixel picture with 200 measurements, beside a whole-picture redraw
// of the kind a timer would repeat 20 times a second and one plain copy of
// the picture; and opening a 24-megapixel JPEG beside cv::imread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/line_entities.h"
#include "measure/measurement_session.h"
#include "measure/still_picture.h"
#include "platform/picture_file.h"

namespace {

constexpr int kViewW = 1600, kViewH = 1000;
std::map<std::string, double> g_ms;  // last mean per benchmark, for the ratios
std::string g_jpeg;                  // the JPEG written for the run, if any

// 200 measurements spread over the whole picture, sized with it.
void Fill(MeasurementSession& m, int w, int h) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(0, w - 1), y(0, h - 1), kind(0, 5);
  const int r = std::max(10, w / 30);
  for (int i = 0; i < 200; ++i) {
    const auto id = static_cast<std::uint32_t>(i + 1);
    const ColourRef c = MakeColourRef(0, 255, 0);
    const cv::Point a(x(rng), y(rng)), b(std::min(w - 1, a.x + w / 8), std::min(h - 1, a.y + h / 10));
    switch (kind(rng)) {
      case 0:
        m.Append(std::make_unique<HorizontalLine>(id, c, 1, a));
        break;
      case 1:
      case 2:
        m.Append(std::make_unique<LineSegment>(id, c, 2, a, b));
        break;
      case 3: {
        auto p = std::make_unique<Polyline>(id, c, 2, a);
        p->vertices = {a, {b.x, a.y}, b, {a.x, b.y}};
        p->closed = 1;
        m.Append(std::move(p));
        break;
      }
      case 4:
        m.Append(std::make_unique<RadiusCircle>(id, c, 2, r, a));
        break;
      default:
        m.Append(std::make_unique<Distance>(id, c, 1, a, b));
        break;
    }
  }
  m.xScale = m.yScale = 0.5;
  m.SelectTool(MeasureTool::Line);  // a line being entered follows the pointer
  m.OnMouse(kMouseClick, w / 2, h / 2);
}

Picture Noise(int w, int h) {
  Picture p(w, h, true);
  cv::randu(p.Mat(), cv::Scalar::all(0), cv::Scalar::all(255));
  return p;
}

void Record(benchmark::State& state, const std::string& name, double seconds) {
  const double ms = seconds / static_cast<double>(state.iterations()) * 1e3;
  g_ms[name] = ms;
  state.counters["ms"] = ms;
}

void BM_PointerMove(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  StillPicture picture;
  picture.Attach(Noise(w, h));
  MeasurementSession m;
  Fill(m, w, h);
  const cv::Rect view(w / 2 - kViewW / 2, h / 2 - kViewH / 2, kViewW, kViewH);
  cv::Mat shown;
  picture.DrawShown(m, view, shown);
  int step = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const cv::Point p(w / 2 + (step % 200), h / 2 + (step % 150));
    m.OnMouse(kMouseMove, p.x, p.y);
    m.mousePos = p;
    picture.DrawShown(m, view, shown);
    benchmark::DoNotOptimize(shown.data);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++step;
  }
  Record(state, "move" + std::to_string(w), seconds);
}

// What a timer-driven redraw does on every tick: refill and draw the whole
// working picture, copy it to the display picture and put the cross on it.
void BM_WholeRedraw(benchmark::State& state) {
  const int w = 6000, h = 4000;
  StillPicture picture;
  picture.Attach(Noise(w, h));
  MeasurementSession m;
  Fill(m, w, h);
  Picture display(w, h, true);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    display.CopyPixelsFrom(picture.DrawWhole(m));
    cv::line(display.Mat(), {m.mousePos.x - 15, m.mousePos.y}, {m.mousePos.x + 15, m.mousePos.y}, {255, 0, 0}, 1);
    benchmark::DoNotOptimize(display.Data());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  Record(state, "whole", seconds);
}

void BM_PlainCopy24(benchmark::State& state) {
  const Picture source = Noise(6000, 4000);
  Picture target(6000, 4000, true);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    target.CopyPixelsFrom(source);
    benchmark::DoNotOptimize(target.Data());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  Record(state, "copy", seconds);
}

// A 24-megapixel JPEG of a smooth picture, as a camera writes one.
const std::string& Jpeg24() {
  static const std::string path = [] {
    const auto file = std::filesystem::temp_directory_path() / ("bench_24mp_" + std::to_string(::getpid()) + ".jpg");
    cv::Mat small(400, 600, CV_8UC3), big;
    cv::randu(small, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::resize(small, big, cv::Size(6000, 4000), 0, 0, cv::INTER_CUBIC);
    cv::imwrite(file.string(), big, {cv::IMWRITE_JPEG_QUALITY, 92});
    g_jpeg = file.string();
    return g_jpeg;
  }();
  return path;
}

// The measurement window's way in, up to its first picture on screen:
// checked read, decode, turned bottom-up, the first 1600 x 1000 view drawn.
void BM_OpenJpegIntoWindow(benchmark::State& state) {
  double seconds = 0;
  MeasurementSession m;
  cv::Mat shown;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    cv::Mat upright;
    if (!ReadPictureFileBgr(Jpeg24(), upright)) state.SkipWithError("cannot read");
    cv::flip(upright, upright, 0);
    StillPicture still;
    still.Attach(Picture::FromMat(std::move(upright), true));
    still.DrawShown(m, cv::Rect(0, 0, kViewW, kViewH), shown);
    benchmark::DoNotOptimize(shown.data);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  Record(state, "open", seconds);
}

void BM_Imread(benchmark::State& state) {
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    cv::Mat m = cv::imread(Jpeg24(), cv::IMREAD_COLOR);
    benchmark::DoNotOptimize(m.data);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  Record(state, "imread", seconds);
}

BENCHMARK(BM_PointerMove)->Args({6000, 4000})->Args({1632, 1224})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenJpegIntoWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Imread)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_jpeg.empty()) std::filesystem::remove(g_jpeg);
  auto ms = [](const char* k) { return g_ms.count(k) ? g_ms[k] : 0.0; };
  if (ms("move6000") > 0 && ms("move1632") > 0)
    std::printf(
        "pointer move, 200 measurements, 1600x1000 view: 24 MP %.3f ms, 2 MP %.3f ms (ratio %.2f); "
        "one plain copy of 24 MP %.3f ms\n",
        ms("move6000"), ms("move1632"), ms("move6000") / ms("move1632"), ms("copy"));
  if (ms("whole") > 0)
    std::printf("whole-picture redraw of 24 MP: %.3f ms, 20 a second = %.0f %% of one core while idle\n", ms("whole"),
                ms("whole") * 20 / 10);
  if (ms("open") > 0 && ms("imread") > 0)
    std::printf("24 MP JPEG into a measurement window %.1f ms, cv::imread %.1f ms (ratio %.2f)\n", ms("open"),
                ms("imread"), ms("open") / ms("imread"));
  return 0;
}
