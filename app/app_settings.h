#pragma once
// The settings the whole program shares while it runs, and the groups in
// which they are read from and written to "Ocularis.ini". Each read
// overwrites its fields; each write writes every key of its group. A failed
// write is ignored (there is no error report); a missing file, section or
// key reads as the defaults.
// Qt-free. Thread-bound: the user-interface thread.

#include <cstdint>
#include <filesystem>
#include <opencv2/core/types.hpp>
#include <string>
#include <vector>

#include "capture/auto_cap.h"
#include "measure/scale_struct.h"

constexpr const char* kSettingsFileName = "Ocularis.ini";

struct DrawingDefaults {
  std::int32_t penWidth = 1;
  cv::Scalar entityColour{0, 255, 0, 0};  // blue, green, red, fourth
  cv::Scalar nodeColour{0, 255, 0, 0};
  std::int32_t nodeSize = 10;
  std::int32_t fontSize = 12;
  std::int32_t showEntityLabels = 0;
  std::int32_t cursorSize = 30;
  std::int32_t cursorHide = 1;
  cv::Scalar cursorColour{255, 0, 0, 0};
};

class CMainManager;
// A window's entity manager takes the drawing defaults when its view is first
// shown, and the options sheet hands its choices back to the application:
// both copy here, every field in one place.
void CopyDrawingDefaults(const DrawingDefaults& from, CMainManager& to);
DrawingDefaults DrawingDefaultsOf(const CMainManager& manager);

struct AppSettings {
  std::vector<CScaleStruct> scales;
  std::int32_t defaultScaleIndex = 0;
  double currentXScale = 1.0;
  double currentYScale = 1.0;
  DrawingDefaults drawing;
  CAutoCap autoCap;
  std::int32_t captureDevice = 0;
};

// The settings file of a run: always the one in the start-up directory, for
// reads as for writes, so a file chooser that changes the current directory
// cannot make the program read defaults and lose its settings.
class SettingsFile {
 public:
  explicit SettingsFile(const std::filesystem::path& startupDirectory) : path_(startupDirectory / kSettingsFileName) {}
  const std::filesystem::path& Path() const { return path_; }

  void ReadScales(AppSettings& s) const;
  bool WriteScales(const AppSettings& s) const;
  void ReadDrawingDefaults(AppSettings& s) const;
  bool WriteDrawingDefaults(const AppSettings& s) const;
  void ReadCaptureSettings(AppSettings& s) const;
  bool WriteCaptureDevice(const AppSettings& s) const;
  bool WriteAutoCapture(const AppSettings& s) const;

 private:
  std::filesystem::path path_;
};

// Interval in seconds from the stored hours, minutes and seconds (64-bit).
std::int64_t IntervalFromParts(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);
struct IntervalParts {
  std::int32_t hours, minutes, seconds;
};
// The lower three parts of a time span: whole days are dropped (25 h → 1 h).
IntervalParts PartsFromInterval(std::int64_t seconds);
