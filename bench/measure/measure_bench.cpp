// The measurement core beside plain OpenCV: DrawAll against the same figures
// and labels drawn with direct OpenCV calls (and one copy of the picture, as
// every redraw makes), data file saving and loading at two sizes, and the
// scan-line area against OpenCV's contour area and a fill-and-count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/geometry.h"
#include "measure/line_entities.h"
#include "measure/measurement_file.h"

namespace {

// The figures are spread over this 2048 x 1536 area, and the horizontal and vertical lines and
// Distance ticks are drawn across its full width or height.
constexpr int kW = 2048, kH = 1536;

void FillMixed(MeasurementSession& m, int count, unsigned seed) {
  std::mt19937 rng(seed);
  // The ten kind values pick the figures with different weights: segments and circles take two
  // values each, the other six kinds one each.
  std::uniform_int_distribution<int> x(0, kW - 1), y(0, kH - 1), r(10, 300), kind(0, 9);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t id = static_cast<std::uint32_t>(i + 1);
    // The colour takes two random components cut to 0..255 and a fixed 200 as the third.
    const ColourRef c = MakeColourRef(x(rng) & 255, y(rng) & 255, 200);
    const cv::Point a(x(rng), y(rng)), b(x(rng), y(rng));
    switch (kind(rng)) {
      case 0:
        m.Append(std::make_unique<HorizontalLine>(id, c, 1, a));
        break;
      case 1:
        m.Append(std::make_unique<VerticalLine>(id, c, 1, a));
        break;
      case 2:
      case 3:
        m.Append(std::make_unique<LineSegment>(id, c, 2, a, b));
        break;
      case 4: {
        auto p = std::make_unique<Polyline>(id, c, 2, a);
        // Five vertices, placed by fixed offsets from a; the figure is closed for odd i, so about
        // half the polylines carry an area label.
        p->vertices = {a, {a.x + 200, a.y}, {a.x + 260, a.y + 150}, {a.x + 90, a.y + 240}, {a.x - 40, a.y + 120}};
        p->closed = i % 2;
        m.Append(std::move(p));
        break;
      }
      case 5:
      case 6:
        m.Append(std::make_unique<RadiusCircle>(id, c, 2, r(rng), a));
        break;
      case 7:
        m.Append(std::make_unique<Distance>(id, c, 1, a, b));
        break;
      case 8:
        m.Append(std::make_unique<VerticalSpacing>(id, c, 1, a, b));
        break;
      default: {
        auto g = std::make_unique<Angle>(id, c, 1, a);
        // Six points are set, but the direct drawing uses only the first four, as two lines.
        g->points = {{a, b, a, {a.x + 100, a.y - 80}, {a.x + 30, a.y + 5}, {a.x + 20, a.y + 20}}};
        m.Append(std::move(g));
        break;
      }
    }
  }
}

