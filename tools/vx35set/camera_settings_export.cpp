/*
 * Reads one V4L2 camera's picture and exposure controls into CameraSettings and writes them as
 * sections of the settings file. ExportCameraSettings lists the cameras, opens the one at the
 * given position, and calls ReadCameraSettings, then WriteCameraSettings. Reading goes control by
 * control through ReadProperty. It keeps only enabled numeric controls whose range fits 32 bits
 * and whose value can be read, and it derives capability flags from writability and an automatic
 * partner. The colour killer is inverted into COLORENABLE. Writing builds one Profile::Batch with
 * PORT first and hands it to a single Profile::Write.
 */
#include "tools/vx35set/camera_settings_export.h"

#include <linux/videodev2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "capture/v4l2_camera_list.h"
#include "capture/v4l2_controls.h"
#include "platform/profile.h"

namespace {

// The V4L2 control behind each picture section, and its automatic companion.
struct Source {
  std::uint32_t control;
  std::uint32_t automatic;  // 0: none
};
// Indexed in step with kPictureSections; the size ties the two arrays, but the order must be kept
// matching by hand.
constexpr std::array<Source, kPictureSections.size()> kPictureSources = {{
    {V4L2_CID_BRIGHTNESS, V4L2_CID_AUTOBRIGHTNESS},
    {V4L2_CID_CONTRAST, 0},
    {V4L2_CID_HUE, V4L2_CID_HUE_AUTO},
    {V4L2_CID_SATURATION, 0},
    {V4L2_CID_SHARPNESS, 0},
    {V4L2_CID_COLOR_KILLER, 0},  // inverted: colour on = killer off
    {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE},
}};
// The static_assert below stops a reorder of the sections from inverting the wrong control.
constexpr std::size_t kColourEnable = 5;
static_assert(std::string_view(kPictureSections[kColourEnable]) == "COLORENABLE");
constexpr Source kExposureSource = {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO};

// The file's reader takes 32-bit decimals; a maximum of 1 << 40, for instance, fails here and the
// property is left empty.
bool FitsInt(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Only a disabled control counts as absent; an inactive one, such as a white balance temperature
// flagged inactive, is still read.
bool Usable(const std::optional<V4l2ControlRange>& range) { return range && !(range->flags & V4L2_CTRL_FLAG_DISABLED); }

// The property as the driver reports it; nothing when it has no such
// control, cannot say its value, or reports numbers the file cannot hold
// (the reader takes 32-bit decimals).
std::optional<CameraProperty> ReadProperty(V4l2Node& node, Source source) {
  const std::optional<V4l2ControlRange> range = QueryV4l2Control(node, source.control);
  if (!Usable(range)) return std::nullopt;
  // Strings and other non-numeric types leave the property empty.
  switch (range->type) {
    case V4L2_CTRL_TYPE_INTEGER:
    case V4L2_CTRL_TYPE_BOOLEAN:
    case V4L2_CTRL_TYPE_MENU:
    case V4L2_CTRL_TYPE_INTEGER_MENU:
      break;
    default:
      return std::nullopt;
  }
  if (!FitsInt(range->minimum) || !FitsInt(range->maximum) || !FitsInt(range->step) || !FitsInt(range->defaultValue))
    return std::nullopt;
  const std::optional<std::int32_t> value = ReadV4l2ControlValue(node, source.control);
  if (!value) return std::nullopt;
  CameraProperty p{range->minimum, range->maximum, range->step, range->defaultValue, 0, *value};
  // Caps start at 0; a writable control adds kCapsManual and a usable automatic partner adds
  // kCapsAutomatic, so hue with HUE_AUTO gives 2 | 1 = 3 and a read-only control without a partner
  // gives 0.
  if (!(range->flags & V4L2_CTRL_FLAG_READ_ONLY)) p.capsFlags |= kCapsManual;
  if (source.automatic && Usable(QueryV4l2Control(node, source.automatic))) p.capsFlags |= kCapsAutomatic;
  return p;
}

// Colour on/off from the colour killer, which says the opposite; only a
// plain on/off control can be turned round.
std::optional<CameraProperty> ColourEnable(std::optional<CameraProperty> killer) {
  // A killer with maximum 2 is refused. Any nonzero becomes 0: a killer with value 1 and default 0
  // gives colour on/off value 0 and default 1.
  if (!killer || killer->minimum != 0 || killer->maximum != 1) return std::nullopt;
  killer->defaultValue = killer->defaultValue ? 0 : 1;
  killer->value = killer->value ? 0 : 1;
  return killer;
}

void AddProperty(const char* section, const std::optional<CameraProperty>& p, Profile::Batch* batch) {
  // An absent property writes all six keys empty, so old numbers in the file do not survive under
  // a property that can no longer be read.
  const auto text = [&](std::int64_t CameraProperty::*field) { return p ? std::to_string((*p).*field) : ""; };
  batch->String(section, "V_PMIN", text(&CameraProperty::minimum));
  batch->String(section, "V_PMAX", text(&CameraProperty::maximum));
  batch->String(section, "V_PSTEPPINGDELTA", text(&CameraProperty::step));
  batch->String(section, "V_PDEFAULT", text(&CameraProperty::defaultValue));
  batch->String(section, "V_PCAPSFLAGS", text(&CameraProperty::capsFlags));
  batch->String(section, "V_LVALUE", text(&CameraProperty::value));
}

}  // namespace

std::optional<CameraSettings> ReadCameraSettings(V4l2Node& node, int position) {
  CameraSettings settings;
  settings.position = position;
  bool anyPicture = false;
  for (std::size_t i = 0; i < kPictureSources.size(); ++i) {
    settings.picture[i] = ReadProperty(node, kPictureSources[i]);
    if (i == kColourEnable) settings.picture[i] = ColourEnable(settings.picture[i]);
    anyPicture = anyPicture || settings.picture[i];
  }
  // A camera whose controls cannot even be queried is not one to describe.
  if (!anyPicture && !HasV4l2ControlClass(node, V4L2_CTRL_CLASS_USER)) return std::nullopt;
  settings.exposure = ReadProperty(node, kExposureSource);
  // EXPOSURE is written, possibly blank, whenever the camera has the camera control class, even
  // when the exposure itself failed; otherwise the section is left as it was.
  settings.hasCameraControls = settings.exposure || HasV4l2ControlClass(node, V4L2_CTRL_CLASS_CAMERA);
  return settings;
}

bool WriteCameraSettings(const CameraSettings& settings, const std::filesystem::path& file, std::string* error) {
  Profile::Batch batch;
  // PORT goes first so the batch writes SYSTEM before the picture sections.
  batch.Int("SYSTEM", "PORT", settings.position);
  for (std::size_t i = 0; i < kPictureSections.size(); ++i)
    AddProperty(kPictureSections[i], settings.picture[i], &batch);
  if (settings.hasCameraControls) AddProperty(kExposureSection, settings.exposure, &batch);
  return Profile(file).Write(batch, error);
}

ExportResult ExportCameraSettings(V4l2Nodes& nodes, int position, const std::filesystem::path& file,
                                  std::string* error) {
  // Listed anew on every call, so a position refers to the cameras present now, not to an earlier
  // list.
  const std::vector<CameraInfo> cameras = ListV4l2Cameras(nodes);
  if (position < 0 || static_cast<std::size_t>(position) >= cameras.size()) return ExportResult::kNoCamera;
  std::unique_ptr<V4l2Node> node = nodes.Open(cameras[static_cast<std::size_t>(position)].id, nullptr);
  if (!node) return ExportResult::kNoCamera;
  const std::optional<CameraSettings> settings = ReadCameraSettings(*node, position);
  if (!settings) return ExportResult::kNoControls;
  if (!WriteCameraSettings(*settings, file, error)) return ExportResult::kNotWritten;
  // A missing exposure still counts as written; the caller tells the two results apart.
  return settings->exposure ? ExportResult::kSaved : ExportResult::kWithoutExposure;
}
