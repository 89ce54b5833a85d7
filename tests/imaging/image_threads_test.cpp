// Every image operation cut into bands of rows must give the bytes of one
// thread, at sizes that cut the bands unevenly; the bands' progress must
// reach the status bar in order.
#include "imaging/image_threads.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "imaging/histogram.h"
#include "imaging/image_command.h"
#include "imaging/pixel_memory.h"
#include "imaging/tone_operations.h"
#include "test_images.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets the cap for one test and puts the default back after it.
class ImageThreadsTest : public ::testing::Test {
 protected:
  // Zero restores the default after each test, so a cap set in one test never leaks into the next.
  void TearDown() override { SetImageThreads(0); }
};

// Random bytes whose range widens downwards, so the statistics of the auto
// operations depend on every band; alpha translucent unless opaque.
RasterImage BandedImage(int w, int h, int bits, bool opaque) {
  RasterImage img;
  EXPECT_TRUE(img.Create(w, h, bits));
  // Seeded from the size alone, so the same dimensions always give the same bytes; each source is
  // built once and fed to every thread count.
  std::mt19937 rng(static_cast<unsigned>(w * 131 + h));
  // Bytes per pixel: 3 at 24 bits, 4 at 32.
  const int n = bits / 8;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * n; ++x) {
      // The span grows 12 per row from 20 and stops at 255: row 0 draws 0–19, row 10 draws 0–139,
      // and row 20 onward draws 0–254.
      const int span = std::min(255, 20 + 12 * y);
      img.Row(y)[x] = static_cast<std::uint8_t>(y % 3 + static_cast<int>(rng() % span));
      // Every fourth byte of a 32-bit row is alpha; opaque pictures force it to 255, translucent
      // ones keep the random value.
      if (n == 4 && x % 4 == 3 && opaque) img.Row(y)[x] = 255;
    }
  return img;
}

// Pairs a name with a factory, so each run gets a fresh process; every command takes ownership of
// the unique_ptr it is given.
struct Operation {
  const char* name;
  std::function<std::unique_ptr<PixelProcess>()> make;
};

// Tone maps, statistics-driven auto operations, kernels, means, median, gaussian and geometry all
// run at each size.
const Operation kOperations[] = {
    {"brightness", [] { return MakeBrightness(140, kChannelAll); }},
    {"contrast green", [] { return MakeContrast(170, kChannelGreen); }},
    {"gamma", [] { return MakeGamma(1.7, kChannelAll); }},
    {"invert", [] { return MakeInvert(); }},
    {"grey", [] { return MakeGrey(); }},
    {"pseudo colour", [] { return MakePseudoColour(); }},
    {"add rgb", [] { return MakeAddRgb(40, -30, 7); }},
    {"hue saturation", [] { return MakeHueSaturation(130, 60); }},
    {"levels", [] { return MakeLevels(30, 200, kChannelAll); }},
    {"auto levels", [] { return MakeAutoLevels(); }},
    {"auto contrast", [] { return MakeAutoContrast(); }},
    {"auto colour", [] { return MakeAutoColour(); }},
    {"colour balance", [] { return MakeColourBalance(ToneRange::kMidtones, 40, -20, 60, true); }},
    {"low pass 3x3", [] { return MakeLowPass(); }},
    {"anti-alias 5x5", [] { return MakeAntiAlias(); }},
    {"sharpen", [] { return MakeSharpen(2); }},
    {"wide sums 3x3",
     [] {
       return MakeConvolution(3, {90, -90, 90, -90, 90, -90, 90, -90, 90}, 70, 9);
     }},
    {"mean 3", [] { return MakeMean(3); }},
    {"mean 4", [] { return MakeMean(4); }},
    {"median", [] { return MakeGreyMedian(); }},
    {"gauss", [] { return MakeRecursiveGaussian(3, 6); }},
    {"flip", [] { return MakeFlip(); }},
    {"mirror", [] { return MakeMirror(); }},
    {"rotate 90", [] { return MakeRotate90(); }},
    {"rotate 270", [] { return MakeRotate270(); }},
    {"rotate 33", [] { return MakeRotateAngle(33); }},
};

// 1 × 1, one row, one column, odd sizes, fewer rows than bands, and a width
// whose bytes leave a partial column strip beside whole ones.
constexpr Size2 kSizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {5, 3}, {13, 9}, {67, 41}, {150, 4}};

// The picture, the result of every command, the histogram and colour count.
struct Results {
  std::vector<RasterImage> pictures;
  HistogramRecord histogram;
  std::int64_t colours = 0;
};

