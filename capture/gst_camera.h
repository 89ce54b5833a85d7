#pragma once
// Camera back ends over GStreamer: the V4L2 cameras the device monitor finds,
// and a test picture generator for tests and for trying the capture window
// without a camera. Both deliver frames the same way: the device's picture
// converted to 24-bit B, G, R rows (each row padded to 4 bytes), newest
// frame only, on GStreamer's streaming thread.
// Thread-bound like every back end: enumerate and open from one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/camera.h"

// V4L2 cameras, ordered by device node so that positions stay put.
class GstCameraBackend : public CameraBackend {
 public:
  std::vector<CameraInfo> Enumerate() override;
  std::unique_ptr<Camera> Open(const CameraInfo& info, std::string* error) override;
};

// What the test picture generator shows.
struct TestSourceSettings {
  VideoMode mode{640, 480, 30, ""};
  std::string pattern = "smpte";      // the generator's pattern name, e.g. "solid-color", "ball"
  std::uint32_t colour = 0xffffffff;  // ARGB, for "solid-color"
  int frames = 0;                     // the stream ends after this many; 0 = never
  int failAfter = 0;                  // the stream fails (an element error) after this many; 0 = never
};

// One simulated device, "测试图像源 (GStreamer)". The default back end lists it
// only when OCULARIS_TEST_SOURCE is set (optionally to "WIDTHxHEIGHT@FPS");
// one made with explicit settings always lists it.
class GstTestSourceBackend : public CameraBackend {
 public:
  GstTestSourceBackend();
  explicit GstTestSourceBackend(TestSourceSettings settings);
  std::vector<CameraInfo> Enumerate() override;
  std::unique_ptr<Camera> Open(const CameraInfo& info, std::string* error) override;

 private:
  bool listed_;
  TestSourceSettings settings_;
};

// "WIDTHxHEIGHT@FPS" or "WIDTHxHEIGHT" (30 frames a second); false when the
// text is not such a mode.
bool ParseTestSourceMode(const std::string& text, VideoMode* mode);

// The modes a device offers by its caps, given in GStreamer's text form:
// each fixed size at each frame rate, raw formats and JPEG, without repeats.
std::vector<VideoMode> ModesFromCaps(const std::string& caps);
