// The live picture's path: frames handed over between threads, what each
// frame gets before it is shown, and where it is shown.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <random>
#include <thread>
#include <vector>

#include "capture/frame_mailbox.h"
#include "capture/live_frame.h"
#include "capture/live_view_geometry.h"
#include "capture/measurement_overlay.h"
#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/line_entities.h"
#include "measure/measurement_session.h"

namespace {

TEST(LiveView, BoxIsTheLargest4By3FlushWithTheBottom) {
  const struct {
    int ww, wh, fw, fh;
    LiveViewRect box;
  } cases[] = {
      {800, 700, 640, 480, {0, 100, 800, 600}},  // taller than 4:3: moved down to the bottom
      {1200, 700, 640, 480, {0, 0, 933, 700}},   // wider: from the left edge
      {640, 480, 642, 480, {0, 0, 640, 480}},
      {1, 1, 640, 480, {}},  // nothing fits
      {800, 600, 0, 480, {}},
      {0, 600, 640, 480, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(LiveViewBox(c.ww, c.wh, c.fw, c.fh), c.box) << c.ww << "x" << c.wh;
}

TEST(LiveView, WindowPointsMapToThePixelShownThere) {
  const LiveViewRect box = LiveViewBox(800, 700, 640, 480);
  const struct {
    int x, y;
    bool over;
    LivePicturePoint p;
  } cases[] = {
      {0, 699, true, {0, 0}},                            // bottom-left corner: bottom row
      {0, 100, true, {0, 479}},                          // top of the picture: top row
      {799, 699, true, {639, 0}},                        // bottom-right
      {400, 400, true, {320, 239}}, {0, 99, false, {}},  // above the picture
      {800, 500, false, {}},        {-1, 500, false, {}},
  };
  for (const auto& c : cases) {
    const auto p = LivePictureAt(box, 640, 480, c.x, c.y);
    ASSERT_EQ(p.has_value(), c.over) << c.x << "," << c.y;
    if (p) {
      EXPECT_EQ(*p, c.p) << c.x << "," << c.y;
    }
  }
}

// A top-down frame with padded rows arrives bottom-up; a frame replaced
// before it was taken counts as dropped; nothing new gives nothing.
TEST(FrameMailbox, KeepsTheNewestFrameBottomUp) {
  int wakes = 0;
  FrameMailbox mailbox([&] { ++wakes; });
  const int w = 642, h = 3, stride = 1928;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * h, 0);
  for (int y = 0; y < h; ++y) std::memset(rows.data() + y * stride, 10 * (y + 1), 3 * w);
  FrameView frame{rows.data(), w, h, stride, true};
  mailbox.Post(frame);
  mailbox.Post(frame);
  EXPECT_EQ(wakes, 1);  // the second waits for the first to be taken
  Picture* taken = mailbox.Take();
  ASSERT_NE(taken, nullptr);
  EXPECT_TRUE(taken->BottomUp());
  EXPECT_EQ(taken->Stride(), 1928);
  EXPECT_EQ(taken->Row(0)[0], 30);  // bottom row first
  EXPECT_EQ(taken->Row(2)[3 * w - 1], 10);
  EXPECT_EQ(mailbox.Take(), nullptr);
  EXPECT_EQ(mailbox.Posted(), 2u);
  EXPECT_EQ(mailbox.Dropped(), 1u);
  mailbox.Post(frame);
  EXPECT_EQ(wakes, 2);
}

// The streaming thread never waits and the taker always gets a whole frame:
// every row of a taken frame carries the same number, and numbers only grow.
TEST(FrameMailbox, HandsOverWholeFramesAcrossThreads) {
  std::atomic<int> wakes{0};
  FrameMailbox mailbox([&] { wakes.fetch_add(1, std::memory_order_relaxed); });
  constexpr int kFrames = 5000, w = 64, h = 48;
  std::atomic<bool> done{false};
  std::thread camera([&] {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * 3 * h);
    for (int n = 1; n <= kFrames; ++n) {
      std::memset(rows.data(), n & 255, rows.size());
      for (int y = 0; y < h; ++y) rows[static_cast<std::size_t>(y) * w * 3 + 1] = static_cast<std::uint8_t>(n >> 8);
      mailbox.Post(FrameView{rows.data(), w, h, w * 3, true});
    }
    done = true;
  });
  int last = 0, taken = 0;
  while (!done || mailbox.Posted() != mailbox.Taken() + mailbox.Dropped()) {
    if (Picture* p = mailbox.Take()) {
      const int n = p->Row(0)[0] | p->Row(0)[1] << 8;
      for (int y = 0; y < h; ++y) {
        ASSERT_EQ(p->Row(y)[3 * w - 1], n & 255) << "torn frame";
        ASSERT_EQ(p->Row(y)[1], n >> 8) << "torn frame";
      }
      EXPECT_GT(n, last);
      last = n;
      ++taken;
    }
  }
  camera.join();
  EXPECT_EQ(mailbox.Posted(), static_cast<std::uint64_t>(kFrames));
  EXPECT_EQ(mailbox.Taken() + mailbox.Dropped(), mailbox.Posted());
  EXPECT_GT(taken, 0);
}

// The snapshot carries the measurements (smoothed with the frame when noise
// elimination is on) and never the pointer's cross; the frame's buffer is
// used again, so nothing is copied when noise elimination is off.
TEST(LiveFrame, SnapshotHasTheMeasurementsButNotTheCross) {
  for (NoiseMode noise : {NoiseMode::kOff, NoiseMode::kLight, NoiseMode::kStrong}) {
    MeasurementSession session;
    session.Append(std::make_unique<LineSegment>(1, MakeColourRef(255, 0, 0), 3, cv::Point(10, 40), cv::Point(90, 40)));
    session.mousePos = {50, 10};
    Picture expected(100, 60, true);
    session.DrawAll(expected);
    if (noise != NoiseMode::kOff) {
      const int k = noise == NoiseMode::kLight ? 5 : 9;
      cv::GaussianBlur(expected.Mat(), expected.Mat(), cv::Size(k, k), 1.0, 1.0);
    }
    Picture snapshot;
    for (int round = 0; round < 2; ++round) {  // the second with the buffers of the first
      Picture frame(100, 60, true);
      const std::uint8_t* pixels = frame.Data();
      int checked = 0;
      ProcessLiveFrame(frame, session, noise, snapshot, [&](const Picture& s) {
        ++checked;
        EXPECT_EQ(&s, &snapshot);
      });
      EXPECT_EQ(checked, 1);
      ASSERT_EQ(snapshot.Width(), 100);
      EXPECT_TRUE(snapshot.BottomUp());
      EXPECT_EQ(0, std::memcmp(snapshot.Data(), expected.Data(), expected.ByteSize())) << static_cast<int>(noise);
      EXPECT_EQ(frame.Width(), 100);  // a buffer for the next frame
      if (noise == NoiseMode::kOff) {
        EXPECT_EQ(snapshot.Data(), pixels);  // taken over, not copied
      }
    }
  }
}

// Kept measurements leave every frame exactly as drawing them would, on any
// background, and a change goes back to drawing until they are steady again.
TEST(MeasurementOverlay, KeptMeasurementsEqualDrawingThem) {
  MeasurementSession session;
  const ColourRef green = MakeColourRef(0, 255, 0), black = MakeColourRef(0, 0, 0);
  session.Append(std::make_unique<LineSegment>(1, green, 3, cv::Point(5, 5), cv::Point(150, 90)));
  session.Append(std::make_unique<RadiusCircle>(2, black, 2, 30, cv::Point(80, 50)));  // black on black too
  session.Append(std::make_unique<Distance>(3, MakeColourRef(255, 255, 0), 1, cv::Point(10, 80), cv::Point(140, 20)));
  MeasurementOverlay overlay;
  std::mt19937 rng(5);
  for (int n = 0; n < 8; ++n) {
    if (n == 5) {  // a change: drawn directly again, then kept anew
      session.Append(std::make_unique<HorizontalLine>(4, green, 1, cv::Point(0, 30)));
      overlay.Invalidate();
    }
    Picture frame(160, 100, true);
    for (std::size_t i = 0; i < frame.ByteSize(); ++i) frame.Data()[i] = static_cast<std::uint8_t>(rng());
    Picture expected = frame;
    session.DrawAll(expected);
    overlay.Draw(session, frame);
    EXPECT_EQ(0, std::memcmp(frame.Data(), expected.Data(), expected.ByteSize())) << "frame " << n;
    // Kept after three steady frames (from frame 2 on, and again at 7).
    EXPECT_EQ(overlay.Cached(), n == 2 || n == 3 || n == 4 || n == 7) << n;
  }
}

}  // namespace