// The same figures and labels with direct OpenCV calls, labels and their
// places taken from a first DrawAll.
void DrawDirect(const MeasurementSession& m, cv::Mat& mat) {
  // Anti-aliasing is off and the last argument flips the text origin, for each label drawn here.
  const auto text = [&](const Entity& e, const std::string& s, cv::Point at) {
    cv::putText(mat, s, at, cv::FONT_HERSHEY_SIMPLEX, 0.7, e.drawColour, 2, cv::LINE_8, true);
  };
  for (const auto& p : m.Entities()) {
    const Entity& e = *p;
    const cv::Scalar& col = e.drawColour;
    const int w = e.lineWidth;
    // Distance and VerticalSpacing are tested only inside the LineSegment branch, so they get
    // their extra lines only when they derive from LineSegment.
    if (auto* h = dynamic_cast<const HorizontalLine*>(&e)) {
      cv::line(mat, {0, h->y}, {kW, h->y}, col, w);
    } else if (auto* v = dynamic_cast<const VerticalLine*>(&e)) {
      cv::line(mat, {v->x, 0}, {v->x, kH}, col, w);
    } else if (auto* l = dynamic_cast<const LineSegment*>(&e)) {
      cv::line(mat, {l->x1, l->y1}, {l->x2, l->y2}, col, w);
      if (dynamic_cast<const VerticalSpacing*>(&e)) {
        cv::line(mat, {0, l->y1}, {kW, l->y1}, col, w);
        cv::line(mat, {0, l->y2}, {kW, l->y2}, col, w);
      } else if (dynamic_cast<const Distance*>(&e)) {
        // Each end gets a tick 2 x 256 px long, at right angles to the segment. For a horizontal
        // segment phi is 0, so the tick at (x, y) runs from (x, y + 256) to (x, y - 256).
        const double phi = std::atan2(l->y2 - l->y1, l->x2 - l->x1), len = kW * 0.125;
        for (const cv::Point end : {cv::Point(l->x1, l->y1), cv::Point(l->x2, l->y2)})
          cv::line(mat,
                   cv::Point(static_cast<int>(end.x + len * std::cos(phi + CV_PI / 2)),
                             static_cast<int>(end.y + len * std::sin(phi + CV_PI / 2))),
                   cv::Point(static_cast<int>(end.x + len * std::cos(phi - CV_PI / 2)),
                             static_cast<int>(end.y + len * std::sin(phi - CV_PI / 2))),
                   col, w);
      }
    } else if (auto* pl = dynamic_cast<const Polyline*>(&e)) {
      const cv::Point* pts = pl->vertices.data();
      const int n = static_cast<int>(pl->vertices.size());
      // One contour of n points is drawn; closed turns the last-to-first edge on.
      cv::polylines(mat, &pts, &n, 1, pl->closed != 0, col, w);
    } else if (auto* c = dynamic_cast<const RadiusCircle*>(&e)) {
      cv::circle(mat, c->centre, c->radius, col, w);
      cv::line(mat, {c->centre.x - 5, c->centre.y}, {c->centre.x + 5, c->centre.y}, col, w);
      cv::line(mat, {c->centre.x, c->centre.y - 5}, {c->centre.x, c->centre.y + 5}, col, w);
    } else if (auto* a = dynamic_cast<const Angle*>(&e)) {
      cv::line(mat, a->points[0], a->points[1], col, w);
      cv::line(mat, a->points[2], a->points[3], col, w);
    }
    if (auto* pl = dynamic_cast<const Polyline*>(&e); pl && pl->closed) {
      // The area label sits above the length label; both are drawn.
      text(e, pl->AreaLabelText(), {e.labelPos.x, e.labelPos.y + 30});
    }
    // labelText and labelPos are the values the Scene's first DrawAll left, so both drawings print
    // the same strings at the same places.
    text(e, e.labelText, e.labelPos);
  }
}

// Built once on first use, through TheScene, and shared by the drawing benchmarks. source is
// random noise and never changes. Each benchmark copies it into working before it draws, so every
// draw starts from the same clean picture.
struct Scene {
  MeasurementSession session;
  Picture source{kW, kH, true};
  Picture working{kW, kH, true};
  Scene() {
    cv::randu(source.Mat(), cv::Scalar::all(0), cv::Scalar::all(255));
    FillMixed(session, 200, 7);
    working.CopyPixelsFrom(source);
    session.DrawAll(working);  // fills the labels for the direct version
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Seconds per call. BM_DrawAllVsDirectRatio sets all three, and main prints them only when
// g_direct is above zero.
double g_drawAll = 0, g_direct = 0, g_copy = 0;

void BM_DrawAll200(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    // The restoring copy is left out of the time, so only the drawing is measured.
    state.PauseTiming();
    s.working.CopyPixelsFrom(s.source);
    state.ResumeTiming();
    s.session.DrawAll(s.working);
    // Forces the drawn pixels to be written, so the drawing is not optimised away.
    benchmark::ClobberMemory();
  }
  g_drawAll = state.iterations() ? 1 : 0;
}

void BM_DirectOpenCv200(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    state.PauseTiming();
    s.working.CopyPixelsFrom(s.source);
    state.ResumeTiming();
    DrawDirect(s.session, s.working.Mat());
    benchmark::ClobberMemory();
  }
}

// The cost of one restoring copy on its own, the floor the drawing times sit on.
void BM_PictureCopy(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.working.CopyPixelsFrom(s.source);
    benchmark::ClobberMemory();
  }
}

