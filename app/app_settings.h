#pragma once
// The program's settings: each subsystem's group, kept together in
// "Ocularis.ini" in the start-up directory. The groups read and write their
// own keys (measure/measure_settings.h, capture/capture_settings.h,
// imaging/image_threads.h); this only says which file and what start-up reads.
// Qt-free. Thread-bound: the user-interface thread.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "capture/capture_settings.h"
#include "measure/measure_settings.h"

constexpr const char* kSettingsFileName = "Ocularis.ini";

struct AppSettings {
  // Always the file in the start-up directory, for reads as for writes, so a
  // file chooser that changes the current directory cannot make the program
  // read defaults and lose its settings.
  std::filesystem::path file;
  MeasureSettings measure;
  CaptureSettings capture;
  // The image operations' thread cap; below 1: all cores. OCULARIS_THREADS
  // in the environment wins over it.
  std::int32_t imageThreads = 0;

  AppSettings() = default;
  explicit AppSettings(const std::filesystem::path& startupDirectory) : file(startupDirectory / kSettingsFileName) {}

  // What start-up reads: the scales, the drawing defaults and the image
  // threads cap (the capture group is read by the capture windows).
  void ReadAtStartUp();
};

// [UI] LANGUAGE: "en", "zh_CN" or empty (the locale decides); read before
// the first window, written by the View menu's language choice. A value
// that is no language reads as empty.
std::string ReadUiLanguageSetting(const std::filesystem::path& file);
bool WriteUiLanguageSetting(const std::filesystem::path& file, std::string_view code, std::string* error = nullptr);
