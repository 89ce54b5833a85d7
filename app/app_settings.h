#pragma once
// The settings the whole program shares while it runs, and the groups in
// which they are read from and written to "Ocularis.ini". Each read
// overwrites its fields; each write writes every key of its group. A failed
// write is ignored (there is no error report); a missing file, section or
// key reads as the defaults, and so does a value the dialog that writes it
// would refuse (a negative size, a zero interval, a non-finite scale).
// Qt-free. Thread-bound: the user-interface thread.

#include <cstdint>
#include <filesystem>
#include <opencv2/core/types.hpp>
#include <string>
#include <vector>

#include "capture/auto_cap.h"
#include "measure/drawing_defaults.h"
#include "measure/scale_list_model.h"

constexpr const char* kSettingsFileName = "Ocularis.ini";
// What a missing or refused timed capture interval and prefix read as.
constexpr std::int64_t kDefaultAutoCapInterval = 3661;  // 1 h 1 min 1 s
constexpr const char* kDefaultAutoCapPrefix = "AutoPic";

struct AppSettings {
  ScaleState scale;
  DrawingDefaults drawing;
  CAutoCap autoCap;
  std::int32_t captureDevice = 0;
  // The image operations' thread cap; below 1: all cores. OCULARIS_THREADS
  // in the environment wins over it.
  std::int32_t imageThreads = 0;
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
  // [IMAGE] THREADS (read only: set by hand in the file).
  void ReadImageOptions(AppSettings& s) const;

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
