/*
 * Implements the V4L2 node interface on real device files: SystemNodes finds /dev/videoN paths and
 * opens them, and FileNode owns the descriptor and makes ioctls that return an errno value instead
 * of -1. When OCULARIS_TRACE_V4L2 is set to any value, each ioctl is written to stderr with its
 * request name, control id and result.
 */
#include "capture/v4l2_node.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

bool Tracing() {
  // Read once on the first call; later changes to the environment have no effect.
  static const bool tracing = std::getenv("OCULARIS_TRACE_V4L2") != nullptr;
  return tracing;
}

void Trace(unsigned long request, const void* argument, int error) {
  // Unrecognised requests print as plain "ioctl" without an id.
  const char* name = request == VIDIOC_QUERYCAP         ? "VIDIOC_QUERYCAP"
                     : request == VIDIOC_QUERYCTRL      ? "VIDIOC_QUERYCTRL"
                     : request == VIDIOC_QUERY_EXT_CTRL ? "VIDIOC_QUERY_EXT_CTRL"
                     : request == VIDIOC_QUERYMENU      ? "VIDIOC_QUERYMENU"
                     : request == VIDIOC_G_CTRL         ? "VIDIOC_G_CTRL"
                     : request == VIDIOC_S_CTRL         ? "VIDIOC_S_CTRL"
                                                        : "ioctl";
  // The control requests start with the control's id; the others have none.
  const bool controlRequest = request != VIDIOC_QUERYCAP && std::strcmp(name, "ioctl") != 0;
  char id[32] = "";
  if (controlRequest) {
    std::uint32_t number = 0;
    // memcpy reads the leading 32-bit id without assuming anything about the argument's alignment
    // or type.
    std::memcpy(&number, argument, sizeof number);
    std::snprintf(id, sizeof id, " id 0x%08" PRIx32, number);
  }
  std::fprintf(stderr, "v4l2: %s%s -> %s\n", name, id, error ? std::strerror(error) : "0");
}

class FileNode : public V4l2Node {
 public:
  explicit FileNode(int fd) : fd_(fd) {}
  ~FileNode() override { ::close(fd_); }
  FileNode(const FileNode&) = delete;
  FileNode& operator=(const FileNode&) = delete;

  int Ioctl(unsigned long request, void* argument) override {
    int result;
    // Calls interrupted by a signal are retried, so callers never see EINTR.
    do result = ::ioctl(fd_, request, argument);
    while (result < 0 && errno == EINTR);
    // errno is taken before Trace, whose library calls may change it.
    const int error = result < 0 ? errno : 0;
    if (Tracing()) Trace(request, argument, error);
    return error;
  }

 private:
  int fd_;
};

class SystemNodes : public V4l2Nodes {
 public:
  std::vector<std::string> Paths() override {
    std::vector<std::string> paths;
    std::error_code ec;
    // With the error-code overload, an unreadable /dev yields an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
      const std::string name = entry.path().filename().string();
      // Accepts only "video" followed by one or more digits and nothing else: video0 and video12
      // pass, video and video-meta do not.
      if (name.size() > 5 && name.compare(0, 5, "video") == 0 &&
          name.find_first_not_of("0123456789", 5) == std::string::npos)
        paths.push_back(entry.path().string());
    }
    return paths;
  }
  std::unique_ptr<V4l2Node> Open(const std::string& path, int* error) override {
    // Non-blocking: a control request must never wait on a busy device.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (error) *error = errno;
      return nullptr;
    }
    return std::make_unique<FileNode>(fd);
  }
};

}  // namespace

V4l2Nodes& SystemV4l2Nodes() {
  // One shared instance, built on first use.
  static SystemNodes nodes;
  return nodes;
}
