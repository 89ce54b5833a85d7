// Bytes from the device: a raw frame of any content in any mode and sample
// width, and an EEPROM dead pixel table of any content, through the whole
// picture path and the raw output.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "camlib/camera_device.h"
#include "camlib/sim_camera.h"

namespace {
constexpr std::size_t kFrame = 8192512;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  static std::vector<std::uint8_t> raw(kFrame), picture(2048 * 1536 * 3), out(2048 * 1536 * 2);
  static auto sim = std::make_shared<pixlink::SimulatedCamera>(pixlink::SimOptions{0.0, 0.0});
  static pixlink::CameraDevice device(std::make_unique<pixlink::SimLink>(sim),
                                      std::filesystem::temp_directory_path() / "fuzz_camlib_frame.ini");
  static const bool opened = device.Link().Open();
  if (!opened) return 0;

  // Header: mode (big frames only now and then: they are slow), flags, EEPROM words.
  const int mode = data[0] % 16 == 0 ? 1 : (data[0] % 3 == 0 ? 0 : 2 + data[0] % 2);
  const bool wide = data[1] & 1;
  device.SetupModeGeometry(mode);
  device.sampleWidth = wide ? 1 : 0;
  device.monochrome = (data[1] >> 1) & 1;
  device.colourCorrection = (data[1] >> 2) & 1;
  device.horizontalFlip = (data[1] >> 3) & 1;
  device.verticalFlip = (data[1] >> 4) & 1;
  device.whiteBalance = (data[1] >> 5) & 1;
  device.detectDeadPixels = (data[1] >> 6) & 1;
  device.saturation = data[2];
  device.gainR = data[3];
  device.RebuildGainTables();
  // EEPROM table: signature, mode check and count, then entries from the input.
  sim->SetEepromWord(9408, (data[4] & 1) ? 0xAA22 : static_cast<std::uint16_t>(data[4] << 8 | data[5]));
  sim->SetEepromWord(static_cast<std::uint16_t>(9412 + 4 * mode), static_cast<std::uint16_t>(mode * 257));
  sim->SetEepromWord(static_cast<std::uint16_t>(9414 + 4 * mode), static_cast<std::uint16_t>(data[6] | data[7] << 8));
  std::size_t at = 8;
  for (int i = 0; i < 200 && at + 1 < size; ++i, at += 2)
    sim->SetEepromWord(static_cast<std::uint16_t>(9472 + 400 * mode + i),
                       static_cast<std::uint16_t>(data[at] | data[at + 1] << 8));
  device.ReadDeadPixelList(mode);

  // The frame: the input repeated over the frame's bytes.
  const std::size_t frameBytes = device.FrameBytes();
  for (std::size_t p = 0; p < frameBytes; p += size) std::memcpy(&raw[p], data, std::min(size, frameBytes - p));
  pixlink::RawFrame frame(raw.data(), pixlink::Mode(mode), wide, mode != 0);
  pixlink::RawOutput(frame, mode, wide, out.data());
  device.Process(raw.data(), picture.data(), nullptr);
  return 0;
}
