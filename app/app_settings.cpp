#include "app/app_settings.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/colour.h"
#include "platform/profile.h"

namespace {

// A stored count far beyond any real scale list must not make start-up
// allocate and read without bound.
constexpr std::int64_t kMaxScaleEntries = 10000;

std::string ScaleSection(std::size_t i) { return "SCALELIST" + std::to_string(i); }

cv::Scalar ReadColour(const ProfileReader& r, const char* section) {
  // Stored as red, green, blue; held as blue, green, red, fourth.
  return cv::Scalar(r.ReadInt(section, "BLUE", 1), r.ReadInt(section, "GREEN", 1), r.ReadInt(section, "RED", 1), 0);
}

void WriteColour(Profile::Batch& b, const char* section, const cv::Scalar& c) {
  b.Int(section, "RED", TruncateChannel(c[2]));
  b.Int(section, "GREEN", TruncateChannel(c[1]));
  b.Int(section, "BLUE", TruncateChannel(c[0]));
}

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

// A stored size of the options sheet: the sheet takes 0 to INT_MAX, so a
// negative one is damage and reads as the default.
std::int32_t ReadSize(const ProfileReader& r, const char* section, const char* key, std::int32_t def) {
  const std::int32_t v = r.ReadInt(section, key, def);
  return v < 0 ? def : v;
}

// A scale in micrometres per pixel: the scale dialogs take finite numbers
// only, so anything else reads as 0 (no scale).
double ReadScale(const ProfileReader& r, const std::string& section, const char* key) {
  const double v = r.ReadDouble(section, key, 0.0);
  return std::isfinite(v) ? v : 0.0;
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

void SettingsFile::ReadScales(AppSettings& s) const {
  const ProfileReader r = Profile(path_).Reader();
  const double count = r.ReadDouble("COORDINATE", "SCALENUM", 0);
  s.scale.defaultIndex = r.ReadInt("COORDINATE", "DEFUALTSCALEID", 0);
  s.scale.currentX = ReadScale(r, "COORDINATE", "XSCALE");
  s.scale.currentY = ReadScale(r, "COORDINATE", "YSCALE");
  // The count is used truncated toward zero; NaN, negative and absurd counts read no or capped entries.
  const std::int64_t n = std::isnan(count) || count <= 0                  ? 0
                         : count >= static_cast<double>(kMaxScaleEntries) ? kMaxScaleEntries
                                                                          : static_cast<std::int64_t>(count);
  s.scale.list.clear();
  for (std::int64_t i = 0; i < n; ++i) {
    const std::string section = ScaleSection(static_cast<std::size_t>(i));
    CScaleStruct scale;
    scale.name = r.ReadString(section, "NAME", "");
    scale.xScale = ReadScale(r, section, "XSCALE");
    scale.yScale = ReadScale(r, section, "YSCALE");
    s.scale.list.push_back(std::move(scale));
  }
}

bool SettingsFile::WriteScales(const AppSettings& s) const {
  Profile::Batch b;
  b.Int("COORDINATE", "SCALENUM", static_cast<int>(s.scale.list.size()));
  b.Int("COORDINATE", "DEFUALTSCALEID", s.scale.defaultIndex);
  b.Double("COORDINATE", "XSCALE", s.scale.currentX);
  b.Double("COORDINATE", "YSCALE", s.scale.currentY);
  for (std::size_t i = 0; i < s.scale.list.size(); ++i) {
    const std::string section = ScaleSection(i);
    b.String(section, "NAME", s.scale.list[i].name);
    b.Double(section, "XSCALE", s.scale.list[i].xScale);
    b.Double(section, "YSCALE", s.scale.list[i].yScale);
  }
  return Profile(path_).Write(b);
}

void SettingsFile::ReadDrawingDefaults(AppSettings& s) const {
  const ProfileReader r = Profile(path_).Reader();
  DrawingDefaults& d = s.drawing;
  d.penWidth = ReadSize(r, "SYSTEM", "DEFPENWIDTH", 1);
  d.entityColour = ReadColour(r, "DEFENTCOLOR");
  d.nodeColour = ReadColour(r, "DEFNODECOLOR");
  d.nodeSize = ReadSize(r, "NODE", "DEFNODESIZE", 1);
  d.fontSize = ReadSize(r, "FONT", "DEFFONTSIZE", 1);
  d.showEntityLabels = r.ReadInt("DISPLAY", "DISPLAYENTPRO", 1);
  d.cursorSize = ReadSize(r, "MOUSECURSOR", "SIZE", 1);
  d.cursorHide = r.ReadInt("MOUSECURSOR", "HIDE", 1);
  d.cursorColour = ReadColour(r, "MOUSECURSORCOLOR");
}

bool SettingsFile::WriteDrawingDefaults(const AppSettings& s) const {
  const DrawingDefaults& d = s.drawing;
  Profile::Batch b;
  b.Int("SYSTEM", "DEFPENWIDTH", d.penWidth);
  WriteColour(b, "DEFENTCOLOR", d.entityColour);
  WriteColour(b, "DEFNODECOLOR", d.nodeColour);
  b.Int("NODE", "DEFNODESIZE", d.nodeSize);
  b.Int("FONT", "DEFFONTSIZE", d.fontSize);
  b.Int("DISPLAY", "DISPLAYENTPRO", d.showEntityLabels);
  b.Int("MOUSECURSOR", "SIZE", d.cursorSize);
  b.Int("MOUSECURSOR", "HIDE", d.cursorHide);
  WriteColour(b, "MOUSECURSORCOLOR", d.cursorColour);
  return Profile(path_).Write(b);
}

void SettingsFile::ReadCaptureSettings(AppSettings& s) const {
  const ProfileReader r = Profile(path_).Reader();
  // A camera position is never negative.
  s.captureDevice = ReadSize(r, "SYSTEM", "DEFCAPDEVICE", 1);
  // The same rule as the settings dialog: each part a whole number from 0,
  // the interval not 0. A file that breaks it (by hand or damage) gets the
  // default interval, never one that captures on every frame.
  const std::int32_t hours = r.ReadInt("AUTOCAP", "TIME_HOUR", 1), minutes = r.ReadInt("AUTOCAP", "TIME_MIN", 1),
                     seconds = r.ReadInt("AUTOCAP", "TIME_SEC", 1);
  const std::int64_t interval = IntervalFromParts(hours, minutes, seconds);
  s.autoCap.interval = hours < 0 || minutes < 0 || seconds < 0 || interval <= 0 ? kDefaultAutoCapInterval : interval;
  // A prefix is part of a file name: one holding a '/' would write elsewhere.
  s.autoCap.prefix = r.ReadString("AUTOCAP", "PRENAME", kDefaultAutoCapPrefix);
  if (s.autoCap.prefix.find('/') != std::string::npos) s.autoCap.prefix = kDefaultAutoCapPrefix;
  // An empty folder would name files in the root folder: the default instead.
  s.autoCap.folder = r.ReadString("AUTOCAP", "PATH", "");
  if (s.autoCap.folder.empty()) s.autoCap.folder = DefaultCaptureFolder();
  s.autoCap.picType = r.ReadInt("AUTOCAP", "PICTYPE", 1);
  // Written as unsigned: read the full 32 bits back ("-1" and "4294967295" alike).
  const auto id = r.ReadRaw("AUTOCAP", "ID");
  s.autoCap.id = id ? static_cast<std::uint32_t>(ParseProfileInt64(*id)) : 0;
}

void SettingsFile::ReadImageOptions(AppSettings& s) const {
  s.imageThreads = Profile(path_).Reader().ReadInt("IMAGE", "THREADS", 0);
}

bool SettingsFile::WriteCaptureDevice(const AppSettings& s) const {
  return Profile(path_).WriteInt("SYSTEM", "DEFCAPDEVICE", s.captureDevice);
}

bool SettingsFile::WriteAutoCapture(const AppSettings& s) const {
  const IntervalParts parts = PartsFromInterval(s.autoCap.interval);
  Profile::Batch b;
  b.Int("AUTOCAP", "TIME_HOUR", parts.hours);
  b.Int("AUTOCAP", "TIME_MIN", parts.minutes);
  b.Int("AUTOCAP", "TIME_SEC", parts.seconds);
  b.String("AUTOCAP", "PRENAME", s.autoCap.prefix);
  b.String("AUTOCAP", "PATH", s.autoCap.folder);
  b.Int("AUTOCAP", "PICTYPE", s.autoCap.picType);
  b.Unsigned("AUTOCAP", "ID", s.autoCap.id);
  return Profile(path_).Write(b);
}
