#include "capture/capture_settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/profile.h"

namespace {

std::string DefaultCaptureFolder() {
  // Captures go to the user's home folder until a folder is chosen: one
  // that every user can write to. Never the root folder: without a home
  // the folder stays empty and capture reports that none is set.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid());
      entry && entry->pw_dir && *entry->pw_dir && std::string_view(entry->pw_dir) != "/")
    return entry->pw_dir;
  return {};
}

}  // namespace

std::int64_t IntervalFromParts(std::int32_t hours, std::int32_t minutes, std::int32_t seconds) {
  return (static_cast<std::int64_t>(hours) * 60 + minutes) * 60 + seconds;
}

IntervalParts PartsFromInterval(std::int64_t t) {
  return IntervalParts{static_cast<std::int32_t>(t / 3600 - (t / 86400) * 24),
                       static_cast<std::int32_t>(t / 60 - (t / 3600) * 60),
                       static_cast<std::int32_t>(t - (t / 60) * 60)};
}

void CaptureSettings::Read(const std::filesystem::path& file) {
  const ProfileReader r = Profile(file).Reader();
  // A camera position is never negative.
  const std::int32_t stored = r.ReadInt("SYSTEM", "DEFCAPDEVICE", 1);
  device = stored < 0 ? 1 : stored;
  // The same rule as the settings dialog: each part a whole number from 0,
  // the interval not 0. A file that breaks it (by hand or damage) gets the
  // default interval, never one that captures on every frame.
  const std::int32_t hours = r.ReadInt("AUTOCAP", "TIME_HOUR", 1), minutes = r.ReadInt("AUTOCAP", "TIME_MIN", 1),
                     seconds = r.ReadInt("AUTOCAP", "TIME_SEC", 1);
  const std::int64_t interval = IntervalFromParts(hours, minutes, seconds);
  autoCap.interval = hours < 0 || minutes < 0 || seconds < 0 || interval <= 0 ? kDefaultAutoCapInterval : interval;
  // A prefix is part of a file name: one holding a '/' would write elsewhere.
  autoCap.prefix = r.ReadString("AUTOCAP", "PRENAME", kDefaultAutoCapPrefix);
  if (autoCap.prefix.find('/') != std::string::npos) autoCap.prefix = kDefaultAutoCapPrefix;
  // An empty folder would name files in the root folder: the default instead.
  autoCap.folder = r.ReadString("AUTOCAP", "PATH", "");
  if (autoCap.folder.empty()) autoCap.folder = DefaultCaptureFolder();
  autoCap.picType = r.ReadInt("AUTOCAP", "PICTYPE", 1);
  // Written as unsigned: read the full 32 bits back ("-1" and "4294967295" alike).
  const auto id = r.ReadRaw("AUTOCAP", "ID");
  autoCap.id = id ? static_cast<std::uint32_t>(ParseProfileInt64(*id)) : 0;
}

bool CaptureSettings::WriteDevice(const std::filesystem::path& file) const {
  return Profile(file).WriteInt("SYSTEM", "DEFCAPDEVICE", device);
}

bool CaptureSettings::WriteAutoCapture(const std::filesystem::path& file) const {
  const IntervalParts parts = PartsFromInterval(autoCap.interval);
  Profile::Batch b;
  b.Int("AUTOCAP", "TIME_HOUR", parts.hours);
  b.Int("AUTOCAP", "TIME_MIN", parts.minutes);
  b.Int("AUTOCAP", "TIME_SEC", parts.seconds);
  b.String("AUTOCAP", "PRENAME", autoCap.prefix);
  b.String("AUTOCAP", "PATH", autoCap.folder);
  b.Int("AUTOCAP", "PICTYPE", autoCap.picType);
  b.Unsigned("AUTOCAP", "ID", autoCap.id);
  return Profile(file).Write(b);
}
