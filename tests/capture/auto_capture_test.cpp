#include "capture/auto_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/camera.h"
#include "capture/capture_reasons.h"
#include "platform/picture_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A 3 x 2 picture whose buffer rows differ: buffer row y is (10y, 20y + 5, 200).
Picture RowPicture(bool bottomUp) {
  Picture p(3, 2, bottomUp);
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) {
      std::uint8_t* px = p.Row(y) + 3 * x;
      px[0] = static_cast<std::uint8_t>(10 * y);
      px[1] = static_cast<std::uint8_t>(20 * y + 5);
      px[2] = 200;
    }
  return p;
}

class AutoCaptureTest : public ::testing::Test {
 protected:
  AutoCaptureTest() {
    run.rec.folder = dir.path().string();
    run.rec.lastTime = 1000;
    run.rec.enabled = 1;
    run.rec.picType = 1;
  }

  // One frame at the clock's current second.
  AutoCaptureResult Frame() { return run.OnFrame(picture); }

  TempDir dir{"auto-capture"};
  std::int64_t now = 1000;
  AutoCaptureRun run{[this] { return now; }};
  Picture picture = RowPicture(true);
};

TEST(AutoCaptureFileName, FolderPrefixSignedIdAndExtensionByType) {
  struct Case {
    std::int32_t type;
    std::uint32_t id;
    const char* name;
  } cases[] = {
      {0, 41, "/img/AutoPic42.JPG"},        {2, 0, "/img/AutoPic1.TIF"},
      {1, 9, "/img/AutoPic10.BMP"},         {7, 0, "/img/AutoPic1.BMP"},
      {-1, 0, "/img/AutoPic1.BMP"},         {0, 0x7FFFFFFF, "/img/AutoPic-2147483648.JPG"},
      {0, 0xFFFFFFFF, "/img/AutoPic0.JPG"},
  };
  for (const Case& c : cases) {
    AutoCaptureRecord rec;
    rec.folder = "/img";
    rec.picType = c.type;
    rec.id = c.id;
    EXPECT_EQ(NextAutoCaptureFile(rec), c.name) << c.type << " " << c.id;
    EXPECT_EQ(rec.id, c.id + 1);
  }
}

// Interval 1 s with frames arriving steadily (four a second): a file every
// 2 s, since the time since the last one must exceed the interval.
TEST_F(AutoCaptureTest, IntervalOfOneWritesEveryTwoSeconds) {
  run.rec.interval = 1;
  std::vector<std::int64_t> writtenAt;
  for (now = 1000; now <= 1008; ++now)
    for (int frame = 0; frame < 4; ++frame)
      if (Frame().status == AutoCaptureResult::Status::kWritten) writtenAt.push_back(now);
  EXPECT_EQ(writtenAt, (std::vector<std::int64_t>{1002, 1004, 1006, 1008}));
  EXPECT_EQ(run.rec.id, 4u);
  EXPECT_EQ(run.rec.lastTime, 1008);
  EXPECT_TRUE(fs::exists(dir / "AutoPic4.BMP"));
}

// A negative interval (a damaged record) is never a file on every frame.
TEST_F(AutoCaptureTest, NegativeIntervalWritesAtMostOncePerSecond) {
  run.rec.interval = -5;
  int written = 0;
  for (now = 1000; now <= 1003; ++now)
    for (int frame = 0; frame < 30; ++frame) written += Frame().status == AutoCaptureResult::Status::kWritten;
  EXPECT_EQ(written, 3);
}

TEST_F(AutoCaptureTest, DisabledDoesNothingAndEnablingLongAfterWritesOnTheNextFrame) {
  run.rec.interval = 3600;
  run.rec.enabled = 0;
  now = 1000 + 86400;
  EXPECT_EQ(Frame().status, AutoCaptureResult::Status::kNotDue);
  EXPECT_EQ(run.rec.id, 0u);
  EXPECT_EQ(run.rec.lastTime, 1000);
  run.rec.enabled = 1;
  const AutoCaptureResult r = Frame();
  EXPECT_EQ(r.status, AutoCaptureResult::Status::kWritten);
  EXPECT_EQ(r.path, (dir / "AutoPic1.BMP").string());
  EXPECT_EQ(run.rec.lastTime, now);
  EXPECT_EQ(Frame().status, AutoCaptureResult::Status::kNotDue);
}

TEST_F(AutoCaptureTest, DefaultPrefixAndTiffTypeStartAtOneAndCarryTheCalibration) {
  AutoCaptureRecord fresh;
  run.rec.prefix = fresh.prefix;
  run.rec.picType = 2;
  now = 1002;
  const PictureCalibration calibration{0.5, 0.25};
  const AutoCaptureResult r = run.OnFrame(picture, &calibration);
  ASSERT_EQ(r.status, AutoCaptureResult::Status::kWritten) << r.error;
  EXPECT_EQ(r.path, (dir / "AutoPic1.TIF").string());
  EXPECT_NE(ReadFileBytes(r.path).find("unit=um"), std::string::npos);
}

// A fresh start has no scale (0 um per pixel): the TIFF is still written,
// without a calibration; an empty folder is refused, never the root folder.
TEST_F(AutoCaptureTest, NoScaleStillWritesTheTiffAndAnEmptyFolderIsRefused) {
  run.rec.picType = 2;
  now = 1002;
  const PictureCalibration unset{0, 0};
  const AutoCaptureResult r = run.OnFrame(picture, &unset);
  ASSERT_EQ(r.status, AutoCaptureResult::Status::kWritten) << r.error;
  EXPECT_EQ(ReadFileBytes(r.path).find("unit=um"), std::string::npos);

  run.rec.folder.clear();
  now = 1004;
  const AutoCaptureResult refused = Frame();
  EXPECT_EQ(refused.status, AutoCaptureResult::Status::kFailed);
  EXPECT_NE(refused.error.find("no folder"), std::string::npos) << refused.error;
  EXPECT_EQ(run.rec.id, 1u);
}

