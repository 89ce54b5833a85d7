#pragma once
// The capture windows' settings: the camera last chosen and the timed
// capture record. The application holds one group for the whole run and
// keeps it in its settings file; a capture window reads it when first shown
// and when its timed capture settings open. A missing file, section or key
// reads as the defaults, and so does a value the dialog that writes it would
// refuse (a negative camera, a zero interval, a prefix that leaves its folder).
// Qt-free. Thread-bound: the user-interface thread.

#include <cstdint>
#include <filesystem>

#include "capture/auto_capture_record.h"

// What a missing or refused timed capture interval and prefix read as.
constexpr std::int64_t kDefaultAutoCapInterval = 3661;  // 1 h 1 min 1 s
constexpr const char* kDefaultAutoCapPrefix = "AutoPic";

struct CaptureSettings {
  // The position of the camera last chosen in the camera list.
  std::int32_t device = 0;
  AutoCaptureRecord autoCap;

  // [SYSTEM] DEFCAPDEVICE, then every [AUTOCAP] key.
  void Read(const std::filesystem::path& file);
  bool WriteDevice(const std::filesystem::path& file) const;
  // Every [AUTOCAP] key, in a fixed order.
  bool WriteAutoCapture(const std::filesystem::path& file) const;
};

// Interval in seconds from the stored hours, minutes and seconds (64-bit).
std::int64_t IntervalFromParts(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);
struct IntervalParts {
  std::int32_t hours, minutes, seconds;
};
// The lower three parts of a time span: whole days are dropped (25 h → 1 h).
IntervalParts PartsFromInterval(std::int64_t seconds);
