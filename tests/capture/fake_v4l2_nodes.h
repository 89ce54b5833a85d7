/*
 * Builds in-memory V4L2 cameras for tests. A FakeCamera holds a card name, capabilities and
 * controls kept sorted by id, with switches for old-driver queries, a stuck control walk and a
 * device that vanishes after a set number of calls. FakeV4l2Nodes maps device paths to cameras and
 * opens FakeV4l2Node handles that refer to those cameras rather than copying them. So a value set
 * through one node is seen by every node, and one ioctl count spans them all. Each Ioctl checks
 * the vanish budget first, then answers from the camera's data and returns an errno value.
 */
#pragma once
// V4L2 devices for tests: cameras described by their controls, whose nodes
// answer the ioctls the controls code makes, including the ways drivers and
// vanishing devices fail.

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "capture/v4l2_node.h"

// Limits are 64-bit, as the extended query reports them; the older query gets them clamped to 32
// bits.
struct FakeControl {
  std::uint32_t id = 0;
  std::int64_t minimum = 0, maximum = 0, step = 1, defaultValue = 0;
  std::int32_t value = 0;
  std::uint32_t type = V4L2_CTRL_TYPE_INTEGER;
  std::uint32_t flags = 0;
  bool valueFails = false;  // VIDIOC_G_CTRL answers EIO
};

struct FakeCamera {
  std::string card = "Fake Camera";
  std::uint32_t caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
  std::vector<FakeControl> controls;
  bool extendedQueries = true;  // false: VIDIOC_QUERY_EXT_CTRL is ENOTTY, as in old drivers
  bool walkStuck = false;       // the "next control" query always answers the first control
  int ioctlsUntilGone = -1;     // after this many ioctls every one fails with ENODEV; -1: never
  int ioctls = 0;               // made so far, on all of its nodes

  // Sorting after every insert keeps ids ascending, which the next-control walk in Find depends
  // on; returns the camera so calls can be chained.
  FakeCamera& Add(FakeControl control) {
    controls.push_back(control);
    std::sort(controls.begin(), controls.end(), [](const FakeControl& a, const FakeControl& b) { return a.id < b.id; });
    return *this;
  }
};

class FakeV4l2Node : public V4l2Node {
 public:
  // Only a reference is kept, so the FakeCamera must outlive every node opened on it.
  explicit FakeV4l2Node(FakeCamera& camera) : camera_(camera) {}

