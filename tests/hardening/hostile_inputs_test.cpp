// Hostile inputs through the real entry points: ocularis-cli, the camera
// library's start-up and the program's start-up settings reader, each run as
// a child under memory, time and file-size limits. One table of named cases,
// one loop.
//
//   test_hardening [--case=TEXT]                       the test (cases whose name contains TEXT)
//   test_hardening --report [--cap=SECONDS] [--as-gib=N] [--case=TEXT]
//       runs the table under generous limits only (N GiB of address space, default 20;
//       --cap seconds of wall time, default 400; a run blocked without processor time
//       for 10 s is killed) and prints wall time, peak memory and ending of each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_run.h"
#include "hostile_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMiB = 1ull << 20, kGiB = 1ull << 30;

enum class Program { kCli, kCameraProbe, kSettingsProbe };

struct HostileCase {
  std::string name;
  std::vector<std::string> args;  // "{dir}" stands for the temporary folder, the working folder of every run
  int exitCode = 1;               // 1 failed with a message, 2 bad arguments, 0 done
  Program program = Program::kCli;
  std::string stdoutTo;  // a device or file for standard output instead of a pipe
  std::string workDir;   // a folder inside the temporary folder to run in, instead of the folder itself
  std::vector<std::pair<std::string, std::string>> env;
  double seconds = 3;
  std::uint64_t addressSpace = kGiB;
  std::uint64_t peakRss = 160 * kMiB;  // 0: not checked
  std::uint64_t fileSize = 256 * kMiB;
  std::string keeps;     // an earlier file at the output path, to be left byte for byte
  std::string creates;   // what a successful run writes
  std::string mentions;  // standard error must say this (any letter case)
};

// Room for a decoder that trusts the header to get its memory, so that only a
// check before decoding keeps the run small and quick.
constexpr std::uint64_t kRoomForUncheckedDecode = 4 * kGiB;

