#include "app/app_settings.h"

#include <cmath>
#include <cstdlib>
#include <limits>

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
  // that every user can write to.
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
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
  s.scale.currentX = r.ReadDouble("COORDINATE", "XSCALE", 0.0);
  s.scale.currentY = r.ReadDouble("COORDINATE", "YSCALE", 0.0);
  // The count is used truncated toward zero; NaN, negative and absurd counts read no or capped entries.
  const std::int64_t n = std::isnan(count) || count <= 0                  ? 0
                         : count >= static_cast<double>(kMaxScaleEntries) ? kMaxScaleEntries
                                                                          : static_cast<std::int64_t>(count);
  s.scale.list.clear();
  for (std::int64_t i = 0; i < n; ++i) {
    const std::string section = ScaleSection(static_cast<std::size_t>(i));
    CScaleStruct scale;
    scale.name = r.ReadString(section, "NAME", "");
    scale.xScale = r.ReadDouble(section, "XSCALE", 0.0);
    scale.yScale = r.ReadDouble(section, "YSCALE", 0.0);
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
  d.penWidth = r.ReadInt("SYSTEM", "DEFPENWIDTH", 1);
  d.entityColour = ReadColour(r, "DEFENTCOLOR");
  d.nodeColour = ReadColour(r, "DEFNODECOLOR");
  d.nodeSize = r.ReadInt("NODE", "DEFNODESIZE", 1);
  d.fontSize = r.ReadInt("FONT", "DEFFONTSIZE", 1);
  d.showEntityLabels = r.ReadInt("DISPLAY", "DISPLAYENTPRO", 1);
  d.cursorSize = r.ReadInt("MOUSECURSOR", "SIZE", 1);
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
  s.captureDevice = r.ReadInt("SYSTEM", "DEFCAPDEVICE", 1);
  s.autoCap.interval = IntervalFromParts(r.ReadInt("AUTOCAP", "TIME_HOUR", 1), r.ReadInt("AUTOCAP", "TIME_MIN", 1),
                                         r.ReadInt("AUTOCAP", "TIME_SEC", 1));
  s.autoCap.prefix = r.ReadString("AUTOCAP", "PRENAME", "AutoPic");
  s.autoCap.folder = r.ReadString("AUTOCAP", "PATH", DefaultCaptureFolder());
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