  // Returns the errno value instead of setting errno, with 0 for success. The vanish check runs
  // before counting, so the count stops at ioctlsUntilGone: with a budget of 2 the first two calls
  // are answered and every later one, on any node, returns ENODEV.
  int Ioctl(unsigned long request, void* argument) override {
    if (camera_.ioctlsUntilGone >= 0 && camera_.ioctls >= camera_.ioctlsUntilGone) return ENODEV;
    ++camera_.ioctls;
    switch (request) {
      case VIDIOC_QUERYCAP: {
        auto* cap = static_cast<v4l2_capability*>(argument);
        *cap = {};
        // The struct was zeroed first, so a name shorter than the field stays NUL-terminated.
        std::memcpy(cap->card, camera_.card.data(), std::min(camera_.card.size(), sizeof cap->card));
        // The caps go both into device_caps and, with V4L2_CAP_DEVICE_CAPS added, into
        // capabilities, so code reading either field sees the same set.
        cap->capabilities = camera_.caps | V4L2_CAP_DEVICE_CAPS;
        cap->device_caps = camera_.caps;
        return 0;
      }
      case VIDIOC_QUERY_EXT_CTRL: {
        // Returning ENOTTY without touching the argument lets the caller fall back to
        // VIDIOC_QUERYCTRL.
        if (!camera_.extendedQueries) return ENOTTY;
        auto* q = static_cast<v4l2_query_ext_ctrl*>(argument);
        const FakeControl* c = Find(q->id);
        if (!c) return EINVAL;
        *q = {};
        q->id = c->id;
        q->type = c->type;
        q->minimum = c->minimum;
        q->maximum = c->maximum;
        q->step = static_cast<std::uint64_t>(c->step);
        q->default_value = c->defaultValue;
        q->flags = c->flags;
        return 0;
      }
      case VIDIOC_QUERYCTRL: {
        auto* q = static_cast<v4l2_queryctrl*>(argument);
        const FakeControl* c = Find(q->id);
        if (!c) return EINVAL;
        *q = {};
        q->id = c->id;
        q->type = c->type;
        // FakeControl has no name, so one is built from the id in hex.
        std::snprintf(reinterpret_cast<char*>(q->name), sizeof q->name, "Control %08x", c->id);
        // A 64-bit limit beyond 32 bits is clamped here, so a maximum of 5000000000 reads as
        // INT32_MAX through this query but exactly through the extended one.
        q->minimum = Narrow(c->minimum);
        q->maximum = Narrow(c->maximum);
        q->step = Narrow(c->step);
        q->default_value = Narrow(c->defaultValue);
        q->flags = c->flags;
        return 0;
      }
      case VIDIOC_QUERYMENU: {
        auto* item = static_cast<v4l2_querymenu*>(argument);
        const FakeControl* c = Find(item->id);
        // Every listed control answers menu queries whatever its type; even indices get an "Item
        // n" name.
        if (!c || item->index % 2 == 1) return EINVAL;  // odd entries are gaps
        std::snprintf(reinterpret_cast<char*>(item->name), sizeof item->name, "Item %u", item->index);
        return 0;
      }
      case VIDIOC_G_CTRL: {
        auto* control = static_cast<v4l2_control*>(argument);
        const FakeControl* c = Find(control->id);
        if (!c) return EINVAL;
        // Write-only controls and those marked valueFails both fail the read with EIO.
        if (c->valueFails || (c->flags & V4L2_CTRL_FLAG_WRITE_ONLY)) return EIO;
        control->value = c->value;
        return 0;
      }
      case VIDIOC_S_CTRL: {
        auto* control = static_cast<v4l2_control*>(argument);
        // Find returns a pointer into camera_'s non-const vector, so casting away const to store
        // the value is allowed.
        auto* c = const_cast<FakeControl*>(Find(control->id));
        if (!c) return EINVAL;
        if (c->flags & V4L2_CTRL_FLAG_READ_ONLY) return EACCES;
        // Only the bounds are checked, so any value between minimum and maximum is stored whatever
        // the step.
        if (control->value < c->minimum || control->value > c->maximum) return ERANGE;
        c->value = control->value;
        return 0;
      }
      default:
        return ENOTTY;
    }
  }

 private:
  static std::int32_t Narrow(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
  }
  const FakeControl* Find(std::uint32_t id) const {
    // With the next-control flag, the id with both next flags cleared is the last id seen (0 to
    // start), and the answer is the first control above it. nullptr at the end gives EINVAL, which
    // ends a walk. walkStuck returns the first control every time instead, so a walk that never
    // checks for progress never ends.
    if (id & V4L2_CTRL_FLAG_NEXT_CTRL) {
      if (camera_.walkStuck && !camera_.controls.empty()) return &camera_.controls.front();
      const std::uint32_t after = id & ~(V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
      for (const FakeControl& c : camera_.controls)
        if (c.id > after) return &c;
      return nullptr;
    }
    for (const FakeControl& c : camera_.controls)
      if (c.id == id) return &c;
    return nullptr;
  }
  FakeCamera& camera_;
};

// Cameras by device node. Paths() lists them in reverse order, so that a
// caller that forgets to sort shows it.
class FakeV4l2Nodes : public V4l2Nodes {
 public:
  std::map<std::string, FakeCamera> cameras;
  std::set<std::string> unopenable;  // listed, but open fails with EACCES

  // The map is ordered, so inserting each path at the front reverses it, and unopenable paths
  // follow in set order. Cameras video0 and video1 plus unopenable video9 list as video1, video0,
  // video9; a path in both containers appears twice.
  std::vector<std::string> Paths() override {
    std::vector<std::string> paths;
    for (const auto& [path, camera] : cameras) paths.insert(paths.begin(), path);
    for (const std::string& path : unopenable) paths.push_back(path);
    return paths;
  }
  // A path with no camera gets ENOENT, even if it is also unopenable; an unopenable path that has
  // a camera gets EACCES. error may be null.
  std::unique_ptr<V4l2Node> Open(const std::string& path, int* error) override {
    const auto found = cameras.find(path);
    if (found == cameras.end() || unopenable.count(path)) {
      if (error) *error = found == cameras.end() ? ENOENT : EACCES;
      return nullptr;
    }
    return std::make_unique<FakeV4l2Node>(found->second);
  }
};