std::vector<HostileCase> HostileCases() {
  std::vector<HostileCase> cases;

  // ---- Controls: the same makers at sane sizes are read, so a hostile case
  // cannot pass only because its file is malformed.
  cases.push_back({.name = "control: histogram of a small BMP", .args = {"histogram", "small.bmp"}, .exitCode = 0});
  cases.push_back({.name = "control: colours of a small JPEG made as the huge one is",
                   .args = {"colours", "small.jpg"},
                   .exitCode = 0});
  cases.push_back({.name = "control: histogram of a small GIF made as the huge ones are",
                   .args = {"histogram", "small.gif"},
                   .exitCode = 0});
  cases.push_back({.name = "control: adjust writes a small BMP",
                   .args = {"adjust", "small.bmp", "out.bmp", "invert"},
                   .exitCode = 0,
                   .creates = "out.bmp"});
  for (const char* picture : {"small.png", "small.tif", "small.jpg"})
    cases.push_back({.name = std::string("control: qmf render draws on ") + picture + ", made as the huge one is",
                     .args = {"qmf", "render", "sample.qmf", picture, "out.png"},
                     .exitCode = 0,
                     .creates = "out.png"});
  cases.push_back(
      {.name = "control: qmf dump lists a small file", .args = {"qmf", "dump", "sample.qmf"}, .exitCode = 0});

  // ---- Only regular files are read: every reader, every kind of non-file.
  struct Reader {
    const char* name;
    std::vector<std::string> args;  // "IN" is replaced
  };
  const Reader readers[] = {
      {"adjust IN", {"adjust", "IN", "out.bmp", "invert"}},
      {"histogram IN", {"histogram", "IN"}},
      {"colours IN", {"colours", "IN"}},
      {"qmf dump FILE", {"qmf", "dump", "IN"}},
      {"qmf render FILE", {"qmf", "render", "IN", "small.bmp", "out.png"}},
      {"qmf render PICTURE", {"qmf", "render", "sample.qmf", "IN", "out.png"}},
  };
  const std::pair<const char*, const char*> nonFiles[] = {
      {"a folder", "folder.bmp"},
      {"a FIFO", "fifo.bmp"},
      {"/dev/null", "/dev/null"},
      {"/dev/zero", "/dev/zero"},
      {"a symlink to a folder", "folder-link.bmp"},
      {"a symlink to /dev/zero", "zero-link.bmp"},
  };
  for (const Reader& r : readers)
    for (const auto& [what, path] : nonFiles) {
      HostileCase c{.name = std::string(r.name) + ": " + what + " is refused at once", .args = r.args};
      std::replace(c.args.begin(), c.args.end(), std::string("IN"), std::string(path));
      cases.push_back(std::move(c));
    }

  // ---- Outputs that are not regular files are never written or replaced.
  const std::pair<const char*, const char*> nonFileOutputs[] = {{"a folder", "out-folder"},
                                                                {"a FIFO", "out-fifo"},
                                                                {"a symlink to /dev/full", "out-full"},
                                                                {"a symlink to /dev/null", "out-null"}};
  for (const auto& [what, base] : nonFileOutputs) {
    cases.push_back({.name = std::string("adjust OUT: ") + what + " is refused, nothing replaced",
                     .args = {"adjust", "small.bmp", std::string(base) + ".bmp", "invert"}});
    cases.push_back({.name = std::string("qmf render OUT: ") + what + " is refused, nothing replaced",
                     .args = {"qmf", "render", "sample.qmf", "small.bmp", std::string(base) + ".png"}});
  }

  // ---- Picture sizes are checked before decoding.
  for (const char* command : {"histogram", "colours"})
    cases.push_back({.name = std::string(command) + ": a 4 KB JPEG claiming 30000 x 30000 is refused",
                     .args = {command, "huge.jpg"},
                     .seconds = 5,
                     .addressSpace = kRoomForUncheckedDecode});
  cases.push_back({.name = "adjust: a 4 KB JPEG claiming 30000 x 30000 is refused",
                   .args = {"adjust", "huge.jpg", "out.bmp", "invert"},
                   .seconds = 5,
                   .addressSpace = kRoomForUncheckedDecode});
  for (const char* picture : {"huge.jpg", "huge.png", "huge.tif"})
    cases.push_back({.name = std::string("qmf render: PICTURE ") + picture + " claiming 30000 x 30000 is refused",
                     .args = {"qmf", "render", "sample.qmf", picture, "out.png"},
                     .seconds = 5,
                     .addressSpace = kRoomForUncheckedDecode});
  cases.push_back({.name = "histogram: a GIF claiming a 65535 x 65535 screen is refused",
                   .args = {"histogram", "wide-screen.gif"}});
  cases.push_back({.name = "histogram: a GIF whose first frame is 16000 x 16000 is refused before decoding",
                   .args = {"histogram", "big-frame.gif"},
                   .seconds = 5});
  cases.push_back({.name = "colours: a GIF of 200 frames of 2000 x 2000 reads the first frame only",
                   .args = {"colours", "many-frames.gif"},
                   .exitCode = 0,
                   .seconds = 5});
  // The wide rows need no memory to crash a reader that trusts them; the
  // room lets the deeper depths get past their first allocation.
  for (const char* command : {"histogram", "colours"})
    cases.push_back({.name = std::string(command) + ": a BMP row of 0x55555556 pixels at 24 bits is refused",
                     .args = {command, "wide-24.bmp"},
                     .addressSpace = kRoomForUncheckedDecode});
  cases.push_back({.name = "adjust: a BMP row of 0x55555556 pixels at 24 bits is refused",
                   .args = {"adjust", "wide-24.bmp", "out.bmp", "invert"},
                   .addressSpace = kRoomForUncheckedDecode});
  cases.push_back({.name = "qmf render: PICTURE a BMP row of 0x55555556 pixels at 24 bits is refused",
                   .args = {"qmf", "render", "sample.qmf", "wide-24.bmp", "out.png"},
                   .addressSpace = kRoomForUncheckedDecode});
  for (int bits : {1, 4, 8, 16, 32})
    cases.push_back(
        {.name = "histogram: a BMP row of 0x55555556 pixels at " + std::to_string(bits) + " bits is refused",
         .args = {"histogram", "wide-" + std::to_string(bits) + ".bmp"},
         .addressSpace = kRoomForUncheckedDecode});

  // ---- Short memory is an error, and a chain of operations does not pile up copies.
  // Start-up alone maps about 200 MiB of address space (libraries, thread
  // arenas); reading and writing the 2 MB picture fits in 320 MiB, the
  // 192 MB the resize asks for does not.
  cases.push_back({.name = "adjust: a resize that cannot get its memory fails and says so",
                   .args = {"adjust", "mid.bmp", "out.bmp", "resize", "width=8000", "height=8000"},
                   .seconds = 5,
                   .addressSpace = 320 * kMiB,
                   .mentions = "memory"});
  {
    HostileCase c{.name = "adjust: 20 operations on a 4000 x 3000 picture hold a few copies, not 20",
                  .args = {"adjust", "big.bmp", "out.bmp"},
                  .exitCode = 0,
                  .seconds = 10,
                  .addressSpace = 3 * kGiB,
                  .peakRss = 64 * kMiB + 6 * 36'000'000,  // the program itself and six copies of the picture
                  .creates = "out.bmp"};
    for (int i = 0; i < 10; ++i) c.args.insert(c.args.end(), {"invert", "brightness"});
    cases.push_back(std::move(c));
  }

  // ---- Every write is all or nothing, and checked.
  cases.push_back({.name = "qmf render: a write cut short by the file-size limit leaves the earlier file",
                   .args = {"qmf", "render", "sample.qmf", "noise.bmp", "old.png"},
                   .fileSize = 64 * 1024,
                   .keeps = "old.png"});
  cases.push_back({.name = "adjust: a write cut short by the file-size limit leaves the earlier file",
                   .args = {"adjust", "noise.bmp", "old.bmp", "invert"},
                   .fileSize = 64 * 1024,
                   .keeps = "old.bmp"});
  cases.push_back({.name = "adjust: a write cut short by the file-size limit leaves no file",
                   .args = {"adjust", "noise.bmp", "new.bmp", "invert"},
                   .fileSize = 64 * 1024});
  cases.push_back({.name = "histogram: standard output on /dev/full fails",
                   .args = {"histogram", "small.bmp"},
                   .stdoutTo = "/dev/full"});
  cases.push_back({.name = "colours: standard output on /dev/full fails",
                   .args = {"colours", "small.bmp"},
                   .stdoutTo = "/dev/full"});
  cases.push_back({.name = "qmf dump: standard output on /dev/full fails",
                   .args = {"qmf", "dump", "sample.qmf"},
                   .stdoutTo = "/dev/full"});

  // ---- Nothing stalls.
  cases.push_back({.name = "qmf dump: a closed poly line zig-zagging over 65536 rows is listed in seconds",
                   .args = {"qmf", "dump", "zigzag.qmf"},
                   .exitCode = 0,
                   .seconds = 5});
  cases.push_back({.name = "qmf render: a closed poly line zig-zagging over 65536 rows is drawn in seconds",
                   .args = {"qmf", "render", "zigzag.qmf", "small.bmp", "out.png"},
                   .exitCode = 0,
                   .seconds = 5,
                   .creates = "out.png"});
  const std::pair<const char*, const char*> cameraSettings[] = {{"no pixlink.ini", "xdg"},
                                                                {"a 60 MB pixlink.ini of empty lines", "xdg-blank"},
                                                                {"a FIFO as pixlink.ini", "xdg-fifo"},
                                                                {"a folder as pixlink.ini", "xdg-folder"}};
  for (const auto& [what, config] : cameraSettings)
    cases.push_back({.name = std::string("camera start-up: ") + what + " gives the defaults at once",
                     .exitCode = 0,
                     .program = Program::kCameraProbe,
                     .env = {{"XDG_CONFIG_HOME", "{dir}/" + std::string(config)}},
                     .seconds = 5});
  // Shutting down saves the parameter set: into a new file, never into a FIFO or over a folder.
  cases.push_back({.name = "camera shut-down: with no pixlink.ini the settings are saved",
                   .args = {"--uninit"},
                   .exitCode = 0,
                   .program = Program::kCameraProbe,
                   .seconds = 5,
                   .creates = "xdg/pixlink/pixlink.ini"});
  for (const auto& [what, config] : {std::pair{"a FIFO", "xdg-fifo"}, std::pair{"a folder", "xdg-folder"}})
    cases.push_back(
        {.name = std::string("camera shut-down: ") + what + " as pixlink.ini is neither waited on nor replaced",
         .args = {"--uninit"},
         .exitCode = 0,
         .program = Program::kCameraProbe,
         .env = {{"XDG_CONFIG_HOME", "{dir}/" + std::string(config)}},
         .seconds = 5});
  const std::pair<const char*, const char*> programSettings[] = {
      {"a small Ocularis.ini is read", "ini-small"},
      {"a 1 MB Ocularis.ini of SCALENUM=10000 and comments is read in a second", "ini-comments"},
      {"a FIFO as Ocularis.ini gives the defaults at once", "ini-fifo"},
      {"a folder as Ocularis.ini gives the defaults at once", "ini-folder"}};
  for (const auto& [what, folder] : programSettings)
    cases.push_back({.name = std::string("program start-up: ") + what,
                     .args = {"{dir}/" + std::string(folder)},
                     .exitCode = 0,
                     .program = Program::kSettingsProbe,
                     .seconds = 2});
  // The user store is found through Ocularis.ini in the working folder (no
  // user table exists here, so the listing itself fails).
  for (const auto& [what, folder] : {std::pair{"a FIFO", "ini-fifo"}, std::pair{"a folder", "ini-folder"}})
    cases.push_back({.name = std::string("users list: ") + what + " as Ocularis.ini is not waited on",
                     .args = {"users", "list"},
                     .workDir = folder});

  // A camera run saves the camera's settings on shut-down: into the home
  // folder, where a program keeps what it keeps.
  const std::vector<std::pair<std::string, std::string>> kCameraSettingsAtHome = {{"XDG_CONFIG_HOME", "{dir}/home"}};

  // ---- Numbers from outside are checked before they are used: out of range
  // (also beyond 64 bits) is a bad argument, never a value cut to fit.
  const std::vector<std::pair<std::string, std::vector<std::string>>> badNumbers = {
      {"snap --device 4294967296 (cut to 32 bits it is camera 0)", {"snap", "--device", "4294967296", "out.bmp"}},
      {"snap --device 2^64 + 1", {"snap", "--device", "18446744073709551617", "out.bmp"}},
      {"snap --device -1", {"snap", "--device", "-1", "out.bmp"}},
      {"snap --device ' 1'", {"snap", "--device", " 1", "out.bmp"}},
      {"snap --noise 4294967297", {"snap", "--noise", "4294967297", "out.bmp"}},
      {"snap --scale inf 1", {"snap", "--scale", "inf", "1", "out.tif"}},
      {"snap --scale 1e308 1e-308", {"snap", "--scale", "1e308", "1e-308", "out.tif"}},
      {"snap --scale nan nan", {"snap", "--scale", "nan", "nan", "out.tif"}},
      {"snap --scale 1e-310 1", {"snap", "--scale", "1e-310", "1", "out.tif"}},
      {"snap --scale 1e999 1", {"snap", "--scale", "1e999", "1", "out.tif"}},
      {"snap --scale 0 1", {"snap", "--scale", "0", "1", "out.tif"}},
      {"snap --scale -0.5 0.5", {"snap", "--scale", "-0.5", "0.5", "out.tif"}},
      {"timelapse --interval 2000000000 (never due)",
       {"timelapse", "--interval", "2000000000", "--count", "1", "--folder", "shots"}},
      {"timelapse --interval 99999999999999999999999",
       {"timelapse", "--interval", "99999999999999999999999", "--count", "1", "--folder", "shots"}},
      {"timelapse --interval 86401", {"timelapse", "--interval", "86401", "--count", "1", "--folder", "shots"}},
      {"timelapse --interval -1", {"timelapse", "--interval", "-1", "--count", "1", "--folder", "shots"}},
      {"timelapse --count 0", {"timelapse", "--interval", "1", "--count", "0", "--folder", "shots"}},
      {"timelapse --count 2147483648", {"timelapse", "--interval", "1", "--count", "2147483648", "--folder", "shots"}},
      {"timelapse --count 99999999999999999999",
       {"timelapse", "--interval", "1", "--count", "99999999999999999999", "--folder", "shots"}},
      {"timelapse --device 4294967296",
       {"timelapse", "--device", "4294967296", "--interval", "1", "--count", "1", "--folder", "shots"}},
      {"timelapse --folder '' (the root folder)", {"timelapse", "--interval", "1", "--count", "1", "--folder", ""}},
      {"snap OUT ''", {"snap", ""}},
  };
  for (const auto& [what, args] : badNumbers) {
    HostileCase c{.name = "capture " + what + " is a bad argument", .args = {"capture"}, .exitCode = 2};
    c.args.insert(c.args.end(), args.begin(), args.end());
    cases.push_back(std::move(c));
  }
  for (const char* threads : {"100000", "2147483647", "4294967297"})
    cases.push_back({.name = std::string("adjust --threads ") + threads + " is a bad argument",
                     .args = {"adjust", "--threads", threads, "small.bmp", "out.bmp", "invert"},
                     .exitCode = 2});
  // From the environment a number is capped, so a run is never refused for it.
  for (const char* threads : {"2147483647", "100000"})
    for (const char* command : {"adjust", "histogram"}) {
      HostileCase c{.name = std::string(command) + " with OCULARIS_THREADS=" + threads + " runs on capped threads",
                    .args = {command, "mid.bmp"},
                    .exitCode = 0,
                    .env = {{"OCULARIS_THREADS", threads}},
                    .seconds = 5,
                    .addressSpace = 2 * kGiB};
      if (c.args[0] == "adjust") {
        c.args.insert(c.args.end(), {"out.bmp", "gauss"});
        c.creates = "out.bmp";
      }
      cases.push_back(std::move(c));
    }
  // The sane neighbours of the refused values work.
  cases.push_back({.name = "capture timelapse --interval 86400 --count 1 writes its first file at once",
                   .args = {"capture", "timelapse", "--interval", "86400", "--count", "1", "--folder", "shots"},
                   .exitCode = 0,
                   .env = kCameraSettingsAtHome,
                   .seconds = 15,
                   .creates = "shots/AutoPic1.JPG"});
  cases.push_back({.name = "capture snap --scale 0.5 0.5 writes a calibrated TIFF",
                   .args = {"capture", "snap", "--scale", "0.5", "0.5", "out.tif"},
                   .exitCode = 0,
                   .env = kCameraSettingsAtHome,
                   .seconds = 15,
                   .creates = "out.tif"});
  cases.push_back({.name = "capture snap without a scale writes a TIFF in pixels",
                   .args = {"capture", "snap", "out.tif"},
                   .exitCode = 0,
                   .env = kCameraSettingsAtHome,
                   .seconds = 15,
                   .creates = "out.tif"});
  cases.push_back({.name = "qmf render: a file's scale of 1e-310 gives a TIFF in pixels, not a broken resolution",
                   .args = {"qmf", "render", "tiny-scale.qmf", "small.bmp", "out.tif"},
                   .exitCode = 0,
                   .creates = "out.tif"});

  // ---- Names the file system holds are written, whatever their length:
  // the temporary name always fits when the final one does.
  for (const std::size_t length : {249u, 255u}) {
    const std::string bmp = std::string(length - 4, 'n') + ".bmp";
    const std::string tif = std::string(length - 4, 't') + ".tif";
    cases.push_back({.name = "adjust: a " + std::to_string(length) + "-byte file name is written",
                     .args = {"adjust", "small.bmp", bmp, "invert"},
                     .exitCode = 0,
                     .creates = bmp});
    cases.push_back({.name = "capture snap: a " + std::to_string(length) + "-byte file name is written",
                     .args = {"capture", "snap", tif},
                     .exitCode = 0,
                     .env = kCameraSettingsAtHome,
                     .seconds = 15,
                     .creates = tif});
  }

  // ---- Settings values the dialogs would refuse read as the defaults, and
  // start-up goes on (the probe also applies the threads and uses them).
  const std::pair<const char*, const char*> refusedSettings[] = {
      {"[AUTOCAP] a zero interval", "ini-zero-interval"},
      {"[AUTOCAP] a negative interval", "ini-negative-interval"},
      {"[AUTOCAP] parts far below zero", "ini-far-negative-interval"},
      {"[AUTOCAP] an empty PATH", "ini-empty-path"},
      {"[AUTOCAP] a prefix with '/'", "ini-prefix-slash"},
      {"[IMAGE] THREADS=2147483647", "ini-threads"},
      {"non-finite scales", "ini-scales"},
      {"negative sizes and camera", "ini-sizes"},
  };
  for (const auto& [what, folder] : refusedSettings)
    cases.push_back({.name = std::string("program start-up: ") + what + " reads as the default",
                     .args = {"{dir}/" + std::string(folder)},
                     .exitCode = 0,
                     .program = Program::kSettingsProbe,
                     .seconds = 3});
  return cases;
}