// Names of an earlier series are passed over, whatever holds them, and
// what they hold stays as it was.
TEST_F(AutoCaptureTest, TakenNamesAreNeverOverwritten) {
  WriteFileBytes(dir / "AutoPic1.BMP", "earlier");
  fs::create_directory(dir / "AutoPic2.BMP");
  fs::create_symlink(dir / "missing", dir / "AutoPic3.BMP");
  now = 1002;
  const AutoCaptureResult r = Frame();
  ASSERT_EQ(r.status, AutoCaptureResult::Status::kWritten) << r.error;
  EXPECT_EQ(r.path, (dir / "AutoPic4.BMP").string());
  EXPECT_EQ(run.rec.id, 4u);
  EXPECT_EQ(ReadFileBytes(dir / "AutoPic1.BMP"), "earlier");
  EXPECT_TRUE(fs::is_directory(dir / "AutoPic2.BMP"));
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A file that cannot be written is reported and counted; the number and the
// time move on, and capture goes on once the folder is there.
TEST_F(AutoCaptureTest, WriteFailureIsReportedCountedAndCaptureGoesOn) {
  run.rec.folder = (dir / "not-yet").string();
  now = 1002;
  const AutoCaptureResult failed = Frame();
  EXPECT_EQ(failed.status, AutoCaptureResult::Status::kFailed);
  EXPECT_EQ(failed.path, (dir / "not-yet" / "AutoPic1.BMP").string());
  EXPECT_NE(failed.error.find(failed.path), std::string::npos);
  EXPECT_EQ(run.LastError(), failed.error);
  EXPECT_EQ(run.Failures(), 1u);
  EXPECT_EQ(run.rec.id, 1u);
  EXPECT_EQ(run.rec.lastTime, 1002);
  EXPECT_EQ(Frame().status, AutoCaptureResult::Status::kNotDue);

  fs::create_directory(dir / "not-yet");
  now = 1004;
  const AutoCaptureResult written = Frame();
  EXPECT_EQ(written.status, AutoCaptureResult::Status::kWritten) << written.error;
  EXPECT_EQ(written.path, (dir / "not-yet" / "AutoPic2.BMP").string());
  EXPECT_EQ(run.Failures(), 1u);
}

// The file shows the picture upright, whichever row order its buffer has.
TEST_F(AutoCaptureTest, FilesAreUprightInEitherRowOrder) {
  for (const bool bottomUp : {true, false}) {
    picture = RowPicture(bottomUp);
    now += 2;
    const AutoCaptureResult r = Frame();
    ASSERT_EQ(r.status, AutoCaptureResult::Status::kWritten) << r.error;
    cv::Mat read;
    ASSERT_TRUE(ReadPictureFileBgr(r.path, read));
    ASSERT_EQ(read.rows, 2);
    const int topBufferRow = bottomUp ? 1 : 0;
    EXPECT_EQ(read.at<cv::Vec3b>(0, 2), cv::Vec3b(10 * topBufferRow, 20 * topBufferRow + 5, 200)) << bottomUp;
    EXPECT_EQ(read.at<cv::Vec3b>(1, 0), cv::Vec3b(10 * (1 - topBufferRow), 20 * (1 - topBufferRow) + 5, 200))
        << bottomUp;
  }
}

// The reasons a window shows: each the core returns is catalogued with the
// program's own text (the core's English unchanged, for the command-line
// tool); one with a name in it is shown as it is.
TEST_F(AutoCaptureTest, FailureReasonsAreCataloguedForTheWindows) {
  std::vector<std::string> english;
  for (const Reason& r : kCaptureReasons) {
    EXPECT_EQ(ReasonForUser(r.english, kCaptureReasons), r.text) << r.english;
    EXPECT_EQ(std::count(english.begin(), english.end(), r.english), 0) << "twice: " << r.english;
    english.emplace_back(r.english);
  }
  EXPECT_EQ(ReasonForUser("no such setting: gamma", kCaptureReasons), "no such setting: gamma");

  // Reasons as the core gives them: the timed capture's, and a camera's that
  // has one mode.
  struct Case {
    const char* what;
    std::string reason;
    const Reason& expected;
  };
  run.rec.folder.clear();
  now = 1002;
  const AutoCaptureResult noFolder = Frame();
  run.rec.folder = dir.path().string();
  picture = Picture();
  now = 1004;
  const AutoCaptureResult noPicture = Frame();
  struct OneMode : Camera {
    bool Start(Callbacks, std::string*) override { return false; }
    void Stop() override {}
    VideoMode Mode() const override { return {}; }
  } camera;
  std::string modeError;
  EXPECT_FALSE(camera.SetMode(VideoMode{}, &modeError));
  const Case cases[] = {
      {"no folder", noFolder.reason, kReasonNoAutoCapFolder},
      {"no picture", noPicture.reason, kReasonNoPictureYet},
      {"one mode", modeError, kReasonOneVideoMode},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.reason, c.expected.english) << c.what;
    EXPECT_EQ(ReasonForUser(c.reason, kCaptureReasons), c.expected.text) << c.what;
  }
  EXPECT_NE(noFolder.error.find(kReasonNoAutoCapFolder.english), std::string::npos) << noFolder.error;
}

}  // namespace
