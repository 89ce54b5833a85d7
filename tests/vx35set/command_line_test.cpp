// The command line: what it accepts, what each mode prints and its exit
// statuses, on fake cameras and on the real program.
#include "tools/vx35set/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "platform/profile.h"
#include "tests/capture/fake_v4l2_nodes.h"
#include "tests/support/temp_dir.h"
#include "tools/vx35set/camera_settings_export.h"

namespace {

using Mode = CommandLine::Mode;

// Omitted options keep their defaults: dialog mode, device 0 and an empty output. Options may come
// in any order, and a value may follow '=' or stand as the next argument.
TEST(Vx35SetCommandLine, ParsesWhatItOffersAndRefusesTheRest) {
  struct Good {
    std::vector<std::string> args;
    Mode mode;
    int device;
    const char* output;
  };
  const Good good[] = {
      {{}, Mode::kDialog, 0, ""},
      {{"--list"}, Mode::kList, 0, ""},
      {{"--help"}, Mode::kHelp, 0, ""},
      {{"--version"}, Mode::kVersion, 0, ""},
      {{"--device", "2"}, Mode::kExport, 2, ""},
      {{"--device=0", "--output", "out/a.ini"}, Mode::kExport, 0, "out/a.ini"},
      {{"--output=b.ini", "--device", "1"}, Mode::kExport, 1, "b.ini"},
  };
  for (const Good& g : good) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(g.args, &line, &error)) << error;
    EXPECT_EQ(line.mode, g.mode);
    EXPECT_EQ(line.device, g.device);
    EXPECT_EQ(line.output, g.output);
  }
  // Each is refused with a message: a missing or empty value, anything but plain decimal digits
  // ("-1", "+1", "1x"), a number past int, --output without --device, two modes, a value on
  // --list, --output twice, a single-dash option, and a word without dashes.
  const std::vector<std::string> bad[] = {
      {"--device"},
      {"--device", "-1"},
      {"--device", "1x"},
      {"--device", ""},
      {"--device", "+1"},
      {"--device", "99999999999"},
      {"--output", "a.ini"},
      {"--list", "--device", "0"},
      {"--list=1"},
      {"--device", "0", "--output"},
      {"--device", "0", "--output="},
      {"--device", "0", "--output", "a", "--output", "b"},
      {"-x"},
      {"list"},
      {"--list", "--list"},
  };
  for (const auto& args : bad) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, &line, &error)) << testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
}

struct Outcome {
  int status;
  std::string out, err;
};

// Stands in for the program's entry: a parse failure becomes kExitUsage with the parser's message
// as the error text, so the failing cases below can check both.
Outcome RunWith(FakeV4l2Nodes& nodes, std::vector<std::string> args) {
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(args, &line, &error)) return {kExitUsage, "", error};
  std::ostringstream out, err;
  const int status = RunCommandLine(line, nodes, "1.0", out, err);
  return {status, out.str(), err.str()};
}