// Runs each operation on its own copy of src, then four resizes, then counts src's histogram and
// colours; the order of pictures is fixed, so two runs compare index by index.
Results RunAll(const RasterImage& src) {
  Results r;
  for (const Operation& op : kOperations) {
    RasterImage image = src;
    UndoHistory history;
    // No progress sink here; any result other than applied is reported with the operation's name.
    EXPECT_EQ(ExecuteImageCommand(image, history, op.make(), nullptr), ImageCommandResult::kApplied) << op.name;
    r.pictures.push_back(std::move(image));
  }
  // Qualities 0 and 1, each to an enlarged and a shrunken size: a 13×9 source goes to 27×27 and
  // 7×2, a 1×1 source to 3×3 and 1×2.
  for (int quality = 0; quality < 2; ++quality)
    for (const Size2 to : {Size2{src.Width() * 2 + 1, src.Height() * 3}, Size2{src.Width() / 2 + 1, 2}}) {
      RasterImage image = src;
      UndoHistory history;
      EXPECT_EQ(ExecuteResizeCommand(image, history, to.w, to.h, quality, nullptr), ImageCommandResult::kApplied);
      r.pictures.push_back(std::move(image));
    }
  r.histogram = HistogramRecord::Count(src);
  r.colours = CountColours(src);
  return r;
}

// For each size and depth, a single-thread run is the reference that 2, 3 and 7 threads must match
// byte for byte, histogram and colour count included.
TEST_F(ImageThreadsTest, EveryOperationGivesTheBytesOfOneThread) {
  for (const Size2 size : kSizes)
    for (const auto& [bits, opaque] : {std::pair{24, true}, std::pair{32, true}, std::pair{32, false}}) {
      const RasterImage src = BandedImage(size.w, size.h, bits, opaque);
      SetImageThreads(1);
      // Confirms the cap was taken as asked, so no comparison quietly runs at another thread
      // count.
      ASSERT_EQ(ImageThreads(), 1);
      const Results one = RunAll(src);
      for (const int threads : {2, 3, 7}) {
        SetImageThreads(threads);
        ASSERT_EQ(ImageThreads(), threads);
        const Results many = RunAll(src);
        const std::string where = std::to_string(size.w) + "x" + std::to_string(size.h) + "x" + std::to_string(bits) +
                                  (opaque ? "" : " translucent") + ", " + std::to_string(threads) + " threads: ";
        for (std::size_t i = 0; i < one.pictures.size(); ++i) {
          // Indexes past the operations are the four resizes, named resize 0 to resize 3.
          const std::string what =
              i < std::size(kOperations) ? kOperations[i].name : "resize " + std::to_string(i - std::size(kOperations));
          EXPECT_TRUE(SamePixels(many.pictures[i], one.pictures[i])) << where << what;
        }
        EXPECT_EQ(many.histogram.counts, one.histogram.counts) << where << "histogram";
        EXPECT_EQ(many.colours, one.colours) << where << "colour count";
      }
    }
}

// Records what reaches the sink; a second caller at once would show as a
// second thread inside.
class RecordingProgress : public ProgressSink {
 public:
  // Reset shows as -1, a value no percentage takes, so the test can check that it came first.
  void Reset() override { percents.push_back(-1); }
  void SetPercent(int percent) override {
    // fetch_add returns the count before this call; anything but zero means another thread is
    // inside SetPercent.
    EXPECT_EQ(inside_.fetch_add(1), 0) << "two threads reported at once";
    percents.push_back(percent);
    // Yielding while marked inside widens the window in which a concurrent caller would be caught.
    std::this_thread::yield();
    inside_.fetch_sub(1);
  }
  std::vector<int> percents;

 private:
  std::atomic<int> inside_{0};
};

