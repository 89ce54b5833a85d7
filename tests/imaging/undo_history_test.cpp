#include "imaging/undo_history.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <thread>

#include "command_check.h"
#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "imaging/image_command.h"
#include "imaging/pixel_memory.h"
#include "imaging/tone_operations.h"
#include "test_images.h"

namespace {

// A document: one image and its history. Adjustment k adds k to blue, so the
// blue value of pixel (0, 0) tells which adjustments are applied.
struct Doc {
  RasterImage image = UniformImage(3, 2, 24, 0, 0, 0);
  UndoHistory history;
  int Blue() const { return Px(image, 0, 0)[0]; }
  void Adjust(int k) { ExecuteImageCommand(image, history, MakeAddRgb(0, 0, k), nullptr); }
};

class CountingProgress : public ProgressSink {
 public:
  void Reset() override { resets++; }
  void SetPercent(int p) override { last = p, calls++; }
  int resets = 0, calls = 0, last = -1;
};

}  // namespace

TEST(UndoHistory, Sequences) {
  // Each action: 'a' adjust by the next power of two, 'u' undo, 'r' redo,
  // or a level change "L<n>"; then the expected blue and list sizes.
  struct Case {
    const char* name;
    std::vector<std::string> actions;
    int blue, undo, redo;
  } cases[] = {
      {"three, undo twice, one new", {"a", "a", "a", "u", "u", "a"}, 1 + 8, 2, 0},
      {"then one undo returns to the first", {"a", "a", "a", "u", "u", "a", "u"}, 1, 1, 1},
      {"level 2 keeps the last two", {"L2", "a", "a", "a", "a", "u", "u", "u"}, 1 + 2, 0, 2},
      {"lowering drops redo first, then oldest",
       {"a", "a", "a", "a", "a", "a", "a", "a", "u", "u", "u", "L4"},
       31,
       4,
       0},
      {"level 0: adjustments work, nothing to undo", {"L0", "a", "a", "u"}, 3, 0, 0},
      {"negative level changes nothing", {"a", "L-1", "u"}, 0, 0, 1},
      {"undo and redo on empty lists do nothing", {"u", "r", "a", "r"}, 1, 1, 0},
      {"undo then redo", {"a", "a", "u", "r"}, 3, 2, 0},
  };
  for (const Case& c : cases) {
    Doc doc;
    int next = 1;
    for (const std::string& a : c.actions) {
      if (a == "a") doc.Adjust(next), next *= 2;
      if (a == "u") doc.history.Undo(doc.image);
      if (a == "r") doc.history.Redo(doc.image);
      if (a[0] == 'L') doc.history.SetUndoLevel(std::stoi(a.substr(1)));
    }
    EXPECT_EQ(doc.Blue(), c.blue) << c.name;
    EXPECT_EQ(doc.history.UndoCount(), c.undo) << c.name;
    EXPECT_EQ(doc.history.RedoCount(), c.redo) << c.name;
    EXPECT_EQ(doc.history.CanUndo(), c.undo > 0);
    EXPECT_EQ(doc.history.CanRedo(), c.redo > 0);
  }
}

TEST(UndoHistory, LoweringTheLevelDestroysTheOldestUndoStep) {
  Doc doc;
  for (int k = 1; k <= 128; k *= 2) doc.Adjust(k);
  for (int i = 0; i < 3; ++i) doc.history.Undo(doc.image);
  doc.history.SetUndoLevel(4);
  for (int i = 0; i < 4; ++i) doc.history.Undo(doc.image);
  EXPECT_EQ(doc.Blue(), 1);  // the first adjustment can no longer be undone
  EXPECT_FALSE(doc.history.CanUndo());
  EXPECT_EQ(doc.history.RedoCount(), 4);
}

TEST(UndoHistory, RedoReturnsExactlyTheAdjustedImage) {
  RasterImage image = RandomImage(9, 7, 24, 3);
  const RasterImage original = image;
  UndoHistory history;
  ExecuteImageCommand(image, history, MakeHueSaturation(130, 60), nullptr);
  const RasterImage adjusted = image;
  history.Undo(image);
  image.ConvertTo24();  // after an undo the image may be the 32-bit working form
  EXPECT_TRUE(SamePixels(image, original));
  history.Redo(image);
  EXPECT_TRUE(SamePixels(image, adjusted));
}

