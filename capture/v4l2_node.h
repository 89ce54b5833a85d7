#pragma once
// V4L2 device nodes behind a small interface: the nodes a system offers and
// the ioctls made on an opened one. The controls code, the camera list and
// the camera settings tool talk to devices only through it, so that tests can
// answer the ioctls themselves. The system's implementation opens the node
// and calls ioctl on its file descriptor; OCULARIS_TRACE_V4L2=1 prints every
// ioctl it makes to stderr.
// Thread-compatible: one node is used from one thread at a time.

#include <memory>
#include <string>
#include <vector>

class V4l2Node {
 public:
  virtual ~V4l2Node() = default;
  // 0, or the errno value the request failed with (interrupted calls are
  // repeated). `argument` is the request's structure, as for ioctl(2).
  virtual int Ioctl(unsigned long request, void* argument) = 0;
};

class V4l2Nodes {
 public:
  virtual ~V4l2Nodes() = default;
  // The paths of the nodes that may be video devices, in no particular order.
  virtual std::vector<std::string> Paths() = 0;
  // The node opened for reading and writing controls; nullptr with *error
  // (an errno value) when it cannot be opened.
  virtual std::unique_ptr<V4l2Node> Open(const std::string& path, int* error) = 0;
};

// The system's nodes: /dev/video0, /dev/video1, ...
V4l2Nodes& SystemV4l2Nodes();
