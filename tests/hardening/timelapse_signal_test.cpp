// A real timed capture ended by SIGINT or SIGTERM at different moments (while
// the camera starts, while a 9 MB picture is written, between pictures): it
// ends with 128 + the signal's number, and its folder holds whole pictures
// under their own names and nothing else — no temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/picture_file.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
  fs::path path;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "ocularis_timelapse_XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
    fs::create_directories(path / "home");
    fs::create_directories(path / "xdg");
    fs::create_directories(path / "shots");
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Starts a timed capture, waits for its first file (so the run is past its
// start-up), then sends `signal` after `after`. The exit status, or -signal
// when it was killed; -1000 when it did not end in time or never wrote.
int RunAndSignal(const Folder& f, int signal, std::chrono::milliseconds after) {
  int out[2];
  if (pipe(out) != 0) return -1000;
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", (f.path / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (f.path / "xdg").c_str(), 1);
    setenv("PIXLINK_DEVICE", "sim", 1);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    const std::string folder = (f.path / "shots").string();
    execl(HOSTILE_CLI, HOSTILE_CLI, "capture", "timelapse", "--interval", "0", "--count", "1000", "--folder",
          folder.c_str(), "--type", "bmp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char first = 0;
  const bool wrote = read(out[0], &first, 1) == 1;  // the first file's name begins
  std::this_thread::sleep_for(after);
  kill(pid, signal);
  int status = 0;
  int ended = -1000;
  for (int waited = 0; waited < 300; ++waited) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (ended == -1000) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  return wrote ? ended : -1000;
}

TEST(TimelapseSignals, EndCleanlyAndLeaveOnlyWholePictures) {
  const Folder f;
  ASSERT_FALSE(f.path.empty());
  int run = 0;
  // The second file is due about a second after the first: the later delays
  // fall on its write.
  for (const int ms : {0, 200, 450, 700, 950, 1200}) {
    const int signal = run++ % 2 == 0 ? SIGTERM : SIGINT;
    const int ended = RunAndSignal(f, signal, std::chrono::milliseconds(ms));
    EXPECT_EQ(ended, 128 + signal) << "signal " << signal << " after " << ms << " ms";
    for (const auto& e : fs::directory_iterator(f.path / "shots")) {
      const std::string name = e.path().filename().string();
      EXPECT_TRUE(name.starts_with("AutoPic") && name.ends_with(".BMP")) << "left behind: " << name;
      cv::Mat picture;
      std::string error;
      EXPECT_TRUE(ReadPictureFileBgr(e.path(), picture, &error)) << name << ": " << error;
    }
  }
}

}  // namespace