// With three threads, each case must reset first, end at 100, and report strictly rising percents
// in between.
TEST_F(ImageThreadsTest, ProgressRisesOncePerPercentToHundred) {
  SetImageThreads(3);
  const RasterImage src = BandedImage(40, 700, 24, true);
  const RasterImage translucent = BandedImage(40, 300, 32, false);
  struct Case {
    const char* name;
    const RasterImage* picture;
    std::function<std::unique_ptr<PixelProcess>()> make;  // null: bilinear resize
  } cases[] = {
      {"per pixel", &src, [] { return MakeHueSaturation(150, 50); }},
      {"kernel", &src, [] { return MakeSharpen(3); }},
      {"kernel on the working form", &translucent, [] { return MakeGreyMedian(); }},
      {"mean", &src, [] { return MakeMean(5); }},
      {"weighted mean", &translucent, [] { return MakeMean(3); }},
      {"gauss", &src, [] { return MakeRecursiveGaussian(4, 4); }},
      {"rotate", &src, [] { return MakeRotateAngle(10); }},
      {"resize", &src, nullptr},
  };
  for (const Case& c : cases) {
    RecordingProgress progress;
    RasterImage image = *c.picture;
    UndoHistory history;
    // A null factory selects the resize to 77×1300 at quality 1.
    const ImageCommandResult result = c.make ? ExecuteImageCommand(image, history, c.make(), &progress)
                                             : ExecuteResizeCommand(image, history, 77, 1300, 1, &progress);
    ASSERT_EQ(result, ImageCommandResult::kApplied) << c.name;
    ASSERT_GE(progress.percents.size(), 2u) << c.name;
    EXPECT_EQ(progress.percents.front(), -1) << c.name << ": reset first";
    EXPECT_EQ(progress.percents.back(), 100) << c.name;
    // Starts at 1 to skip the -1 reset; strict less-than rejects any repeated or backward percent.
    for (std::size_t i = 1; i + 1 < progress.percents.size(); ++i)
      EXPECT_LT(progress.percents[i], progress.percents[i + 1]) << c.name << " at " << i;
  }
}

// A band that throws or runs short of memory on a worker must still reach
// the command, which decides on the calling thread.
TEST_F(ImageThreadsTest, BandsHandBackExceptionsAndShortages) {
  SetImageThreads(4);
  std::vector<int> seen(103, 0);
  // 103 units in 4 bands divide unevenly; each visit adds one to its index.
  ForEachBand(103, 4, [&](int, int begin, int end) {
    for (int i = begin; i < end; ++i) ++seen[i];
  });
  // Exactly 103 entries at 1 means no unit was skipped or run twice.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 103) << "every unit once";

  // The exception thrown in band 3 must come out of ForEachBand on this calling thread.
  EXPECT_THROW(ForEachBand(8, 4,
                           [](int band, int, int) {
                             if (band == 3) throw std::runtime_error("band 3");
                           }),
               std::runtime_error);

  // A shortage noted in band 2 must raise the calling thread's counter, whichever thread ran the
  // band.
  const std::uint64_t before = MemoryShortagesOnThisThread();
  ForEachBand(8, 4, [](int band, int, int) {
    if (band == 2) NoteMemoryShortage();
  });
  EXPECT_GT(MemoryShortagesOnThisThread(), before);
}

TEST_F(ImageThreadsTest, EnvironmentWinsOverTheSetting) {
  // Setting 0 means all cores, and that count must not exceed kMaxImageThreads.
  SetImageThreads(0);
  const int allCores = ImageThreads();
  EXPECT_LE(allCores, kMaxImageThreads);
  struct Case {
    const char* env;  // null: unset
    int setting, expected;
  } cases[] = {
      {nullptr, 0, allCores},
      {nullptr, 3, 3},
      {"2", 5, 2},
      {"5", 0, 5},
      {"many", 3, 3},
      {"", 3, 3},
      {"0", 3, allCores},
      // Absurd counts are capped, never handed to the pool.
      {"2147483647", 3, kMaxImageThreads},
      {"99999999999999999999", 3, 3},
      {nullptr, 2147483647, kMaxImageThreads},
      {nullptr, 100000, kMaxImageThreads},
  };
  // A numeric variable overrides the setting, even a setting of 0. Text, an empty string or a
  // number too long to parse fall back to the setting. 0 means all cores, and counts above
  // kMaxImageThreads from either source are capped.
  for (const Case& c : cases) {
    if (c.env)
      setenv("OCULARIS_THREADS", c.env, 1);
    else
      unsetenv("OCULARIS_THREADS");
    EXPECT_EQ(ApplyImageThreadsSetting(c.setting), c.expected) << (c.env ? c.env : "unset") << " / " << c.setting;
  }
  // Unset so later tests see no override.
  unsetenv("OCULARIS_THREADS");
}

// A missing settings file reads as 0, meaning all cores; a THREADS key under the IMAGE section,
// with CRLF lines, reads back its number.
TEST(ImageThreadsSetting, MissingReadsAsAllCores) {
  const TempDir dir("image-threads");
  const auto file = dir / "Ocularis.ini";
  EXPECT_EQ(ReadImageThreadsSetting(file), 0);
  WriteFileBytes(file, "[IMAGE]\r\nTHREADS=3\r\n");
  EXPECT_EQ(ReadImageThreadsSetting(file), 3);
}

}  // namespace
