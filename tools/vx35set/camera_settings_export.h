#pragma once
// What vx35set exports: for one camera of the list, the range, step,
// default, capability flags and current value of eight properties, written
// with the camera's position into a settings file ("VX35.INI") that another
// program reads. Values are the driver's own numbers, in its units.
// Qt-free. Thread-compatible.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "capture/camera.h"
#include "capture/v4l2_node.h"

inline constexpr const char* kVx35SettingsFile = "VX35.INI";

// Capability flags as the reading program knows them.
inline constexpr std::int64_t kCapsAutomatic = 1;
inline constexpr std::int64_t kCapsManual = 2;

// One property as read from the device.
struct CameraProperty {
  std::int64_t minimum = 0, maximum = 0, step = 0, defaultValue = 0, capsFlags = 0, value = 0;
  bool operator==(const CameraProperty&) const = default;
};

// The sections of the picture properties, in writing order; EXPOSURE follows.
inline constexpr std::array<const char*, 7> kPictureSections = {
    "BRIGHTNESS", "CONTRAST", "HUE", "SATURATION", "SHARPNESS", "COLORENABLE", "WHITEBALANCE"};
inline constexpr const char* kExposureSection = "EXPOSURE";

// Everything read from one camera. A property that cannot be read is
// nothing (its keys are written empty).
struct CameraSettings {
  int position = 0;
  std::array<std::optional<CameraProperty>, kPictureSections.size()> picture;
  bool hasCameraControls = false;  // without them EXPOSURE is left alone
  std::optional<CameraProperty> exposure;
};

// Reads the properties of an opened camera; nothing when it has no picture
// controls at all.
std::optional<CameraSettings> ReadCameraSettings(V4l2Node& node, int position);

// Writes the settings in one replace of the file, in order: SYSTEM/PORT, the
// picture sections, then EXPOSURE when the camera has camera controls. Other
// keys of the file are kept. False when the file cannot be written; error
// then says why.
bool WriteCameraSettings(const CameraSettings& settings, const std::filesystem::path& file,
                         std::string* error = nullptr);

enum class ExportResult {
  kNoCamera,         // no camera at that position, or it cannot be opened
  kNoControls,       // the camera has no picture controls; nothing written
  kNotWritten,       // the file could not be written
  kWithoutExposure,  // written; the exposure could not be read
  kSaved,            // written, exposure included
};

// Lists the cameras anew, opens the one at `position` and writes its
// settings into `file` in one replace (other keys of the file are kept).
// error: why the file was not written (kNotWritten).
ExportResult ExportCameraSettings(V4l2Nodes& nodes, int position, const std::filesystem::path& file,
                                  std::string* error = nullptr);
