#pragma once
// Cameras as the capture window sees them, whatever drives them: a list of
// devices in a stable order (a device is known by its position), and an
// opened device that streams frames of 24-bit B, G, R rows to a callback on
// its own streaming thread, offers its video modes and its controls, and
// stops without leaving a callback running.
// Qt-free. A Camera is driven from one thread; only the callbacks run on the
// streaming thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One frame as delivered: valid only during the callback.
struct FrameView {
  const std::uint8_t* rows = nullptr;  // first row in memory
  int width = 0, height = 0;
  std::ptrdiff_t stride = 0;  // bytes from one row to the next in memory
  bool topDown = true;        // whether the first row in memory is the top of the picture
};

struct VideoMode {
  int width = 0, height = 0;
  double fps = 0;      // 0 when the device does not say
  std::string format;  // the device's pixel format, e.g. "YUY2", "MJPG", "raw 8-bit"
  bool operator==(const VideoMode&) const = default;
};

// A setting the device offers (exposure, gain, white balance, ...).
struct CameraControl {
  enum class Kind { kInteger, kBoolean, kMenu, kButton };
  std::string id;    // stable key for SetControl
  std::string name;  // for people
  Kind kind = Kind::kInteger;
  std::int64_t minimum = 0, maximum = 0, step = 1, initial = 0, value = 0;
  std::vector<std::string> items;  // menu entries, index = value - minimum
  bool readOnly = false;           // e.g. while its automatic companion is on
};

class Camera {
 public:
  virtual ~Camera() = default;

  struct Callbacks {
    // Every frame, on the streaming thread. It should return quickly: the
    // device may drop frames while it runs.
    std::function<void(const FrameView&)> frame;
    // The device failed mid-stream (unplugged, driver error), on any thread;
    // no frame follows until the next Start.
    std::function<void(const std::string&)> failed;
  };
  // Starts streaming; false with *error set when the device cannot be started.
  virtual bool Start(Callbacks callbacks, std::string* error) = 0;
  // Stops streaming. When it returns, no callback is running and none will
  // start. Safe to call when stopped.
  virtual void Stop() = 0;

  // The mode frames come in (after Start), and the modes the device offers.
  virtual VideoMode Mode() const = 0;
  virtual std::vector<VideoMode> Modes() const { return {}; }
  // Takes effect at the next Start; false with *error when not offered.
  virtual bool SetMode(const VideoMode& mode, std::string* error);

  // The device's settings, read anew on each call; setting one applies live.
  virtual std::vector<CameraControl> Controls() { return {}; }
  virtual bool SetControl(const std::string& id, std::int64_t value, std::string* error);
};

struct CameraInfo {
  std::string name;        // display name; the simulated camera says so
  std::string id;          // the back end's own key (device path, "sim", ...)
  bool simulated = false;  // a picture generator, not a real device
};

class CameraBackend {
 public:
  virtual ~CameraBackend() = default;
  // The devices this back end can open now, in a stable order.
  virtual std::vector<CameraInfo> Enumerate() = 0;
  virtual std::unique_ptr<Camera> Open(const CameraInfo& info, std::string* error) = 0;
};

// Every back end's devices, one list: back ends in the order they were
// added, each one's devices in its own order.
class CameraDirectory {
 public:
  void Add(std::unique_ptr<CameraBackend> backend);
  // A back end listed only when the others list no device at all (the
  // simulated camera on a machine without one).
  void AddFallback(std::unique_ptr<CameraBackend> backend) { fallback_ = std::move(backend); }
  // Rebuilds the list.
  const std::vector<CameraInfo>& Enumerate();
  const std::vector<CameraInfo>& Devices() const { return devices_; }
  // Device i of the last enumeration; nullptr with *error when there is none
  // or it cannot be opened.
  std::unique_ptr<Camera> Open(int index, std::string* error);

 private:
  std::vector<std::unique_ptr<CameraBackend>> backends_;
  std::unique_ptr<CameraBackend> fallback_;
  std::vector<CameraInfo> devices_;
  std::vector<CameraBackend*> owners_;  // parallel to devices_
};