// ---- running a case

std::string Substitute(std::string text, const fs::path& dir) {
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir.string());
  return text;
}

const char* ProgramPath(Program p) {
  switch (p) {
    case Program::kCli:
      return HOSTILE_CLI;
    case Program::kCameraProbe:
      return HOSTILE_CAMERA_PROBE;
    default:
      return HOSTILE_SETTINGS_PROBE;
  }
}

ChildRequest RequestFor(const HostileCase& c, const fs::path& dir, const ChildLimits& limits) {
  ChildRequest request;
  request.argv.push_back(ProgramPath(c.program));
  for (const std::string& a : c.args) request.argv.push_back(Substitute(a, dir));
  request.workDir = dir / c.workDir;
  // Nothing of the user's is read or written; the simulated camera, never a real one.
  request.env = {{"HOME", (dir / "home").string()},
                 {"XDG_CONFIG_HOME", (dir / "xdg").string()},
                 {"PIXLINK_DEVICE", "sim"},
                 {"ODBCINI", (dir / "home" / ".odbc.ini").string()}};
  for (const auto& [name, value] : c.env) {
    const auto same =
        std::find_if(request.env.begin(), request.env.end(), [&](const auto& e) { return e.first == name; });
    if (same != request.env.end())
      same->second = Substitute(value, dir);
    else
      request.env.emplace_back(name, Substitute(value, dir));
  }
  if (!c.stdoutTo.empty()) request.stdoutPath = Substitute(c.stdoutTo, dir);
  request.limits = limits;
  return request;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

double MiB(std::uint64_t bytes) { return static_cast<double>(bytes) / kMiB; }

struct CaseRun {
  ChildOutcome outcome;
  std::vector<std::string> problems;
};

// Runs one case with the given limits and says what is wrong with the result;
// the folder is put back as it was afterwards.
CaseRun RunCase(const HostileCase& c, HostileFolder& folder, const ChildLimits& limits) {
  const fs::path dir = folder.Path();
  const std::string kept = c.keeps.empty() ? std::string() : ReadAll(dir / c.keeps);
  const HostileFolder::Snapshot before = folder.Take();
  CaseRun run{RunChild(RequestFor(c, dir, limits)), {}};
  const ChildOutcome& o = run.outcome;
  auto problem = [&](std::string text) { run.problems.push_back(std::move(text)); };
  char text[200];
  if (!o.started) {
    problem("could not be run: " + o.startError);
  } else if (o.timedOut) {
    std::snprintf(text, sizeof text, "still running at the %.0f s limit", limits.wallSeconds);
    problem(text);
  } else if (o.stalled) {
    problem("blocked without using processor time");
  } else if (!o.exited) {
    problem("ended by " + o.Ending());
  } else if (o.exitCode != c.exitCode) {
    std::snprintf(text, sizeof text, "exit %d, expected %d", o.exitCode, c.exitCode);
    problem(text);
  }
  if (o.started && c.exitCode != 0 && o.err.find_first_not_of(" \n") == std::string::npos)
    problem("failed without a message on standard error");
  if (c.peakRss > 0 && o.peakRssKiB * 1024 > c.peakRss) {
    std::snprintf(text, sizeof text, "peak RSS %.0f MiB, more than %.0f MiB", o.peakRssKiB / 1024.0, MiB(c.peakRss));
    problem(text);
  }
  if (!c.mentions.empty() && Lower(o.err).find(Lower(c.mentions)) == std::string::npos)
    problem("standard error does not mention \"" + c.mentions + "\"");
  if (!c.keeps.empty() && ReadAll(dir / c.keeps) != kept) problem(c.keeps + " is not left byte for byte");

  HostileFolder::Snapshot after = folder.Take();
  if (!c.creates.empty() && c.exitCode == 0 && o.exited && o.exitCode == 0) {
    const auto made = after.find(c.creates);
    if (made == after.end() || made->second.type != fs::file_type::regular || made->second.size == 0)
      problem(c.creates + " was not written");
    else
      after.erase(made);
  }
  for (const std::string& line : HostileFolder::Differences(before, after)) problem(line);
  folder.Restore(before, folder.Take());
  return run;
}

std::string CaseFilter;  // --case=TEXT

std::vector<HostileCase> SelectedCases() {
  std::vector<HostileCase> cases = HostileCases();
  std::erase_if(cases, [](const HostileCase& c) { return c.name.find(CaseFilter) == std::string::npos; });
  return cases;
}

ChildLimits TestLimits(const HostileCase& c) {
  ChildLimits l;
  l.addressSpaceBytes = c.addressSpace;
  l.fileSizeBytes = c.fileSize;
  l.wallSeconds = c.seconds;
  // A backstop only; two busy threads use processor time at twice the wall rate.
  l.cpuSeconds = 2 * static_cast<int>(std::ceil(c.seconds)) + 1;
  return l;
}

TEST(HostileInputs, EveryCaseThroughItsEntryPoint) {
  HostileFolder folder;
  for (const HostileCase& c : SelectedCases()) {
    const CaseRun run = RunCase(c, folder, TestLimits(c));
    std::string problems;
    for (const std::string& p : run.problems) problems += "\n    " + p;
    EXPECT_TRUE(run.problems.empty()) << "[" << c.name << "]" << problems << "\n    " << run.outcome.Summary()
                                      << "\n    stderr: " << run.outcome.err.substr(0, 400);
  }
}

int Report(double capSeconds, double addressSpaceGiB) {
  HostileFolder folder;
  std::printf("| case | expected | ending | wall s | peak RSS MiB |\n|---|---|---|---|---|\n");
  for (const HostileCase& c : SelectedCases()) {
    ChildLimits l;
    l.addressSpaceBytes = static_cast<std::uint64_t>(addressSpaceGiB * kGiB);
    l.fileSizeBytes = std::min<std::uint64_t>(c.fileSize, 20 * kGiB);
    if (l.fileSizeBytes == 256 * kMiB) l.fileSizeBytes = 20 * kGiB;  // the default, not the case's own limit
    l.wallSeconds = capSeconds;
    l.idleSeconds = 10;
    const CaseRun run = RunCase(c, folder, l);
    const ChildOutcome& o = run.outcome;
    std::string ending = o.Ending();
    if (o.timedOut) ending = "still running at the " + std::to_string(static_cast<int>(capSeconds)) + " s cap (killed)";
    if (o.stalled) ending = "blocked, no processor time for 10 s (killed)";
    std::printf("| %s | %d | %s | %.2f | %.0f |\n", c.name.c_str(), c.exitCode, ending.c_str(), o.wallSeconds,
                o.peakRssKiB / 1024.0);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool report = false;
  double cap = 400, addressSpaceGiB = 20;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--report")
      report = true;
    else if (arg.starts_with("--cap="))
      cap = std::atof(arg.c_str() + 6);
    else if (arg.starts_with("--as-gib="))
      addressSpaceGiB = std::atof(arg.c_str() + 9);
    else if (arg.starts_with("--case="))
      CaseFilter = arg.substr(7);
    else
      rest.push_back(argv[i]);
  }
  if (report) return Report(cap, addressSpaceGiB);
#if HOSTILE_SANITIZED
  // Sanitizers reserve terabytes of address space and inflate resident memory:
  // the limits and ceilings of this table mean nothing there.
  std::printf("hostile-input table skipped: built with a sanitizer\n");
  return 77;
#endif
  int restCount = static_cast<int>(rest.size());
  ::testing::InitGoogleTest(&restCount, rest.data());
  return RUN_ALL_TESTS();
}