// Both drawings alternate in one loop so load on the machine hits them alike;
// the ratio is reported as a counter.
void BM_DrawAllVsDirectRatio(benchmark::State& state) {
  Scene& s = TheScene();
  double model = 0, direct = 0, copy = 0;
  for (auto _ : state) {
    // A copy comes before each drawing, so DrawAll and the direct calls both draw over unmarked
    // pixels. The third copy is timed as the copy cost.
    s.working.CopyPixelsFrom(s.source);
    auto t0 = std::chrono::steady_clock::now();
    s.session.DrawAll(s.working);
    auto t1 = std::chrono::steady_clock::now();
    s.working.CopyPixelsFrom(s.source);
    auto t2 = std::chrono::steady_clock::now();
    DrawDirect(s.session, s.working.Mat());
    auto t3 = std::chrono::steady_clock::now();
    s.working.CopyPixelsFrom(s.source);
    auto t4 = std::chrono::steady_clock::now();
    model += std::chrono::duration<double>(t1 - t0).count();
    direct += std::chrono::duration<double>(t3 - t2).count();
    copy += std::chrono::duration<double>(t4 - t3).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["drawall_ms"] = model / n * 1e3;
  state.counters["direct_ms"] = direct / n * 1e3;
  state.counters["copy_ms"] = copy / n * 1e3;
  // For example, 1.2 ms of DrawAll against 1.0 ms direct gives 1.2.
  state.counters["drawall_vs_direct"] = model / direct;
  state.counters["drawall_vs_copy"] = model / copy;
  g_drawAll = model / n;
  g_direct = direct / n;
  g_copy = copy / n;
}

// Seed 11 matches BM_Save, so the loaded file holds the same entities that BM_Save stores.
std::string FileOf(int count) {
  MeasurementSession m;
  FillMixed(m, count, 11);
  return StoreMeasurements(m);
}

void BM_Save(benchmark::State& state) {
  MeasurementSession m;
  FillMixed(m, static_cast<int>(state.range(0)), 11);
  for (auto _ : state) benchmark::DoNotOptimize(StoreMeasurements(m));
  // Iteration-invariant rate with kInvert gives time per entity. For example, 10 000 entities
  // stored in 5 ms give 500 ns.
  state.counters["ns_per_entity"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Load(benchmark::State& state) {
  const std::string bytes = FileOf(static_cast<int>(state.range(0)));
  // A view of the string's bytes; bytes lives until the function returns.
  const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  for (auto _ : state) {
    // A fresh session each time, so every load starts empty.
    MeasurementSession m;
    auto r = LoadMeasurements(span, m);
    if (!r.ok) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(m.Entities().data());
  }
  state.counters["ns_per_entity"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // File size in megabytes times iterations, over the elapsed time.
  state.counters["MB_per_s"] =
      benchmark::Counter(static_cast<double>(bytes.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// Seed 3 makes every call return the same outline.
std::vector<cv::Point> BigPolygon() {
  // 1 000 vertices around an irregular closed outline spanning 4 000 rows.
  std::vector<cv::Point> v;
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> jitter(0.85, 1.0);
  for (int i = 0; i < 1000; ++i) {
    const double a = 2 * CV_PI * i / 1000;
    const double k = jitter(rng);
    // With k at most 1, x stays within 1500..4500 and y within 1..3999. Vertices step by 2π/1000
    // around the centre (3000, 2000).
    v.emplace_back(static_cast<int>(3000 + 1500 * k * std::cos(a)), static_cast<int>(2000 + 1999 * k * std::sin(a)));
  }
  return v;
}

double g_scan = 0, g_contour = 0, g_fill = 0;

void BM_AreaScanLines(benchmark::State& state) {
  const auto v = BigPolygon();
  for (auto _ : state) benchmark::DoNotOptimize(PolygonScanArea(v));
  // Computed once more after the loop, for main's printout.
  g_scan = PolygonScanArea(v);
}

void BM_AreaCvContourArea(benchmark::State& state) {
  const auto v = BigPolygon();
  for (auto _ : state) benchmark::DoNotOptimize(cv::contourArea(v));
  g_contour = cv::contourArea(v);
}

void BM_AreaCvFillAndCount(benchmark::State& state) {
  const auto v = BigPolygon();
  // 4001 rows by 4600 columns hold every vertex, since y ≤ 3999 and x ≤ 4500.
  cv::Mat mask(4001, 4600, CV_8UC1);
  for (auto _ : state) {
    // Cleared each iteration because fillPoly only sets pixels and never clears them.
    mask.setTo(0);
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{v}, cv::Scalar(1));
    benchmark::DoNotOptimize(cv::countNonZero(mask));
  }
  // The mask still holds the last iteration's fill.
  g_fill = cv::countNonZero(mask);
}

BENCHMARK(BM_PictureCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAll200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectOpenCv200)->Unit(benchmark::kMillisecond);
// Two seconds at least, so the accumulated ratio rests on many alternating pairs.
BENCHMARK(BM_DrawAllVsDirectRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Each is run at 10 000 and 100 000 entities.
BENCHMARK(BM_Save)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaScanLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaCvContourArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaCvFillAndCount)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Prints only if the ratio benchmark ran, since only it sets g_direct.
  if (g_direct > 0)
    std::printf("DrawAll of 200 entities: %.3f ms, direct OpenCV %.3f ms (ratio %.3f), picture copy %.3f ms\n",
                g_drawAll * 1e3, g_direct * 1e3, g_drawAll / g_direct, g_copy * 1e3);
  // The three areas are printed side by side; any method filtered out of the run shows 0.
  if (g_scan > 0)
    std::printf("Area of 1000 vertices over 4000 rows: scan lines %.0f px, contourArea %.0f, fill-and-count %.0f\n",
                g_scan, g_contour, g_fill);
  return 0;
}
