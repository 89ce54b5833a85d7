// Parameter sets: one section per set in the per-user settings file, decimal values.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

#include "camlib/camera_device.h"
#include "platform/profile.h"

namespace pixlink {
namespace {

// Key in set 0's section that records which set is current; SaveParameterSet writes it and
// LoadCurrentSetNumber reads it.
constexpr std::string_view kCurrentSetName = "ParTeam Team";

// Every number other than 1, 2 or 3 (negatives included) uses "setupa", so an out-of-range set
// shares set 0's values while parameterSet still records the number given.
std::string_view SectionOf(std::int32_t set) {
  switch (set) {
    case 1:
      return "setupb";
    case 2:
      return "setupc";
    case 3:
      return "setupd";
    default:
      return "setupa";
  }
}

// A stored 32-bit value: decimal, optionally negative (kept as its two's complement).
std::optional<std::uint32_t> ParseStored(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // At most ten digits, so v cannot overflow 64 bits before the range check.
  if (s.empty() || s.size() > 10) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (negative ? v > 0x80000000ull : v > 0xFFFFFFFFull) return std::nullopt;
  // Negatives wrap to their two's complement: "-1" becomes 0xFFFFFFFF and "-0" becomes 0.
  return static_cast<std::uint32_t>(negative ? (0x100000000ull - v) & 0xFFFFFFFFull : v);
}

// Keeps the current value when the stored one is missing or malformed; else
// clamps it as an unsigned number to [lo, hi].
std::uint32_t ReadValue(const std::optional<IniDocument>& doc, std::string_view section, std::string_view name,
                        std::uint32_t current, std::uint32_t lo, std::uint32_t hi) {
  if (!doc) return current;
  const auto stored = doc->Find(section, name);
  if (!stored) return current;
  const auto v = ParseStored(*stored);
  if (!v) return current;
  // Clamping is unsigned, so a stored "-1" becomes 0xFFFFFFFF and lands on hi, not lo: "Gamma=-1"
  // loads as 250.
  return *v > hi ? hi : *v < lo ? lo : *v;
}

template <class T>
void Load(std::atomic<T>& field, const std::optional<IniDocument>& doc, std::string_view section, std::string_view name,
          std::uint32_t lo, std::uint32_t hi) {
  // The field's current value is the fallback; reading and storing are two separate atomic
  // operations, not one.
  const auto current = static_cast<std::uint32_t>(field.load());
  field = static_cast<T>(ReadValue(doc, section, name, current, lo, hi));
}

// The file can be used when its folder exists (it is created on first use) and
// an existing file can be read.
bool Openable(const std::filesystem::path& file, std::optional<IniDocument>& doc) {
  // Errors go to ec, so a folder or file that cannot be reached returns false instead of throwing.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (!std::filesystem::is_directory(file.parent_path(), ec)) return false;
  doc = Profile(file).Load();
  // A missing file counts as usable, with doc left empty so every Load keeps its current value; a
  // file that exists but cannot be read makes the set unusable.
  return doc.has_value() || !std::filesystem::exists(file, ec);
}

template <class T>
void Put(Profile::Batch& b, std::string_view section, std::string_view name, const std::atomic<T>& field) {
  b.Unsigned(section, name, static_cast<std::uint32_t>(field.load()));
}

}  // namespace

// Returns 0 only when the settings file cannot be used; keys that are missing or malformed keep
// the device's values. The loaded values go into the device fields only, not to the camera.
int LoadParameterSet(CameraDevice& d, std::int32_t set) {
  std::optional<IniDocument> doc;
  if (!Openable(d.SettingsFile(), doc)) return 0;
  const std::string_view s = SectionOf(set);
  Load(d.autoExposure, doc, s, "bAutoExposure", 0, 1);
  Load(d.exposure, doc, s, "ExposureTime", 1, kMaxExposure);
  Load(d.exposureTarget, doc, s, "ExposureTarget", 40, 200);
  Load(d.analogGain, doc, s, "Analog Gain", 0, 1023);
  Load(d.whiteBalance, doc, s, "bAutoWB", 0, 1);
  Load(d.gainR, doc, s, "Gain r", 0, 255);
  Load(d.gainG, doc, s, "Gain g", 0, 255);
  Load(d.gainB, doc, s, "Gain b", 0, 255);
  Load(d.gamma, doc, s, "Gamma", 10, 250);
  Load(d.contrast, doc, s, "Contrast", 0, 100);
  // The key keeps its trailing space; SaveParameterSet writes the same spelling, so change both
  // together.
  Load(d.colourCorrection, doc, s, "Color Correct Enable ", 0, 1);
  Load(d.saturation, doc, s, "Saturation", 0, 255);
  Load(d.sampleWidth, doc, s, "Data Width", 0, 1);
  Load(d.frameSpeed, doc, s, "Frame Speed", 0, 1);
  Load(d.monochrome, doc, s, "Mono Mode", 0, 1);
  Load(d.verticalFlip, doc, s, "VFlip Mode", 0, 1);
  Load(d.horizontalFlip, doc, s, "HFlip Mode", 0, 1);
  Load(d.longExpPower, doc, s, "Low Power", 0, 1);
  Load(d.blackLevel, doc, s, "Black Level", 0, 255);
  d.parameterSet = set;
  return 1;
}

int SaveParameterSet(CameraDevice& d, std::int32_t set) {
  // The set number is recorded before the file is checked, so it changes even when the save then
  // returns 0.
  d.parameterSet = set;
  std::optional<IniDocument> doc;
  if (!Openable(d.SettingsFile(), doc)) return 0;
  const std::string_view s = SectionOf(set);
  // All values are collected into one batch and written in a single Profile Write; its success
  // decides the result.
  Profile::Batch b;
  Put(b, s, "bAutoExposure", d.autoExposure);
  Put(b, s, "ExposureTime", d.exposure);
  Put(b, s, "ExposureTarget", d.exposureTarget);
  Put(b, s, "Analog Gain", d.analogGain);
  Put(b, s, "bAutoWB", d.whiteBalance);
  Put(b, s, "Gain r", d.gainR);
  Put(b, s, "Gain g", d.gainG);
  Put(b, s, "Gain b", d.gainB);
  Put(b, s, "Gamma", d.gamma);
  Put(b, s, "Contrast", d.contrast);
  Put(b, s, "Color Correct Enable ", d.colourCorrection);
  Put(b, s, "Saturation", d.saturation);
  Put(b, s, "Data Width", d.sampleWidth);
  Put(b, s, "Frame Speed", d.frameSpeed);
  Put(b, s, "Mono Mode", d.monochrome);
  Put(b, s, "VFlip Mode", d.verticalFlip);
  Put(b, s, "HFlip Mode", d.horizontalFlip);
  Put(b, s, "Low Power", d.longExpPower);
  Put(b, s, "Black Level", d.blackLevel);
  // The current set number always goes to set 0's section, whatever set is being saved.
  Put(b, SectionOf(0), kCurrentSetName, d.parameterSet);
  return Profile(d.SettingsFile()).Write(b) ? 1 : 0;
}

// Restores which set was current, clamped to 0..3; when the file cannot be used the number stays
// as it was.
void LoadCurrentSetNumber(CameraDevice& d) {
  std::optional<IniDocument> doc;
  if (!Openable(d.SettingsFile(), doc)) return;
  Load(d.parameterSet, doc, SectionOf(0), kCurrentSetName, 0, 3);
}

}  // namespace pixlink
