#pragma once
// Settings and state of timed automatic capture. The application holds one
// record mirroring the settings file; each capture window runs its own copy.

#include <cstdint>
#include <ctime>
#include <string>

struct AutoCaptureRecord {
  std::int64_t lastTime = static_cast<std::int64_t>(std::time(nullptr));  // seconds since 1970 UTC
  std::int64_t interval = 1;                                              // seconds between two files
  std::int32_t picType = 0;                                               // 0 JPEG, 2 TIFF, anything else BMP
  std::string folder;                                                     // without trailing separator
  std::string prefix = "AutoPic";
  std::int32_t enabled = 0;  // 1: capture running in this window
  std::uint32_t id = 0;      // running number of the last file written
};
