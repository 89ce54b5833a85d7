/*
 * Tests the text form of image adjustments. ParseAdjustRequests turns a flat token list into a
 * chain of requests with defaults filled in: a bare name starts an operation, and name=value
 * tokens set its parameters. RunAdjustRequest applies one request to a RasterImage through the
 * same command path as ExecuteImageCommand, adding undo steps. When OCULARIS_CLI is defined, the
 * built command line is run on files in a temporary folder, and its exit statuses and output files
 * are checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "imaging/adjust_request.h"
#include "imaging/filters.h"
#include "imaging/image_command.h"
#include "imaging/image_readers.h"
#include "imaging/image_writer.h"
#include "imaging/tone_operations.h"
#include "test_images.h"

// Three operations result. "ch=g" is stored as 2 and "range=highlights" as 2. Parameters not given
// take defaults, such as cr 0 for colour-balance and quality 1 for resize.
TEST(AdjustRequest, ParsesChainsWithDefaults) {
  const std::vector<std::string> tokens = {"brightness",       "p=150",      "ch=g",   "colour-balance",
                                           "range=highlights", "preserve=1", "resize", "width=20"};
  std::vector<AdjustRequest> requests;
  std::string error;
  ASSERT_TRUE(ParseAdjustRequests(tokens, requests, &error)) << error;
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].values.at("p"), 150);
  EXPECT_EQ(requests[0].values.at("ch"), 2);
  EXPECT_EQ(requests[1].values.at("range"), 2);
  EXPECT_EQ(requests[1].values.at("cr"), 0);
  EXPECT_EQ(requests[2].values.at("quality"), 1);
}

// Each bad input must fail with a one-line message quoting the offending token or parameter. The
// inputs are an empty list, an unknown operation, a parameter before any operation, an unknown
// parameter, an out-of-range value (p=201, while 150 passes), malformed values and an empty value.
TEST(AdjustRequest, BadTokensNameTheArgument) {
  struct Case {
    std::vector<std::string> tokens;
    const char* mentions;
  } cases[] = {
      {{}, "no operation"},
      {{"blur"}, "blur"},
      {{"p=3"}, "p=3"},
      {{"brightness", "q=3"}, "q"},
      {{"brightness", "p=201"}, "p="},
      {{"brightness", "p=1x"}, "p="},
      {{"brightness", "ch=rgba"}, "ch="},
      {{"gamma", "v=0"}, "v="},
      {{"mean", "size=1"}, "size="},
      {{"rotate", "angle="}, "angle="},
      {{"resize", "quality=fine"}, "quality="},
  };
  for (const Case& c : cases) {
    std::vector<AdjustRequest> requests;
    std::string error;
    EXPECT_FALSE(ParseAdjustRequests(c.tokens, requests, &error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// The batch path runs the same command frame as the window would.
TEST(AdjustRequest, RunsTheWindowCommand) {
  const RasterImage src = RandomImage(11, 7, 24, 9);
  std::vector<AdjustRequest> requests;
  // "sharpen-high" must become MakeSharpen(4) and "gauss radius=3" MakeRecursiveGaussian(3, 3).
  // The direct chain below checks both the mapping and the order.
  ASSERT_TRUE(ParseAdjustRequests(std::vector<std::string>{"sharpen-high", "gauss", "radius=3"}, requests, nullptr));
  RasterImage viaRequest = src;
  UndoHistory h1;
  for (const AdjustRequest& s : requests)
    ASSERT_EQ(RunAdjustRequest(s, viaRequest, h1, nullptr, nullptr), AdjustOutcome::kDone);
  // One undo step per applied request.
  EXPECT_EQ(h1.UndoCount(), 2);
  RasterImage direct = src;
  UndoHistory h2;
  ExecuteImageCommand(direct, h2, MakeSharpen(4), nullptr);
  ExecuteImageCommand(direct, h2, MakeRecursiveGaussian(3, 3), nullptr);
  EXPECT_TRUE(SamePixels(viaRequest, direct));

  // Resize with one side given follows the aspect ratio; too large is refused.
  requests.clear();
  ASSERT_TRUE(ParseAdjustRequests(
      std::vector<std::string>{"resize", "width=22", "resize", "width=10000", "height=10000"}, requests, nullptr));
  RasterImage img = src;
  // Width 11 → 22 doubles the scale, so height 7 follows to 14.
  ASSERT_EQ(RunAdjustRequest(requests[0], img, h1, nullptr, nullptr), AdjustOutcome::kDone);
  EXPECT_EQ(img.Width(), 22);
  EXPECT_EQ(img.Height(), 14);
  std::string error;
  // The second request is refused as bad parameters, with a message naming the 200 MiB bound, and
  // h1 is passed again.
  EXPECT_EQ(RunAdjustRequest(requests[1], img, h1, nullptr, &error), AdjustOutcome::kBadParameters);
  EXPECT_NE(error.find("200 MiB"), std::string::npos);
}

#ifdef OCULARIS_CLI
namespace {
// Runs the command through the shell with all output discarded. Returns the exit status, or -1
// when the process did not exit normally, such as after a signal.
int Cli(const std::string& args) {
  const int status = std::system((std::string(OCULARIS_CLI) + " " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(OcularisCli, ExitStatusAndNothingWrittenOnFailure) {
  // The process id in the folder name keeps concurrent test runs apart.
  const auto dir = std::filesystem::temp_directory_path() / ("imaging_cli_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  RasterImage img = RandomImage(8, 6, 24, 4);
  ASSERT_TRUE(SaveImageAs(img, dir / "in.bmp"));
  const std::string in = (dir / "in.bmp").string(), out = (dir / "out.bmp").string();
  // invert then mirror: output pixel (0, 0) comes from source column 7, the last of 8, inverted.
  EXPECT_EQ(Cli("adjust " + in + " " + out + " invert mirror"), 0);
  RasterImage back;
  ASSERT_TRUE(ReadImageFile(out, back));
  EXPECT_EQ(Px(back, 0, 0)[0], 255 - Px(img, 7, 0)[0]);
  std::filesystem::remove(out);
  // Status 2 is for bad arguments: a parameter the operation lacks, or a .png output name. Status
  // 1 is for input that cannot be read: a missing file, or one starting with "BM" that holds no
  // valid picture.
  EXPECT_EQ(Cli("adjust " + in + " " + out + " invert p=3"), 2);
  EXPECT_EQ(Cli("adjust " + in + " " + (dir / "out.png").string() + " invert"), 2);
  EXPECT_EQ(Cli("adjust " + (dir / "missing.bmp").string() + " " + out + " invert"), 1);
  std::ofstream(dir / "bad.bmp") << "BMnot really";
  EXPECT_EQ(Cli("adjust " + (dir / "bad.bmp").string() + " " + out + " invert"), 1);
  // None of the failing runs may leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
  EXPECT_EQ(Cli("colours " + in), 0);
  EXPECT_EQ(Cli("histogram"), 2);
  std::filesystem::remove_all(dir);
}

// --threads is accepted before the files as "--threads 1" or after the operations as
// "--threads=3". Either way, the output bytes must not depend on the thread count. A value of 0, a
// non-number, a negative value or a missing value each give status 2 and write nothing.
TEST(OcularisCli, ThreadsOptionKeepsTheBytes) {
  const auto dir = std::filesystem::temp_directory_path() / ("imaging_cli_threads_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  RasterImage img = RandomImage(37, 29, 24, 5);
  ASSERT_TRUE(SaveImageAs(img, dir / "in.bmp"));
  const std::string in = (dir / "in.bmp").string(), ops = " gauss radius=3 median rotate angle=20";
  ASSERT_EQ(Cli("adjust --threads 1 " + in + " " + (dir / "one.bmp").string() + ops), 0);
  ASSERT_EQ(Cli("adjust " + in + " " + (dir / "three.bmp").string() + ops + " --threads=3"), 0);
  RasterImage one, three;
  ASSERT_TRUE(ReadImageFile(dir / "one.bmp", one));
  ASSERT_TRUE(ReadImageFile(dir / "three.bmp", three));
  EXPECT_TRUE(SamePixels(one, three));
  for (const char* bad : {"--threads 0", "--threads=x", "--threads -2"})
    EXPECT_EQ(Cli(std::string("adjust ") + bad + " " + in + " " + (dir / "bad.bmp").string() + " invert"), 2) << bad;
  EXPECT_EQ(Cli("adjust " + in + " " + (dir / "bad.bmp").string() + " invert --threads"), 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.bmp"));
  std::filesystem::remove_all(dir);
}
#endif