TEST(CommandFrame, StepsValidationCancelAndProgress) {
  // Cancel (no operation): no step, image unchanged and 24-bit.
  RasterImage image = RandomImage(4, 3, 24, 1);
  const RasterImage original = image;
  UndoHistory history;
  EXPECT_EQ(ExecuteImageCommand(image, history, nullptr, nullptr), ImageCommandResult::kNothing);
  EXPECT_EQ(history.UndoCount(), 0);
  EXPECT_TRUE(SamePixels(image, original));

  // An operation that refuses the image still records a step.
  struct Refuses : PixelProcess {
    bool Validate(const RasterImage&) const override { return false; }
    ProcessKind Kind() const override { return ProcessKind::kPerPixel; }
  };
  EXPECT_EQ(ExecuteImageCommand(image, history, std::make_unique<Refuses>(), nullptr), ImageCommandResult::kApplied);
  EXPECT_EQ(history.UndoCount(), 1);
  EXPECT_TRUE(SamePixels(image, original));

  // The operation sees the 32-bit working form; the document ends at 24 bits.
  struct SeesDepth : PixelProcess {
    int* seen;
    explicit SeesDepth(int* s) : seen(s) {}
    ProcessKind Kind() const override { return ProcessKind::kPerPixel; }
    void Enter(RasterImage& img) override { *seen = img.BitsPerPixel(); }
  };
  int seen = 0;
  CountingProgress progress;
  ExecuteImageCommand(image, history, std::make_unique<SeesDepth>(&seen), &progress);
  EXPECT_EQ(seen, 32);
  EXPECT_EQ(image.BitsPerPixel(), 24);
  EXPECT_EQ(progress.resets, 1);
  EXPECT_EQ(progress.last, 100);
  EXPECT_EQ(progress.calls, 3);  // 33, 66, 100: after each of three rows

  // An empty document: the step is recorded, nothing changes.
  RasterImage empty;
  EXPECT_EQ(ExecuteImageCommand(empty, history, MakeInvert(), nullptr), ImageCommandResult::kApplied);
  EXPECT_TRUE(empty.Empty());
  history.Undo(empty);
  EXPECT_TRUE(empty.Empty());
}

TEST(CommandFrame, ResizeStepUndoAndRedo) {
  RasterImage image = RandomImage(10, 8, 24, 2);
  const RasterImage original = image;
  UndoHistory history;
  for (int quality : {0, 1}) {
    EXPECT_EQ(ExecuteResizeCommand(image, history, 5, 3, quality, nullptr), ImageCommandResult::kApplied);
    EXPECT_EQ(image.Width(), 5);
    const RasterImage resized = image;
    history.Undo(image);
    EXPECT_TRUE(SamePixels(image, original));
    history.Redo(image);
    EXPECT_TRUE(SamePixels(image, resized));
    history.Undo(image);
  }
  // The same size records a step and leaves the pixels.
  EXPECT_EQ(ExecuteResizeCommand(image, history, 10, 8, 1, nullptr), ImageCommandResult::kApplied);
  EXPECT_TRUE(SamePixels(image, original));
}

// Memory that runs short anywhere in a command (a pixel block, an
// operation's own buffer, a throwing allocation) is reported, and picture and
// history stay exactly as they were, also a pending redo.
TEST(CommandFrame, ShortMemoryIsReportedAndChangesNothing) {
  struct RunsShort : PixelProcess {
    bool throws;
    explicit RunsShort(bool t) : throws(t) {}
    ProcessKind Kind() const override { return ProcessKind::kWholeImage; }
    void WholeImage(RasterImage& image, ProgressSink*) override {
      image.Row(0)[0] ^= 0xFF;  // half done when memory runs out
      if (throws) throw std::bad_alloc();
      NoteMemoryShortage();
    }
  };
  for (const bool throws : {false, true}) {
    RasterImage image = RandomImage(5, 4, 24, 7);
    UndoHistory history;
    ExecuteImageCommand(image, history, MakeInvert(), nullptr);
    ExecuteImageCommand(image, history, MakeGrey(), nullptr);
    history.Undo(image);
    const RasterImage before = image;
    EXPECT_EQ(ExecuteImageCommand(image, history, std::make_unique<RunsShort>(throws), nullptr),
              ImageCommandResult::kNoMemory);
    EXPECT_TRUE(SamePixels(image, before));
    EXPECT_EQ(image.BitsPerPixel(), 24);
    EXPECT_EQ(history.UndoCount(), 1);
    EXPECT_EQ(history.RedoCount(), 1);
    // The next command that gets its memory runs as usual.
    EXPECT_EQ(ExecuteImageCommand(image, history, MakeInvert(), nullptr), ImageCommandResult::kApplied);
    EXPECT_EQ(history.UndoCount(), 2);
  }
  // A picture too large to resize into is refused the same way.
  RasterImage image = RandomImage(3, 3, 24, 2);
  const RasterImage before = image;
  UndoHistory history;
  EXPECT_EQ(ExecuteResizeCommand(image, history, 100000, 100000, 0, nullptr), ImageCommandResult::kNoMemory);
  EXPECT_TRUE(SamePixels(image, before));
  EXPECT_EQ(history.UndoCount(), 0);
}

