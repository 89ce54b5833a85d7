// Runs the example viewer under Xvfb, grabs its window and checks that it
// shows the simulated scene, then presses a key and checks the snapshot.
// Exit 0 pass, 1 fail, 77 skipped (no Xvfb).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// The parent's environment, copied into each spawned child.
extern char** environ;

namespace {

// Count of failed checks; main returns 1 when it is not zero.
int g_failures = 0;
void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++g_failures;
}

// Starts args[0] as a path (no search of PATH) with the parent's environment plus env appended;
// stdoutFd of -1 keeps the current stdout. Returns -1 when spawning fails.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int stdoutFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Reads lines from the viewer until `prefix` shows up; returns the line.
std::string WaitForLine(std::FILE* in, const std::string& prefix) {
  // Lines longer than 255 characters come in pieces, and only the start of each piece is matched.
  char line[256];
  while (std::fgets(line, sizeof line, in) != nullptr)
    if (std::strncmp(line, prefix.c_str(), prefix.size()) == 0) return line;
  // End of input, for example once the viewer exits, gives an empty string.
  return {};
}

}  // namespace

int main() {
  const char* xvfb = "/usr/bin/Xvfb";
  if (access(xvfb, X_OK) != 0) {
    std::puts("skipped: no Xvfb");
    return 77;
  }
  // Display numbers 70 to 269 from the pid, so parallel runs seldom share a display.
  const int number = 70 + getpid() % 200;
  const std::string display = ":" + std::to_string(number);
  const pid_t server = Spawn({xvfb, display, "-screen", "0", "800x600x24", "-nolisten", "tcp"}, {}, -1);
  if (server < 0) return 77;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pixlink_viewer_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);

  xcb_connection_t* c = nullptr;
  // Up to 100 tries 50 ms apart, about 5 s, for Xvfb to accept connections.
  for (int i = 0; i < 100; ++i) {
    c = xcb_connect(display.c_str(), nullptr);
    if (!xcb_connection_has_error(c)) break;
    // xcb_connect returns a connection object even on error, and it must be freed.
    xcb_disconnect(c);
    c = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (c == nullptr) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    std::puts("skipped: Xvfb did not start");
    return 77;
  }

  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 1;
  const std::string base = (dir / "snap").string();
  // The viewer runs 120 frames against the simulated device at 60 fps, with its config home inside
  // the folder removed at the end.
  const pid_t viewer =
      Spawn({PIXLINK_VIEWER, "--frames", "120", "--snapshot", base},
            {"DISPLAY=" + display, "PIXLINK_DEVICE=sim", "PIXLINK_SIM_FPS=60", "XDG_CONFIG_HOME=" + dir.string()},
            pipeFds[1]);
  // Closing the parent's write end lets fgets see end of input once the viewer exits.
  close(pipeFds[1]);
  std::FILE* out = fdopen(pipeFds[0], "r");
  const std::string windowLine = WaitForLine(out, "window ");
  Check(!windowLine.empty(), "the viewer opened its window");
  // The window id follows the 7 characters "window " and is read as hexadecimal.
  const auto window = static_cast<xcb_window_t>(std::strtoul(windowLine.c_str() + 7, nullptr, 16));
  Check(!WaitForLine(out, "frame 20 ").empty(), "frame notifications arrive");

  // Grab the window: mode 0 pictures are 320 × 240, stretched to 640 × 480.
  xcb_get_image_reply_t* image =
      xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, 640, 480, ~0u), nullptr);
  // 640 × 480 pixels at 4 bytes each, 1228800 bytes.
  Check(image != nullptr && xcb_get_image_data_length(image) == 640 * 480 * 4, "the window content can be read");
  if (image != nullptr && xcb_get_image_data_length(image) == 640 * 480 * 4) {
    const std::uint8_t* px = xcb_get_image_data(image);
    // Window pixels are picture pixels doubled: (40, 120) is picture (20, 60) and (260, 120) is
    // picture (130, 60).
    auto at = [&](int x, int y) { return px + (y * 640 + x) * 4; };  // B, G, R, X
    const std::uint8_t* red = at(40, 120);
    const std::uint8_t* blue = at(260, 120);
    // Picture row 185: the dark band below the ramp, above the moving square's rows.
    const std::uint8_t* dark = at(320, 370);
    const std::uint8_t* bright = at(600, 300);
    Check(red[2] > red[1] + 40 && red[2] > red[0] + 40, "the red patch is red and at the top left");
    Check(blue[0] > blue[2] + 40, "the blue patch is blue");
    Check(dark[1] + 60 < bright[1], "the lower band is darker than the bright end of the ramp");
    // The grey ramp rises from left to right.
    Check(at(600, 300)[1] > at(40, 300)[1] + 60, "the grey ramp rises to the right");
  }
  std::free(image);

  // Any key writes a snapshot.
  xcb_key_press_event_t key{};
  key.response_type = XCB_KEY_PRESS;
  key.detail = 39;
  key.event = window;
  key.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  key.same_screen = 1;
  // Sent straight to the viewer's window without propagation.
  xcb_send_event(c, 0, window, XCB_EVENT_MASK_KEY_PRESS, reinterpret_cast<const char*>(&key));
  xcb_flush(c);
  const std::string snap = WaitForLine(out, "snapshot ");
  // The viewer reports the call's result on its "snapshot " line.
  Check(snap.find(" 1") != std::string::npos, "the snapshot call succeeded");
  // Same size as a mode 0 BMP: 54 + 320 × 240 × 3.
  Check(std::filesystem::exists(base + ".bmp") && std::filesystem::file_size(base + ".bmp") == 230454,
        "the BMP snapshot has the picture's size");
  Check(std::filesystem::exists(base + ".jpg"), "the JPEG snapshot exists");

  int status = -1;
  // Waits up to 200 × 50 ms, 10 s, for the viewer to exit.
  for (int i = 0; i < 200 && waitpid(viewer, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Still running after the wait: kill it so the test itself ends.
  if (waitpid(viewer, &status, WNOHANG) == 0) {
    kill(viewer, SIGKILL);
    waitpid(viewer, &status, 0);
    Check(false, "the viewer quits after its frames");
  } else {
    Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the viewer exits cleanly");
  }
  std::fclose(out);
  xcb_disconnect(c);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  std::filesystem::remove_all(dir);
  return g_failures == 0 ? 0 : 1;
}
