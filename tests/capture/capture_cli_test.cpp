// ocularis-cli capture on the GStreamer test source: the list, one frame to a
// file (calibrated TIFF with a scale), timed capture that never overwrites,
// and the exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct CliRun {
  int status;
  std::string out;
};

// The program with the test source as camera 0 (no other camera is listed here).
CliRun Cli(const std::string& args) {
  const std::string command = "env -u PIXLINK_DEVICE OCULARIS_TEST_SOURCE=320x240@30 " + std::string(OCULARIS_CLI) +
                              " capture " + args + " 2>&1";
  CliRun r{-1, ""};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) r.out += buffer;
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(CaptureCli, ListsSnapsAndRunsTimedCapture) {
  const CliRun list = Cli("list");
  ASSERT_EQ(list.status, 0) << list.out;
  EXPECT_NE(list.out.find("0\t测试图像源"), std::string::npos) << list.out;

  TempDir dir("ocularis-capture-cli");
  const fs::path tif = dir.path() / "one.tif";
  const CliRun snap = Cli("snap --scale 2.5 2.5 " + tif.string());
  ASSERT_EQ(snap.status, 0) << snap.out;
  const cv::Mat picture = cv::imread(tif.string());
  EXPECT_EQ(picture.cols, 320);
  EXPECT_EQ(picture.rows, 240);
  std::ifstream bytes(tif, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(bytes)), {});
  EXPECT_NE(content.find("unit=um"), std::string::npos);  // calibrated

  // An earlier AutoPic1.BMP stays as it was: the series goes on at 2.
  { std::ofstream(dir.path() / "AutoPic1.BMP") << "earlier"; }
  const CliRun lapse = Cli("timelapse --interval 0 --count 2 --type bmp --folder " + dir.path().string());
  ASSERT_EQ(lapse.status, 0) << lapse.out;
  EXPECT_EQ(lapse.out, (dir.path() / "AutoPic2.BMP").string() + "\n" + (dir.path() / "AutoPic3.BMP").string() + "\n");
  EXPECT_EQ(fs::file_size(dir.path() / "AutoPic1.BMP"), 7u);
  EXPECT_EQ(cv::imread((dir.path() / "AutoPic3.BMP").string()).cols, 320);
}

TEST(CaptureCli, ExitCodes) {
  const struct {
    const char* args;
    int status;
  } cases[] = {
      {"", 2},
      {"record", 2},
      {"snap", 2},
      {"snap --noise 3 x.bmp", 2},
      {"timelapse --interval 1 --count 0 --folder /tmp", 2},
      {"timelapse --count 1 --folder /tmp", 2},
      {"snap --device 7 /tmp/never.bmp", 1},  // no such camera
      {"timelapse --interval 0 --count 1 --folder /nonexistent/folder", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Cli(c.args).status, c.status) << c.args;
}

}  // namespace
