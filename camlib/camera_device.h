#pragma once
// CameraDevice: the camera instance — parameters, derived tables, device
// set-up and resolution modes, the raw pipeline driver and auto exposure.
// Parameters are single atomic values: the host thread sets them while the
// grab and display threads read them; a change takes effect at the next frame.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "camlib/camera_link.h"
#include "camlib/display.h"
#include "camlib/include/pixlink.h"
#include "camlib/pipeline.h"

namespace pixlink {

inline constexpr std::uint32_t kMaxExposure = 3628170;
inline constexpr std::uint16_t kMaxAnalogGain = 1023;
// The longest wait for a frame beyond its exposure, and for the frame counter.
inline constexpr std::chrono::milliseconds kFrameWait{10000};
inline constexpr std::chrono::milliseconds kFrameCounterWait{10000};
// Replaces both bounds (tests shorten them); zero restores the defaults.
void SetFrameWaitLimits(std::chrono::milliseconds frame, std::chrono::milliseconds counter);

// The host's frame callback: CameraInit's plain one, or one with the host's
// pointer. It sees each picture before the vertical flip.
struct FrameSink {
  FrameSink(PixlinkFrameCallback callback = nullptr) : plain(callback) {}
  FrameSink(PixlinkFrameHandler callback, void* pointer) : handler(callback), context(pointer) {}
  void operator()(std::uint8_t* picture) const {
    if (handler != nullptr)
      handler(context, picture);
    else if (plain != nullptr)
      plain(picture);
  }

  PixlinkFrameCallback plain = nullptr;
  PixlinkFrameHandler handler = nullptr;
  void* context = nullptr;
};

class CameraDevice {
 public:
  CameraDevice(std::unique_ptr<DriverLink> link, std::filesystem::path settingsFile);
  // Closes the link and the display, then saves the current parameter set.
  virtual ~CameraDevice();

  // --- parameters (persisted) ---
  std::atomic<std::uint8_t> blackLevel{0};
  std::atomic<std::int32_t> longExpPower{0};
  std::atomic<std::int32_t> monochrome{0};
  std::atomic<std::int32_t> sampleWidth{0};
  std::atomic<std::int32_t> parameterSet{0};
  std::atomic<std::uint8_t> frameSpeed{0};
  std::atomic<std::uint16_t> analogGain{336};
  std::atomic<std::uint32_t> exposure{171};
  std::atomic<std::uint8_t> exposureTarget{100};
  std::atomic<std::int32_t> autoExposure{1};
  std::atomic<std::int32_t> whiteBalance{1};
  std::atomic<std::int32_t> colourCorrection{1};
  std::atomic<std::uint8_t> gamma{100};
  std::atomic<std::uint8_t> saturation{128};
  std::atomic<std::uint8_t> contrast{20};
  std::atomic<std::int32_t> gainR{74}, gainG{64}, gainB{96};
  std::atomic<std::int32_t> verticalFlip{0}, horizontalFlip{0};

  // --- run-time state ---
  std::atomic<std::uint8_t> mode{1};
  std::atomic<std::uint16_t> maxExposure{886};
  std::atomic<std::uint16_t> minAnalogGain{351};
  std::atomic<std::uint32_t> lastExposure{0};
  std::atomic<int> aeMeasured{100}, aeTracked{100};
  std::atomic<bool> detectDeadPixels{false};
  static constexpr std::uint16_t kExposureScale[kModeCount] = {2, 1, 1, 1};

  CameraLink& Link() { return link_; }
  const std::filesystem::path& SettingsFile() const { return settingsFile_; }

  // Tables.
  void RebuildToneTable();
  void RebuildGainTables();
  PictureSettings Snapshot() const;

  // Device set-up and modes.
  bool StartUp(int requestedMode);
  void SetupModeGeometry(int newMode);
  void ApplySampleWidth(std::int32_t wide);
  void ApplyFrameSpeed(std::uint8_t speed);
  void ApplyModeExposure();
  void SwitchMode(int newMode);
  void RestartLongExposure();
  // Waits, sleeping, for the device's frame counter to move: true when it
  // did, false when a read failed or the counter bound passed first.
  bool WaitNextFrame();
  void WriteAnalogGain();
  void WriteBlackLevel();
  std::uint32_t ExposureRegister(int forMode, std::uint32_t value) const;
  void WriteExposureIfChanged();

  // Frame read for threads and snapshots: two tries, then the exposure write.
  int FrameRead(std::uint8_t* destination, std::size_t capacity, ReadDeadline deadline = std::nullopt);
  // How long a caller waits for one frame: the frame bound beyond the exposure.
  std::chrono::steady_clock::duration FrameWaitLimit() const;

  // The whole pipeline on `raw` (modified in place) into `picture`.
  void Process(std::uint8_t* raw, std::uint8_t* picture, const FrameSink& sink);
  void AutoExposure(const std::uint8_t* picture);

  // Dead pixel list in the EEPROM.
  void ReadDeadPixelList(int forMode);
  void WriteDeadPixelList(int forMode);
  std::vector<DeadPixel> DeadPixels() const;

  // Display.
  void OpenDisplay(std::uint32_t window);
  void Draw(const std::uint8_t* picture);
  std::uint8_t* DisplayPicture() { return displayPicture_.get(); }

  std::uint32_t OutWidth() const { return Mode(mode.load()).outWidth; }
  std::uint32_t OutHeight() const { return Mode(mode.load()).outHeight; }
  std::uint32_t FrameBytes() const;  // raw bytes of one frame in the current geometry

 private:
  bool SendInitTable(bool stopOnFailure);

  CameraLink link_;
  std::filesystem::path settingsFile_;
  std::array<std::atomic<std::uint8_t>, 256> tone_{};
  std::array<std::array<std::atomic<std::uint8_t>, 256>, 3> gains_{};  // R, G, B
  mutable std::mutex deadMutex_;
  std::vector<DeadPixel> deadPixels_;
  std::unique_ptr<XcbDisplay> display_;
  struct FreeDeleter {
    void operator()(std::uint8_t* p) const;
  };
  std::unique_ptr<std::uint8_t, FreeDeleter> displayPicture_;
};

// The register set sent at start-up: (register, value); register 0xFFFF waits value ms.
struct InitEntry {
  std::uint32_t reg, value;
};
const std::vector<InitEntry>& InitTable();

// Parameter sets in the settings file (sections "setupa" … "setupd").
int LoadParameterSet(CameraDevice& device, std::int32_t set);
int SaveParameterSet(CameraDevice& device, std::int32_t set);
void LoadCurrentSetNumber(CameraDevice& device);

}  // namespace pixlink
