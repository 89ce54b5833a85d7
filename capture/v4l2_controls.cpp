#include "capture/v4l2_controls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// OCULARIS_TRACE_V4L2=1 prints every ioctl made on a device node to stderr.
bool Tracing() {
  static const bool tracing = std::getenv("OCULARIS_TRACE_V4L2") != nullptr;
  return tracing;
}

void Trace(unsigned long request, const void* argument, int result) {
  const int saved = errno;
  const char* name = request == VIDIOC_QUERYCTRL   ? "VIDIOC_QUERYCTRL"
                     : request == VIDIOC_QUERYMENU ? "VIDIOC_QUERYMENU"
                     : request == VIDIOC_G_CTRL    ? "VIDIOC_G_CTRL"
                     : request == VIDIOC_S_CTRL    ? "VIDIOC_S_CTRL"
                                                   : "ioctl";
  // Every request used here starts with the control's id.
  std::uint32_t id = 0;
  std::memcpy(&id, argument, sizeof id);
  std::fprintf(stderr, "v4l2: %s id 0x%08" PRIx32 " -> %d%s%s\n", name, id, result, result < 0 ? " " : "",
               result < 0 ? std::strerror(saved) : "");
  errno = saved;
}

// Closes the node on every way out.
class DeviceNode {
 public:
  explicit DeviceNode(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}
  ~DeviceNode() {
    if (fd_ >= 0) ::close(fd_);
  }
  DeviceNode(const DeviceNode&) = delete;
  DeviceNode& operator=(const DeviceNode&) = delete;
  bool IsOpen() const { return fd_ >= 0; }
  int Ioctl(unsigned long request, void* argument) const {
    int result;
    do result = ::ioctl(fd_, request, argument);
    while (result < 0 && errno == EINTR);
    if (Tracing()) Trace(request, argument, result);
    return result;
  }

 private:
  int fd_;
};

bool Failed(const std::string& what, const std::string& path, std::string* error) {
  if (error) *error = what + " " + path + ": " + std::strerror(errno);
  return false;
}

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

bool ReadV4l2Controls(const std::string& devicePath, std::vector<CameraControl>* controls, std::string* error) {
  controls->clear();
  DeviceNode node(devicePath);
  if (!node.IsOpen()) return Failed("cannot open", devicePath, error);
  v4l2_queryctrl query{};
  query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
  while (node.Ioctl(VIDIOC_QUERYCTRL, &query) == 0) {
    if (std::optional<CameraControl> control = ControlFromQuery(query)) {
      if (control->kind == CameraControl::Kind::kMenu) {
        // Entries are indexed from the minimum; a gap the driver skips keeps
        // its number as text so later entries stay at their values.
        for (std::int64_t index = query.minimum; index <= query.maximum; ++index) {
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
    query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
  }
  // The walk ends with EINVAL; anything else on the first query means the
  // node is not a device that has controls.
  if (errno != EINVAL && controls->empty()) return Failed("cannot read the controls of", devicePath, error);
  return true;
}

bool WriteV4l2Control(const std::string& devicePath, const std::string& id, std::int64_t value, std::string* error) {
  const std::optional<std::uint32_t> number = V4l2ControlNumber(id);
  if (!number) {
    if (error) *error = "no such setting: " + id;
    return false;
  }
  if (value < INT32_MIN || value > INT32_MAX) {
    if (error) *error = "value out of range for " + id + ": " + std::to_string(value);
    return false;
  }
  DeviceNode node(devicePath);
  if (!node.IsOpen()) return Failed("cannot open", devicePath, error);
  v4l2_control control{};
  control.id = *number;
  control.value = static_cast<std::int32_t>(value);
  if (node.Ioctl(VIDIOC_S_CTRL, &control) != 0) return Failed("cannot set " + id + " on", devicePath, error);
  return true;
}
