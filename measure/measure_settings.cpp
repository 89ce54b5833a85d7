#include "measure/measure_settings.h"

#include <cmath>
#include <cstdint>
#include <string>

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

void MeasureSettings::ReadScales(const std::filesystem::path& file) {
  const ProfileReader r = Profile(file).Reader();
  const double count = r.ReadDouble("COORDINATE", "SCALENUM", 0);
  scale.defaultIndex = r.ReadInt("COORDINATE", "DEFUALTSCALEID", 0);
  scale.currentX = ReadScale(r, "COORDINATE", "XSCALE");
  scale.currentY = ReadScale(r, "COORDINATE", "YSCALE");
  // The count is used truncated toward zero; NaN, negative and absurd counts read no or capped entries.
  const std::int64_t n = std::isnan(count) || count <= 0                  ? 0
                         : count >= static_cast<double>(kMaxScaleEntries) ? kMaxScaleEntries
                                                                          : static_cast<std::int64_t>(count);
  scale.list.clear();
  for (std::int64_t i = 0; i < n; ++i) {
    const std::string section = ScaleSection(static_cast<std::size_t>(i));
    NamedScale entry;
    entry.name = r.ReadString(section, "NAME", "");
    entry.xScale = ReadScale(r, section, "XSCALE");
    entry.yScale = ReadScale(r, section, "YSCALE");
    scale.list.push_back(std::move(entry));
  }
}

bool MeasureSettings::WriteScales(const std::filesystem::path& file) const {
  Profile::Batch b;
  b.Int("COORDINATE", "SCALENUM", static_cast<int>(scale.list.size()));
  b.Int("COORDINATE", "DEFUALTSCALEID", scale.defaultIndex);
  b.Double("COORDINATE", "XSCALE", scale.currentX);
  b.Double("COORDINATE", "YSCALE", scale.currentY);
  for (std::size_t i = 0; i < scale.list.size(); ++i) {
    const std::string section = ScaleSection(i);
    b.String(section, "NAME", scale.list[i].name);
    b.Double(section, "XSCALE", scale.list[i].xScale);
    b.Double(section, "YSCALE", scale.list[i].yScale);
  }
  return Profile(file).Write(b);
}

void MeasureSettings::ReadDrawingDefaults(const std::filesystem::path& file) {
  const ProfileReader r = Profile(file).Reader();
  DrawingDefaults& d = drawing;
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

bool MeasureSettings::WriteDrawingDefaults(const std::filesystem::path& file) const {
  const DrawingDefaults& d = drawing;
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
  return Profile(file).Write(b);
}
