// The exported functions, the process-wide camera instance and the grab and
// display threads with their three-buffer exchange.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "camlib/camera_device.h"
#include "camlib/include/pixlink.h"
#include "camlib/link_select.h"
#include "camlib/messages.h"
#include "camlib/snapshot.h"

namespace pixlink {
namespace {

constexpr int kPlaying = 0, kPaused = 1, kStopped = 2;
constexpr std::size_t kFrameBufferBytes = 8192512;
constexpr const char* kClosedText = "Camera is closed!\r\nPlease Open it.";

struct FreeDeleter {
  void operator()(std::uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<std::uint8_t, FreeDeleter>;

// Zeroed memory that the system maps lazily: an unused buffer costs nothing.
Buffer TryAllocateZeroed(std::size_t bytes) { return Buffer(static_cast<std::uint8_t*>(std::calloc(bytes, 1))); }

struct Instance {
  std::atomic<int> state{kStopped};
  std::unique_ptr<CCameraDevice> device;
  Buffer storage[4];
  std::uint8_t* grab = nullptr;     // grab thread's
  std::uint8_t* spare = nullptr;    // under frameLock
  std::uint8_t* display = nullptr;  // display thread's
  std::uint8_t* last = nullptr;     // under frameLock
  std::mutex frameLock;
  bool frameReady = false;
  std::atomic<PixlinkFrameCallback> callback{nullptr};
  std::atomic<PixlinkNotifyTarget*> notify{nullptr};
  std::atomic<std::uint32_t> message{0};
  std::atomic<std::int32_t> displayEnable{1};
  std::thread grabThread, displayThread;
};

Instance& I() {
  static Instance instance;
  return instance;
}

// Swaps the caller's buffer with the spare one when a frame is published or ready.
bool Exchange(std::uint8_t*& own, bool newFrame) {
  Instance& g = I();
  std::lock_guard lock(g.frameLock);
  const bool swap = newFrame || g.frameReady;
  if (swap) std::swap(own, g.spare);
  g.frameReady = newFrame;
  return swap;
}

void GrabLoop() {
  Instance& g = I();
  while (g.state.load() != kStopped) {
    if (g.state.load() == kPaused) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    const int r = g.device->FrameRead(g.grab, kFrameBufferBytes);
    if (r == 1) {
      Exchange(g.grab, true);
    } else if (r < 0) {
      // A vanished device fails at once; do not spin on it.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

void DisplayLoop() {
  Instance& g = I();
  while (g.state.load() != kStopped) {
    if (g.state.load() == kPaused) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    if (!Exchange(g.display, false)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    {
      std::lock_guard lock(g.frameLock);
      std::memcpy(g.last, g.display, g.device->FrameBytes());
    }
    if (g.displayEnable.load() != 0) {
      std::uint8_t* picture = g.device->DisplayPicture();
      g.device->Process(g.display, picture, g.callback.load());
      if (g.device->autoExposure.load() != 0) g.device->AutoExposure(picture);
      g.device->Draw(picture);
    }
    if (PixlinkNotifyTarget* target = g.notify.load(); target != nullptr && target->post != nullptr)
      target->post(target->context, g.message.load(), 0, 0);
  }
}

void StopThreads() {
  Instance& g = I();
  g.state = kStopped;
  if (g.grabThread.joinable()) g.grabThread.join();
  if (g.displayThread.joinable()) g.displayThread.join();
}

void DestroyInstance() {
  Instance& g = I();
  StopThreads();
  g.device.reset();
  for (auto& s : g.storage) s.reset();
  g.grab = g.spare = g.display = g.last = nullptr;
}

template <class F>
std::int32_t Guarded(F&& f) noexcept {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return -2;
  } catch (...) {
    return 0;
  }
}

// Calls f(device) when an instance exists, else returns `none`.
template <class F>
std::int32_t WithDevice(std::int32_t none, F&& f) noexcept {
  return Guarded([&]() -> std::int32_t {
    CCameraDevice* d = I().device.get();
    return d == nullptr ? none : f(*d);
  });
}

std::unique_ptr<std::uint8_t[]> TryAllocate(std::size_t bytes) {
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[bytes]);
}

// Processes a private copy of `raw` into `picture` and writes JPEG and BMP as
// the flags ask; returns the last writer's result, `result` when none ran.
std::int32_t WritePictures(CCameraDevice& d, const std::uint8_t* raw, const std::string& base, std::int32_t flags,
                           std::int32_t quality, std::uint8_t* picture, std::int32_t result) {
  if ((flags & (PIXLINK_FORMAT_JPEG | PIXLINK_FORMAT_BMP)) == 0) return result;
  auto copy = TryAllocate(kFrameBufferBytes);
  if (!copy) return -2;
  std::memcpy(copy.get(), raw, kFrameBufferBytes);
  d.Process(copy.get(), picture, I().callback.load());
  const std::uint32_t w = d.OutWidth(), h = d.OutHeight();
  if (flags & PIXLINK_FORMAT_JPEG) result = WriteJpegFile(base + ".jpg", picture, w, h, quality);
  if (flags & PIXLINK_FORMAT_BMP) result = WriteBmpFile(base + ".bmp", picture, w, h);
  return result;
}

std::int32_t WriteRaw(CCameraDevice& d, const std::uint8_t* raw, const std::string& base) {
  const int m = d.mode.load();
  const bool wide = d.sampleWidth.load() != 0;
  std::vector<std::uint8_t> out(RawOutputBytes(m, wide));
  const RawFrame frame(const_cast<std::uint8_t*>(raw), Mode(m), wide, m != 0);
  RawOutput(frame, m, wide, out.data());
  WriteRawFile(base + ".RAW", out.data(), out.size());
  return 1;
}

bool ValidMode(std::int32_t mode) { return mode >= 0 && mode < kModeCount; }

}  // namespace
}  // namespace pixlink

using namespace pixlink;

extern "C" {

std::int32_t CameraInit(PixlinkFrameCallback callback, std::int32_t mode, std::uint32_t display_window,
                        PixlinkNotifyTarget* notify) {
  return Guarded([&]() -> std::int32_t {
    if (!ValidMode(mode)) return -4;
    Instance& g = I();
    g.notify = notify;
    // A playing stream must end before its buffers go.
    DestroyInstance();
    auto link = CreateDriverLink();
    if (!link) return -1;
    try {
      g.device = std::make_unique<CCameraDevice>(std::move(link), SettingsFilePath());
    } catch (...) {
      return -1;  // the instance could not be created
    }
    g.callback = callback;
    if (!g.device->StartUp(mode)) {
      g.device.reset();
      return -1;
    }
    for (auto& s : g.storage) {
      s = TryAllocateZeroed(kFrameBufferBytes);
      if (!s) {
        ShowMessage(MessageKind::kError, "Error", "Failed to create buffers to display the image");
        DestroyInstance();
        return -2;
      }
    }
    g.grab = g.storage[0].get();
    g.spare = g.storage[1].get();
    g.display = g.storage[2].get();
    g.last = g.storage[3].get();
    g.device->OpenDisplay(display_window);
    g.device->Link().PortControl(3);
    g.frameReady = false;
    g.displayEnable = 1;
    g.state = kStopped;
    return 1;
  });
}

std::int32_t CameraUnInit(void) {
  return WithDevice(0, [](CCameraDevice&) {
    DestroyInstance();
    return 1;
  });
}

std::int32_t CameraPlay(void) {
  return WithDevice(0, [](CCameraDevice& d) -> std::int32_t {
    Instance& g = I();
    const int state = g.state.load();
    if (state == kPlaying) return 0;
    if (state == kStopped) {
      d.FrameRead(g.grab, kFrameBufferBytes);
      g.state = kPlaying;
      g.grabThread = std::thread(GrabLoop);
      g.displayThread = std::thread(DisplayLoop);
    }
    g.state = kPlaying;
    return 1;
  });
}

std::int32_t CameraPause(void) {
  return WithDevice(0, [](CCameraDevice&) -> std::int32_t {
    Instance& g = I();
    if (g.state.load() == kStopped) return 0;
    g.state = kPaused;
    return 1;
  });
}

std::int32_t CameraStop(void) {
  return WithDevice(0, [](CCameraDevice&) -> std::int32_t {
    if (I().state.load() == kStopped) return 0;
    StopThreads();
    return 1;
  });
}

std::int32_t CameraCaptureFile(const char* base_name, std::int32_t flags, std::int32_t quality, std::int32_t mode) {
  return WithDevice(0, [&](CCameraDevice& d) -> std::int32_t {
    Instance& g = I();
    if (g.state.load() == kStopped) {
      ShowMessage(MessageKind::kInformation, "pixlink", kClosedText);
      return 0;
    }
    if (base_name == nullptr) return 0;
    if (!ValidMode(mode)) return -4;
    const std::string base(base_name);
    const bool wasPlaying = g.state.load() == kPlaying;
    CameraStop();
    const int oldMode = d.mode.load();
    const bool switched = mode != oldMode;
    if (switched) d.SwitchMode(mode);
    std::int32_t result = 1;
    const ModeGeometry& m = Mode(d.mode.load());
    auto work = TryAllocate(static_cast<std::size_t>(m.rowLength) * m.rows * 3);
    if (!work) {
      result = -2;
    } else {
      int r = 0;
      // The stream is stopped: the last-frame buffer is ours alone.
      for (int attempt = 0; attempt < 10; ++attempt) {
        r = d.FrameRead(g.last, kFrameBufferBytes);
        if (r == 1) break;
      }
      if (r != 1) {
        result = r;
      } else {
        if (flags & PIXLINK_FORMAT_RAW) result = WriteRaw(d, g.last, base);
        result = WritePictures(d, g.last, base, flags, quality, work.get(), result);
      }
    }
    if (switched) d.SwitchMode(oldMode);
    work.reset();
    if (wasPlaying) CameraPlay();
    return result;
  });
}

std::int32_t CameraSaveCurrentImage(const char* base_name, std::int32_t flags, std::int32_t quality) {
  return WithDevice(0, [&](CCameraDevice& d) -> std::int32_t {
    Instance& g = I();
    if (g.state.load() == kStopped) {
      ShowMessage(MessageKind::kInformation, "pixlink", kClosedText);
      return 0;
    }
    if (base_name == nullptr) return 0;
    const std::string base(base_name);
    const ModeGeometry& m = Mode(d.mode.load());
    auto work = TryAllocate(static_cast<std::size_t>(m.rowLength) * m.rows * 3);
    auto copy = TryAllocate(kFrameBufferBytes);
    if (!work || !copy) return -2;
    {
      std::lock_guard lock(g.frameLock);
      std::memcpy(copy.get(), g.last, kFrameBufferBytes);
    }
    std::int32_t result = 1;
    if (flags & PIXLINK_FORMAT_RAW) WriteRaw(d, copy.get(), base);
    return WritePictures(d, copy.get(), base, flags, quality, work.get(), result);
  });
}

std::int32_t CameraGetImageDate(std::uint8_t* destination) {
  return WithDevice(0, [&](CCameraDevice& d) -> std::int32_t {
    Instance& g = I();
    if (g.state.load() != kPlaying || destination == nullptr) return 0;
    auto copy = TryAllocate(kFrameBufferBytes);
    if (!copy) return -2;
    {
      std::lock_guard lock(g.frameLock);
      std::memcpy(copy.get(), g.last, kFrameBufferBytes);
    }
    const int m = d.mode.load();
    const bool wide = d.sampleWidth.load() != 0;
    const RawFrame frame(copy.get(), Mode(m), wide, m != 0);
    RawOutput(frame, m, wide, destination);
    return 1;
  });
}

std::int32_t CameraGetImageSize(std::int32_t* width, std::int32_t* height) {
  return WithDevice(0, [&](CCameraDevice& d) -> std::int32_t {
    if (width == nullptr || height == nullptr) return 0;
    *width = static_cast<std::int32_t>(d.OutWidth());
    *height = static_cast<std::int32_t>(d.OutHeight());
    return 1;
  });
}

std::int32_t CameraSetSnapMode(void) { return -4; }

#define PIXLINK_OUT(ptr) \
  if ((ptr) == nullptr) return 0

// The getter of one parameter: `none` without a camera, 0 for a null
// out-pointer, else the value and 1.
extern "C++" {
template <typename T, typename Field>
std::int32_t GetParameter(T* out, Field CCameraDevice::*field, std::int32_t none = 0) {
  return WithDevice(none, [&](CCameraDevice& d) -> std::int32_t {
    PIXLINK_OUT(out);
    *out = (d.*field).load();
    return 1;
  });
}

// Stores a parameter, then rebuilds what depends on it (if anything).
template <typename T, typename Field>
std::int32_t SetParameter(T value, Field CCameraDevice::*field, void (CCameraDevice::*rebuild)() = nullptr) {
  return WithDevice(0, [&](CCameraDevice& d) -> std::int32_t {
    d.*field = value;
    if (rebuild != nullptr) (d.*rebuild)();
    return 1;
  });
}
}

std::int32_t CameraSetAeState(std::int32_t on) {
  return WithDevice(0, [&](CCameraDevice& d) -> std::int32_t {
    if (I().state.load() == kStopped) return 0;
    d.autoExposure = on;
    return 1;
  });
}
std::int32_t CameraGetAeState(std::int32_t* on) {
  return WithDevice(0, [&](CCameraDevice& d) -> std::int32_t {
    if (I().state.load() == kStopped) return 0;
    PIXLINK_OUT(on);
    *on = d.autoExposure.load();
    return 1;
  });
}
std::int32_t CameraSetAWBState(std::int32_t on) { return SetParameter(on, &CCameraDevice::whiteBalance); }
std::int32_t CameraGetAWBState(std::int32_t* on) { return GetParameter(on, &CCameraDevice::whiteBalance); }
std::int32_t CameraSetAeTarget(std::uint8_t target) { return SetParameter(target, &CCameraDevice::exposureTarget); }
std::int32_t CameraGetAeTarget(std::uint8_t* target) { return GetParameter(target, &CCameraDevice::exposureTarget); }
std::int32_t CameraSetExposureTime(std::uint32_t exposure) {
  return SetParameter(std::min(exposure, kMaxExposure), &CCameraDevice::exposure);
}
std::int32_t CameraGetExposureTime(std::uint32_t* exposure) { return GetParameter(exposure, &CCameraDevice::exposure); }
std::int32_t CameraGetMaxExposureTime(std::uint16_t* maximum) { return GetParameter(maximum, &CCameraDevice::maxExposure); }
std::int32_t CameraSetAnalogGain(std::uint16_t gain) {
  return SetParameter(std::min(gain, kMaxAnalogGain), &CCameraDevice::analogGain, &CCameraDevice::WriteAnalogGain);
}
std::int32_t CameraGetAnalogGain(std::uint16_t* gain) { return GetParameter(gain, &CCameraDevice::analogGain); }
std::int32_t CameraSetGain(std::uint16_t r, std::uint16_t g, std::uint16_t b) {
  return WithDevice(0, [&](CCameraDevice& d) {
    d.gainR = r;
    d.gainG = g;
    d.gainB = b;
    d.RebuildGainTables();
    return 1;
  });
}
std::int32_t CameraGetGain(std::int32_t* r, std::int32_t* g, std::int32_t* b) {
  return WithDevice(0, [&](CCameraDevice& d) -> std::int32_t {
    if (r == nullptr || g == nullptr || b == nullptr) return 0;
    *r = d.gainR.load();
    *g = d.gainG.load();
    *b = d.gainB.load();
    return 1;
  });
}
std::int32_t CameraSetGamma(std::uint8_t gamma) {
  return SetParameter(gamma, &CCameraDevice::gamma, &CCameraDevice::RebuildToneTable);
}
std::int32_t CameraGetGamma(std::uint8_t* gamma) { return GetParameter(gamma, &CCameraDevice::gamma); }
std::int32_t CameraSetContrast(std::uint8_t contrast) {
  return SetParameter(contrast, &CCameraDevice::contrast, &CCameraDevice::RebuildToneTable);
}
std::int32_t CameraGetContrast(std::uint8_t* contrast) { return GetParameter(contrast, &CCameraDevice::contrast); }
std::int32_t CameraSetSaturation(std::uint8_t saturation) {
  return SetParameter(saturation, &CCameraDevice::saturation);
}
std::int32_t CameraGetSaturation(std::uint8_t* saturation) { return GetParameter(saturation, &CCameraDevice::saturation); }
std::int32_t CameraSetColorEnhancement(std::int32_t on) { return SetParameter(on, &CCameraDevice::colourCorrection); }
std::int32_t CameraGetColorEnhancement(std::int32_t* on) { return GetParameter(on, &CCameraDevice::colourCorrection); }
std::int32_t CameraSetMonochrome(std::int32_t on) { return SetParameter(on, &CCameraDevice::monochrome); }
std::int32_t CameraGetMonochrome(std::int32_t* on) { return GetParameter(on, &CCameraDevice::monochrome); }
std::int32_t CameraSetMirror(std::int32_t axis, std::int32_t on) {
  return WithDevice(0, [&](CCameraDevice& d) -> std::int32_t {
    if (axis == 0)
      d.horizontalFlip = on;
    else if (axis == 1)
      d.verticalFlip = on;
    else
      return -4;
    return 1;
  });
}
std::int32_t CameraGetMirror(std::int32_t axis, std::int32_t* on) {
  return WithDevice(0, [&](CCameraDevice& d) -> std::int32_t {
    if (axis != 0 && axis != 1) return -4;
    PIXLINK_OUT(on);
    *on = axis == 0 ? d.horizontalFlip.load() : d.verticalFlip.load();
    return 1;
  });
}
std::int32_t CameraSetFrameSpeed(std::uint8_t speed) {
  return WithDevice(0, [&](CCameraDevice& d) -> std::int32_t {
    if (speed > 1 || (speed == 0 && d.sampleWidth.load() == 1)) return -4;
    d.ApplyFrameSpeed(speed);
    return 1;
  });
}
std::int32_t CameraGetFrameSpeed(std::uint8_t* speed) { return GetParameter(speed, &CCameraDevice::frameSpeed); }
std::int32_t CameraSetDataWide(std::int32_t wide) {
  return WithDevice(-1, [&](CCameraDevice& d) -> std::int32_t {
    if (wide != 0 && wide != 1) return -4;
    if (wide == 1 && d.frameSpeed.load() == 0) return -4;
    d.ApplySampleWidth(wide);
    return 1;
  });
}
std::int32_t CameraGetDataWide(std::int32_t* wide) { return GetParameter(wide, &CCameraDevice::sampleWidth, -1); }
std::int32_t CameraSetBlackLevel(std::uint8_t level) {
  return WithDevice(-1, [&](CCameraDevice& d) {
    d.blackLevel = level;
    d.WriteBlackLevel();
    return 1;
  });
}
std::int32_t CameraGetBlackLevel(std::uint8_t* level) { return GetParameter(level, &CCameraDevice::blackLevel, -1); }
std::int32_t CameraSetLongExpPower(std::int32_t power) {
  return WithDevice(0, [&](CCameraDevice& d) { return d.longExpPower = power, 1; });
}
std::int32_t CameraGetLongExpPower(std::int32_t* power) { return GetParameter(power, &CCameraDevice::longExpPower); }
std::int32_t CameraEnableDeadPixelCorrection(void) {
  return WithDevice(0, [](CCameraDevice& d) { return d.detectDeadPixels = true, 1; });
}
std::int32_t CameraRestartLongExposure(std::int32_t pause) {
  return WithDevice(-1, [&](CCameraDevice& d) {
    if (pause) CameraPause();
    d.RestartLongExposure();
    if (pause) CameraPlay();
    return 1;
  });
}
std::int32_t CameraWaiteVsync(void) {
  return WithDevice(0, [](CCameraDevice& d) {
    d.WaitNextFrame();
    return 1;
  });
}
std::int32_t CameraGetRowTime(std::int32_t* row_time) {
  return WithDevice(-1, [&](CCameraDevice& d) -> std::int32_t {
    PIXLINK_OUT(row_time);
    *row_time = d.frameSpeed.load() == 1 ? 109 : 218;
    return 1;
  });
}
std::int32_t CameraSetVideoMessage(std::uint32_t message) {
  return WithDevice(0, [&](CCameraDevice&) {
    I().message = message;
    I().displayEnable = 1;
    return 1;
  });
}
std::int32_t CameraDisplayEnable(std::int32_t on) {
  return WithDevice(0, [&](CCameraDevice&) { return I().displayEnable = on, 1; });
}
std::int32_t CameraSetMessageHandler(PixlinkMessageHandler handler, void* context) {
  SetMessageHandler(handler, context);
  return 1;
}
std::int32_t CameraSaveParameter(std::int32_t set) {
  return WithDevice(0, [&](CCameraDevice& d) { return SaveParameterSet(d, set); });
}
std::int32_t CameraReadParameter(std::int32_t set) {
  return WithDevice(0, [&](CCameraDevice& d) { return LoadParameterSet(d, set); });
}
std::int32_t CameraGetCurrentParameterTeam(std::uint8_t* set) {
  return WithDevice(0, [&](CCameraDevice& d) -> std::int32_t {
    PIXLINK_OUT(set);
    *set = static_cast<std::uint8_t>(d.parameterSet.load());
    return 1;
  });
}

}  // extern "C"
