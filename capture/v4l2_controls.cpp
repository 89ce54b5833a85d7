#include "capture/v4l2_controls.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Failed(const std::string& what, int code, std::string* error) {
  if (error) *error = what + ": " + std::strerror(code);
  return false;
}

// Puts the node's path into the error of a call made on the opened node.
bool OnPath(bool done, const std::string& path, std::string* error) {
  if (!done && error) *error += " (" + path + ")";
  return done;
}

// Bounds on what a driver's answers can make the walk do.
constexpr std::size_t kMaxQueries = 4096;
constexpr std::int64_t kMaxMenuItems = 256;

std::string NameOf(const std::uint8_t* name, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), size));
}

}  // namespace

std::optional<CameraControl> ControlFromQuery(const v4l2_queryctrl& query) {
  if (query.flags & V4L2_CTRL_FLAG_DISABLED) return std::nullopt;
  CameraControl control;
  switch (query.type) {
    case V4L2_CTRL_TYPE_INTEGER:
      control.kind = CameraControl::Kind::kInteger;
      break;
    case V4L2_CTRL_TYPE_BOOLEAN:
      control.kind = CameraControl::Kind::kBoolean;
      break;
    case V4L2_CTRL_TYPE_MENU:
    case V4L2_CTRL_TYPE_INTEGER_MENU:
      control.kind = CameraControl::Kind::kMenu;
      break;
    case V4L2_CTRL_TYPE_BUTTON:
      control.kind = CameraControl::Kind::kButton;
      break;
    default:
      return std::nullopt;
  }
  control.id = V4l2ControlId(query.id);
  control.name = NameOf(query.name, sizeof query.name);
  control.minimum = query.minimum;
  control.maximum = query.maximum;
  // Drivers report step 0 for menus and buttons; a panel needs a usable one.
  control.step = query.step > 0 ? query.step : 1;
  control.initial = query.default_value;
  control.value = query.default_value;
  // An inactive control is one its automatic companion currently overrides.
  control.readOnly = (query.flags & (V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_INACTIVE | V4L2_CTRL_FLAG_GRABBED)) != 0;
  if (control.kind == CameraControl::Kind::kButton) control.minimum = control.maximum = control.initial = 0;
  return control;
}

std::string V4l2ControlId(std::uint32_t v4l2Id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIx32, v4l2Id);
  return text;
}

