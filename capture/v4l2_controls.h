#pragma once
// The settings of a V4L2 device node (brightness, exposure, white balance,
// ...) as camera controls, read and written through the node's ioctls.
// Shared by the camera back end and the camera settings tool. Thread-bound;
// the functions taking a path open the node, do their work and close it again.

#include <linux/videodev2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/camera.h"
#include "capture/v4l2_node.h"

// The descriptor of one queried control, without its current value (that is
// the default until read) and without menu entries (the caller asks for
// them). Nothing for kinds a settings panel cannot offer (control classes,
// strings, 64-bit and compound controls) and for disabled controls.
std::optional<CameraControl> ControlFromQuery(const v4l2_queryctrl& query);

// The id a control is known by: its V4L2 number in hexadecimal, "0x00980900".
std::string V4l2ControlId(std::uint32_t v4l2Id);
// The V4L2 number back from such an id; nothing when it is not one.
std::optional<std::uint32_t> V4l2ControlNumber(const std::string& id);

// Every control of the node with its current value; false with *error when
// the node cannot be opened or does not answer the control queries.
bool ReadV4l2Controls(V4l2Node& node, std::vector<CameraControl>* controls, std::string* error);
bool ReadV4l2Controls(const std::string& devicePath, std::vector<CameraControl>* controls, std::string* error);
// Sets one control; false with *error (the driver's refusal) when it fails.
bool WriteV4l2Control(V4l2Node& node, const std::string& id, std::int64_t value, std::string* error);
bool WriteV4l2Control(const std::string& devicePath, const std::string& id, std::int64_t value, std::string* error);

// One control as the driver describes it, looked up by its number.
struct V4l2ControlRange {
  std::uint32_t type = 0;   // V4L2_CTRL_TYPE_...
  std::uint32_t flags = 0;  // V4L2_CTRL_FLAG_...
  std::int64_t minimum = 0, maximum = 0, step = 0, defaultValue = 0;
};
// Through VIDIOC_QUERY_EXT_CTRL, or VIDIOC_QUERYCTRL for drivers without it;
// nothing when the node has no such control or does not answer.
std::optional<V4l2ControlRange> QueryV4l2Control(V4l2Node& node, std::uint32_t id);
// The current value (VIDIOC_G_CTRL); nothing when it cannot be read.
std::optional<std::int32_t> ReadV4l2ControlValue(V4l2Node& node, std::uint32_t id);
// Whether the node has any control of a class (V4L2_CTRL_CLASS_USER, ...).
bool HasV4l2ControlClass(V4l2Node& node, std::uint32_t controlClass);