TEST(Vx35SetCommandLine, ListsAndExportsWithoutAWindow) {
  TempDir dir("vx35set-cli");
  FakeV4l2Nodes nodes;
  // Added out of order, yet the listing gives /dev/video0 position 0 and /dev/video4 position 1.
  nodes.cameras["/dev/video4"].card = "Second";
  nodes.cameras["/dev/video0"].card = "First";
  nodes.cameras["/dev/video0"].Add({.id = V4L2_CID_BRIGHTNESS, .maximum = 255, .value = 128});
  nodes.cameras["/dev/video4"].Add({.id = V4L2_CID_CONTRAST, .maximum = 9, .value = 5});

  const Outcome list = RunWith(nodes, {"--list"});
  EXPECT_EQ(list.status, kExitOk);
  EXPECT_EQ(list.out, "0\tFirst\t/dev/video0\n1\tSecond\t/dev/video4\n");

  const std::string file = (dir / "out.ini").string();
  // Camera 1 has contrast but no exposure, so this export gives kWithoutExposure, which still
  // exits with kExitOk.
  const Outcome saved = RunWith(nodes, {"--device", "1", "--output", file});
  EXPECT_EQ(saved.status, kExitOk) << saved.err;
  EXPECT_EQ(Profile(file).ReadInt("SYSTEM", "PORT", -1), 1);
  EXPECT_EQ(Profile(file).ReadInt("CONTRAST", "V_LVALUE", -1), 5);
  EXPECT_NE(saved.err.find("exposure"), std::string::npos);  // said, but not a failure

  struct Failing {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Sorts after video0 and video4, so it is position 2; position 3 is then past the end.
  nodes.cameras["/dev/video9"].card = "Bare";  // no controls: position 2
  // The two rows for the missing folder check the start and the end of one message, which carries
  // the system's error text; a folder as output is not a regular file; "x" fails in parsing, so it
  // gets kExitUsage.
  const Failing failing[] = {
      {{"--device", "3", "--output", file}, kExitFailed, "cannot be opened"},
      {{"--device", "2", "--output", file}, kExitFailed, "no picture controls"},
      // The reason too, not only that it failed.
      {{"--device", "0", "--output", (dir / "no" / "such.ini").string()},
       kExitFailed,
       "such.ini cannot be written: cannot create a file in"},
      {{"--device", "0", "--output", (dir / "no" / "such.ini").string()}, kExitFailed, ": No such file or directory\n"},
      {{"--device", "0", "--output", dir.path().string()}, kExitFailed, "cannot be written: not a regular file"},
      {{"--device", "x"}, kExitUsage, "position"},
  };
  for (const Failing& f : failing) {
    const Outcome run = RunWith(nodes, f.args);
    EXPECT_EQ(run.status, f.status) << f.says;
    EXPECT_NE(run.err.find(f.says), std::string::npos) << run.err;
  }
  // PORT stays 1 from the earlier successful export, so none of the failures wrote.
  EXPECT_EQ(Profile(file).ReadInt("SYSTEM", "PORT", -1), 1);  // the failures left the file alone

  const Outcome help = RunWith(nodes, {"--help"});
  EXPECT_EQ(help.status, kExitOk);
  // "  2  " is the usage-error row of the exit status table.
  for (const char* option : {"--list", "--device N", "--output FILE", "--help", "--version", "Exit status", "  2  "})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  EXPECT_EQ(RunWith(nodes, {"--version"}).out, "vx35set 1.0\n");
}

#ifdef VX35SET_PROGRAM
// The installed program's statuses, on this machine's cameras (usually none).
int ProgramStatus(const std::string& args, std::string* out) {
  // The shell runs the program with stderr merged into stdout, so error messages land in out;
  // output is appended, so callers clear out between checks.
  FILE* p = popen((std::string(VX35SET_PROGRAM) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) *out += buffer;
  const int status = pclose(p);
  // A program killed by a signal counts as -1, like a failed popen.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Vx35SetProgram, ExitStatuses) {
  TempDir dir("vx35set-program");
  std::string out;
  EXPECT_EQ(ProgramStatus("--version", &out), 0);
  EXPECT_EQ(out, "vx35set 1.0\n");
  EXPECT_EQ(ProgramStatus("--help", &out), 0);
  EXPECT_EQ(ProgramStatus("--list", &out), 0);
  // The earlier runs' text is dropped so the search below sees only this run's message.
  out.clear();
  EXPECT_EQ(ProgramStatus("--frobnicate", &out), 2);
  EXPECT_NE(out.find("--frobnicate"), std::string::npos) << out;
  const std::string file = (dir / "x.ini").string();
  // Position 4096 is past any listing the machine is expected to have, so the export fails with
  // status 1 and creates no file.
  EXPECT_EQ(ProgramStatus("--device 4096 --output " + file, &out), 1);
  EXPECT_FALSE(std::filesystem::exists(file));
}
#endif

}  // namespace