// Batch use keeps no history: each command frees the picture it replaced.
TEST(CommandFrame, UndoLevelZeroKeepsNoPicture) {
  RasterImage image = RandomImage(64, 64, 24, 3);
  UndoHistory history;
  history.SetUndoLevel(0);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(ExecuteImageCommand(image, history, MakeInvert(), nullptr), ImageCommandResult::kApplied);
  EXPECT_EQ(history.UndoCount(), 0);
  EXPECT_FALSE(history.CanUndo());
}

TEST(CommandFrame, ResizeTargetChecks) {
  struct Case {
    int w, h, result, cw, ch;
  } cases[] = {{0, 5, 39015, 0, 5},           {5, -1, 39015, 5, -1},
               {20000, 3, 0, 10000, 3},       {10000, 10000, 39016, 10000, 10000},
               {10000, 6990, 0, 10000, 6990}, {10000, 6991, 39016, 10000, 6991}};
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    EXPECT_EQ(static_cast<int>(CheckResizeTarget(w, h)), c.result) << c.w << "x" << c.h;
    EXPECT_EQ(w, c.cw);
    EXPECT_EQ(h, c.ch);
  }
}

// The command's fused path (rows converted as they are done, geometry on the
// 24-bit picture) gives the bytes of the plain 24 → 32 → operation → 24.
TEST(CommandFrame, SameBytesAsThePlainWorkingForm) {
  const std::function<std::unique_ptr<PixelProcess>()> ops[] = {
      [] { return MakeInvert(); },
      [] { return MakeHueSaturation(150, 30); },
      [] { return MakeAutoColour(); },
      [] { return MakeRotateAngle(33); },
      [] { return MakeFlip(); },
      [] { return MakeMirror(); },
      [] { return MakeRotate90(); },
      [] { return MakeRotate270(); },
      [] { return MakeGreyMedian(); },
      [] { return MakeMean(4); },
      [] { return MakeLowPass(); },
      [] { return MakeSharpen(4); },
      [] { return MakeRecursiveGaussian(3, 3); },
      [] { return MakeAutoLevels(); },
      [] { return MakeAutoContrast(); },
      [] { return MakeColourBalance(ToneRange::kShadows, 50, -30, 20, true); }};
  for (const Size2 s : kAwkwardSizes) {
    const RasterImage src = RandomImage(s.w, s.h, 24, s.w * 5 + s.h);
    int i = 0;
    for (const auto& make : ops)
      ExpectCommandMatchesWorkingForm(
          src, make, "op " + std::to_string(i++) + " on " + std::to_string(s.w) + "x" + std::to_string(s.h));
  }
}

// The window prepares a command on a worker thread while it paints the
// picture: preparing only reads the picture, and committing afterwards gives
// what the command gives in one go (every path of the frame: per-pixel in
// place, row by row, new picture, whole image, resize).
TEST(CommandFrame, PreparedOnAnotherThreadWhileThePictureIsRead) {
  const std::function<PreparedImageCommand(const RasterImage&)> prepare[] = {
      [](const RasterImage& p) { return PrepareImageCommand(p, MakeInvert(), nullptr); },
      [](const RasterImage& p) { return PrepareImageCommand(p, MakeBrightness(150, kChannelAll), nullptr); },
      [](const RasterImage& p) { return PrepareImageCommand(p, MakeFlip(), nullptr); },
      [](const RasterImage& p) { return PrepareImageCommand(p, MakeMean(5), nullptr); },
      [](const RasterImage& p) { return PrepareImageCommand(p, MakeRotateAngle(30), nullptr); },
      [](const RasterImage& p) { return PrepareResizeCommand(p, 50, 40, 1, nullptr); },
  };
  const RasterImage original = RandomImage(97, 61, 24, 21);
  for (std::size_t i = 0; i < std::size(prepare); ++i) {
    RasterImage image = original;
    UndoHistory history;
    PreparedImageCommand prepared;
    std::thread worker([&] { prepared = prepare[i](image); });
    unsigned sum = 0;  // what painting does meanwhile
    for (int pass = 0; pass < 20; ++pass)
      for (int y = 0; y < image.Height(); ++y) sum += image.Row(y)[pass % 3];
    worker.join();
    EXPECT_TRUE(SamePixels(image, original)) << i << " " << sum;
    ASSERT_EQ(CommitImageCommand(std::move(prepared), image, history), ImageCommandResult::kApplied) << i;

    RasterImage direct = original;
    UndoHistory directHistory;
    if (i == std::size(prepare) - 1)
      ExecuteResizeCommand(direct, directHistory, 50, 40, 1, nullptr);
    else
      CommitImageCommand(prepare[i](direct), direct, directHistory);
    EXPECT_TRUE(SamePixels(image, direct)) << i;
    history.Undo(image);
    EXPECT_TRUE(SamePixels(image, original)) << i;
  }
}
