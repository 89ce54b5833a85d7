// The per-user settings file: parameter sets and the device choice. Whatever
// the file holds, loading keeps every parameter inside its range.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "camlib/camera_device.h"
#include "camlib/link_select.h"
#include "camlib/sim_camera.h"
#include "platform/profile.h"

namespace {

const std::filesystem::path& File() {
  static const std::filesystem::path path = [] {
    char pattern[] = "/tmp/fuzz_camlib_settings_XXXXXX";
    return std::filesystem::path(mkdtemp(pattern)) / "pixlink.ini";
  }();
  return path;
}

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckRanges(const pixlink::CameraDevice& d) {
  Require(d.autoExposure.load() >= 0 && d.autoExposure.load() <= 1);
  Require(d.exposure.load() >= 1 && d.exposure.load() <= pixlink::kMaxExposure);
  Require(d.exposureTarget.load() >= 40 && d.exposureTarget.load() <= 200);
  Require(d.analogGain.load() <= 1023);
  Require(d.gainR.load() >= 0 && d.gainR.load() <= 255);
  Require(d.gamma.load() >= 10 && d.gamma.load() <= 250);
  Require(d.contrast.load() <= 100);
  Require(d.sampleWidth.load() >= 0 && d.sampleWidth.load() <= 1);
  Require(d.frameSpeed.load() <= 1);
  Require(d.parameterSet.load() >= 0 && d.parameterSet.load() <= 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // One instance for all inputs (its creation would save over the file at every run).
  static auto* device_ = new pixlink::CameraDevice(
      std::make_unique<pixlink::SimLink>(std::make_shared<pixlink::SimulatedCamera>(pixlink::SimOptions{0.0, 0.0})),
      File());
  pixlink::CameraDevice& device = *device_;
  pixlink::LoadCurrentSetNumber(device);
  Require(device.parameterSet.load() >= 0 && device.parameterSet.load() <= 3);
  for (int set = 0; set < 4; ++set) {
    if (pixlink::LoadParameterSet(device, set) == 1) CheckRanges(device);
  }
  const std::string choice = Profile(File()).ReadString("LINK", "DEVICE", "");
  if (const auto parsed = pixlink::ParseDeviceChoice(choice)) Require(choice == "sim" || choice.rfind("usb:", 0) == 0);
  return 0;
}