std::optional<std::uint32_t> V4l2ControlNumber(const std::string& id) {
  if (id.size() != 10 || id.compare(0, 2, "0x") != 0) return std::nullopt;
  char* end = nullptr;
  const unsigned long number = std::strtoul(id.c_str() + 2, &end, 16);
  if (end != id.c_str() + id.size()) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

bool ReadV4l2Controls(V4l2Node& node, std::vector<CameraControl>* controls, std::string* error) {
  controls->clear();
  v4l2_queryctrl query{};
  query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
  std::uint32_t previous = 0;
  int code = 0;
  for (std::size_t queries = 0; queries < kMaxQueries && (code = node.Ioctl(VIDIOC_QUERYCTRL, &query)) == 0;
       ++queries) {
    // A driver whose answers do not move on would hold the walk for ever.
    const std::uint32_t id = query.id & ~(V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
    if (id <= previous) break;
    previous = id;
    if (std::optional<CameraControl> control = ControlFromQuery(query)) {
      if (control->kind == CameraControl::Kind::kMenu) {
        // Entries are indexed from the minimum; a gap the driver skips keeps
        // its number as text so later entries stay at their values. A range
        // beyond any real menu is not walked.
        const std::int64_t last =
            std::min<std::int64_t>(query.maximum, std::int64_t{query.minimum} + kMaxMenuItems - 1);
        for (std::int64_t index = query.minimum; index <= last; ++index) {
          v4l2_querymenu item{};
          item.id = query.id;
          item.index = static_cast<std::uint32_t>(index);
          if (node.Ioctl(VIDIOC_QUERYMENU, &item) != 0)
            control->items.push_back(std::to_string(index));
          else if (query.type == V4L2_CTRL_TYPE_INTEGER_MENU)
            control->items.push_back(std::to_string(item.value));
          else
            control->items.push_back(NameOf(item.name, sizeof item.name));
        }
      }
      if (control->kind != CameraControl::Kind::kButton && !(query.flags & V4L2_CTRL_FLAG_WRITE_ONLY)) {
        v4l2_control current{};
        current.id = query.id;
        if (node.Ioctl(VIDIOC_G_CTRL, &current) == 0) control->value = current.value;
      }
      controls->push_back(std::move(*control));
    }
    query = {};
    query.id = id | V4L2_CTRL_FLAG_NEXT_CTRL;
  }
  // The walk ends with EINVAL; anything else on the first query means the
  // node is not a device that has controls.
  if (code != 0 && code != EINVAL && controls->empty()) return Failed("cannot read the controls", code, error);
  return true;
}

bool ReadV4l2Controls(const std::string& devicePath, std::vector<CameraControl>* controls, std::string* error) {
  controls->clear();
  int code = 0;
  std::unique_ptr<V4l2Node> node = SystemV4l2Nodes().Open(devicePath, &code);
  if (!node) return Failed("cannot open " + devicePath, code, error);
  return OnPath(ReadV4l2Controls(*node, controls, error), devicePath, error);
}

namespace {

// The control's number when the id names one and the value fits the
// request; nothing with *error otherwise.
std::optional<std::uint32_t> CheckedWrite(const std::string& id, std::int64_t value, std::string* error) {
  const std::optional<std::uint32_t> number = V4l2ControlNumber(id);
  if (!number) {
    if (error) *error = "no such setting: " + id;
  } else if (value < INT32_MIN || value > INT32_MAX) {
    if (error) *error = "value out of range for " + id + ": " + std::to_string(value);
    return std::nullopt;
  }
  return number;
}

}  // namespace

bool WriteV4l2Control(V4l2Node& node, const std::string& id, std::int64_t value, std::string* error) {
  const std::optional<std::uint32_t> number = CheckedWrite(id, value, error);
  if (!number) return false;
  v4l2_control control{};
  control.id = *number;
  control.value = static_cast<std::int32_t>(value);
  if (const int code = node.Ioctl(VIDIOC_S_CTRL, &control)) return Failed("cannot set " + id, code, error);
  return true;
}

bool WriteV4l2Control(const std::string& devicePath, const std::string& id, std::int64_t value, std::string* error) {
  if (!CheckedWrite(id, value, error)) return false;  // before the device is touched
  int code = 0;
  std::unique_ptr<V4l2Node> node = SystemV4l2Nodes().Open(devicePath, &code);
  if (!node) return Failed("cannot open " + devicePath, code, error);
  return OnPath(WriteV4l2Control(*node, id, value, error), devicePath, error);
}

std::optional<V4l2ControlRange> QueryV4l2Control(V4l2Node& node, std::uint32_t id) {
  V4l2ControlRange range;
  v4l2_query_ext_ctrl extended{};
  extended.id = id;
  int code = node.Ioctl(VIDIOC_QUERY_EXT_CTRL, &extended);
  if (code == 0) {
    if (extended.id != id) return std::nullopt;
    range.type = extended.type;
    range.flags = extended.flags;
    range.minimum = extended.minimum;
    range.maximum = extended.maximum;
    range.step = static_cast<std::int64_t>(std::min<std::uint64_t>(extended.step, INT64_MAX));
    range.defaultValue = extended.default_value;
    return range;
  }
  if (code != ENOTTY) return std::nullopt;
  v4l2_queryctrl query{};
  query.id = id;
  if (node.Ioctl(VIDIOC_QUERYCTRL, &query) != 0 || query.id != id) return std::nullopt;
  range.type = query.type;
  range.flags = query.flags;
  range.minimum = query.minimum;
  range.maximum = query.maximum;
  range.step = query.step;
  range.defaultValue = query.default_value;
  return range;
}

std::optional<std::int32_t> ReadV4l2ControlValue(V4l2Node& node, std::uint32_t id) {
  v4l2_control control{};
  control.id = id;
  if (node.Ioctl(VIDIOC_G_CTRL, &control) != 0) return std::nullopt;
  return control.value;
}

bool HasV4l2ControlClass(V4l2Node& node, std::uint32_t controlClass) {
  // The first control after the start of the class belongs to it when the
  // class has any.
  v4l2_queryctrl query{};
  query.id = controlClass | V4L2_CTRL_FLAG_NEXT_CTRL;
  return node.Ioctl(VIDIOC_QUERYCTRL, &query) == 0 && V4L2_CTRL_ID2CLASS(query.id) == controlClass;
}
