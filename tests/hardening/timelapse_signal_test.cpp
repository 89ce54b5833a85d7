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

// The exit status, or -signal when it was killed; -1000 when it did not end in time.
int RunAndSignal(const Folder& f, int signal, std::chrono::milliseconds after) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", (f.path / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (f.path / "xdg").c_str(), 1);
    setenv("PIXLINK_DEVICE", "sim", 1);
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    const std::string folder = (f.path / "shots").string();
    execl(HOSTILE_CLI, HOSTILE_CLI, "capture", "timelapse", "--interval", "0", "--count", "1000", "--folder",
          folder.c_str(), "--type", "bmp", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(after);
  kill(pid, signal);
  int status = 0;
  for (int waited = 0; waited < 300; ++waited) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1000;
}

TEST(TimelapseSignals, EndCleanlyAndLeaveOnlyWholePictures) {
  const Folder f;
  ASSERT_FALSE(f.path.empty());
  int run = 0;
  for (const int ms : {50, 300, 700, 1000, 1150, 1300, 1600, 2050, 2200, 2500}) {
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
