// The export on fake cameras: the file it writes, property by property, and
// the ways a camera can fail to be there.
#include "tools/vx35set/camera_settings_export.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/profile.h"
#include "tests/capture/fake_v4l2_nodes.h"
#include "tests/support/temp_dir.h"

namespace {

// A camera with all eight properties; `shift` moves every current value.
FakeCamera FullCamera(std::int32_t shift = 0) {
  FakeCamera c;
  c.card = "Full";
  // WHITE_BALANCE_TEMPERATURE carries V4L2_CTRL_FLAG_INACTIVE yet is still exported, since only a
  // disabled control is dropped; HUE_AUTO, AUTO_WHITE_BALANCE and EXPOSURE_AUTO get no section of
  // their own and only raise the automatic capability flag of their partner.
  c.Add({.id = V4L2_CID_BRIGHTNESS, .minimum = -64, .maximum = 64, .value = 10 + shift})
      .Add({.id = V4L2_CID_CONTRAST, .maximum = 95, .defaultValue = 32, .value = 40 + shift})
      .Add({.id = V4L2_CID_HUE, .minimum = -2000, .maximum = 2000, .step = 100, .value = 100 + shift})
      .Add({.id = V4L2_CID_HUE_AUTO, .maximum = 1, .type = V4L2_CTRL_TYPE_BOOLEAN})
      .Add({.id = V4L2_CID_SATURATION, .maximum = 100, .defaultValue = 64, .value = 50 + shift})
      .Add({.id = V4L2_CID_SHARPNESS, .maximum = 7, .defaultValue = 3, .value = 2 + shift})
      .Add({.id = V4L2_CID_COLOR_KILLER, .maximum = 1, .value = 1, .type = V4L2_CTRL_TYPE_BOOLEAN})
      .Add({.id = V4L2_CID_AUTO_WHITE_BALANCE, .maximum = 1, .defaultValue = 1, .type = V4L2_CTRL_TYPE_BOOLEAN})
      .Add({.id = V4L2_CID_WHITE_BALANCE_TEMPERATURE,
            .minimum = 2800,
            .maximum = 6500,
            .step = 10,
            .defaultValue = 4600,
            .value = 5000 + shift,
            .flags = V4L2_CTRL_FLAG_INACTIVE})
      .Add({.id = V4L2_CID_EXPOSURE_AUTO, .maximum = 3, .defaultValue = 3, .type = V4L2_CTRL_TYPE_MENU})
      .Add(
          {.id = V4L2_CID_EXPOSURE_ABSOLUTE, .minimum = 3, .maximum = 2047, .defaultValue = 250, .value = 300 + shift});
  return c;
}

// Erases every control with that id, so the export sees the camera as never having had it.
void Remove(FakeCamera& camera, std::uint32_t id) {
  std::erase_if(camera.controls, [id](const FakeControl& c) { return c.id == id; });
}

// Finds the control to change; when there is none the test is marked failed and the first control
// is handed back so the caller still gets a reference.
FakeControl& Control(FakeCamera& camera, std::uint32_t id) {
  for (FakeControl& c : camera.controls)
    if (c.id == id) return c;
  ADD_FAILURE() << "no control " << id;
  return camera.controls.front();
}

// The six keys of a section as "min max step default caps value", blanks for
// empty values; "missing" when the section has no such keys.
std::string Keys(const std::filesystem::path& file, const char* section) {
  // Reads the file afresh on each call, so it sees what the last export wrote.
  const ProfileReader r = Profile(file).Reader();
  std::string text;
  for (const char* key : {"V_PMIN", "V_PMAX", "V_PSTEPPINGDELTA", "V_PDEFAULT", "V_PCAPSFLAGS", "V_LVALUE"}) {
    const std::optional<std::string> value = r.ReadRaw(section, key);
    if (!value) return "missing";
    text += *value + " ";
  }
  // Drops the trailing blank; six empty values leave six blanks, so an unreadable property comes
  // out as five, the "     " of the cases below.
  text.pop_back();
  return text;
}

// Each test gets its own temporary folder; Export always writes File() from the fake nodes and
// leaves the error text unread.
class Vx35SetExport : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir / kVx35SettingsFile; }
  std::string Stored() const { return ReadFileBytes(File()); }
  ExportResult Export(int position) { return ExportCameraSettings(nodes, position, File()); }

  TempDir dir{"vx35set-export"};
  FakeV4l2Nodes nodes;
};

// The whole file for a camera with every property: sections and keys in
// order, the driver's numbers, capability flags from the automatic
// companions, colour on/off turned round from the colour killer.
TEST_F(Vx35SetExport, WritesEveryPropertyInOrder) {
  nodes.cameras["/dev/video0"] = FullCamera();
  EXPECT_EQ(Export(0), ExportResult::kSaved);
  // Every line ends in CRLF. BRIGHTNESS has caps 2, manual only, with no AUTOBRIGHTNESS; HUE,
  // WHITEBALANCE and EXPOSURE have 3 from their automatic partners; COLORENABLE turns the killer's
  // value 1 and default 0 into 0 and 1.
  EXPECT_EQ(
      Stored(),
      "[SYSTEM]\r\nPORT=0\r\n"
      "[BRIGHTNESS]\r\nV_PMIN=-64\r\nV_PMAX=64\r\nV_PSTEPPINGDELTA=1\r\nV_PDEFAULT=0\r\nV_PCAPSFLAGS=2\r\nV_LVALUE="
      "10\r\n"
      "[CONTRAST]\r\nV_PMIN=0\r\nV_PMAX=95\r\nV_PSTEPPINGDELTA=1\r\nV_PDEFAULT=32\r\nV_PCAPSFLAGS=2\r\nV_LVALUE=40\r\n"
      "[HUE]\r\nV_PMIN=-2000\r\nV_PMAX=2000\r\nV_PSTEPPINGDELTA=100\r\nV_PDEFAULT=0\r\nV_PCAPSFLAGS=3\r\n"
      "V_LVALUE=100\r\n"
      "[SATURATION]\r\nV_PMIN=0\r\nV_PMAX=100\r\nV_PSTEPPINGDELTA=1\r\nV_PDEFAULT=64\r\nV_PCAPSFLAGS=2\r\n"
      "V_LVALUE=50\r\n"
      "[SHARPNESS]\r\nV_PMIN=0\r\nV_PMAX=7\r\nV_PSTEPPINGDELTA=1\r\nV_PDEFAULT=3\r\nV_PCAPSFLAGS=2\r\nV_LVALUE=2\r\n"
      "[COLORENABLE]\r\nV_PMIN=0\r\nV_PMAX=1\r\nV_PSTEPPINGDELTA=1\r\nV_PDEFAULT=1\r\nV_PCAPSFLAGS=2\r\nV_LVALUE=0\r\n"
      "[WHITEBALANCE]\r\nV_PMIN=2800\r\nV_PMAX=6500\r\nV_PSTEPPINGDELTA=10\r\nV_PDEFAULT=4600\r\n"
      "V_PCAPSFLAGS=3\r\nV_LVALUE=5000\r\n"
      "[EXPOSURE]\r\nV_PMIN=3\r\nV_PMAX=2047\r\nV_PSTEPPINGDELTA=1\r\nV_PDEFAULT=250\r\nV_PCAPSFLAGS=3\r\n"
      "V_LVALUE=300\r\n");
}

// The ways a camera falls short, each against what must be in the file.
TEST_F(Vx35SetExport, CamerasThatFallShort) {
  struct Case {
    const char* what;
    void (*change)(FakeCamera&);
    ExportResult result;
    const char* section;
    const char* keys;
  };
  // Only the first case leaves no camera control class, so EXPOSURE keeps the seeded 1 to 6; in
  // the other exposure cases EXPOSURE_AUTO keeps the class and the section is rewritten blank.
  // Picture properties that cannot be read still give kSaved, a read-only one is written with caps
  // 0, and an added AUTOBRIGHTNESS raises brightness caps to 3.
  const Case cases[] = {
      {"no exposure, no camera controls at all",
       [](FakeCamera& c) {
         Remove(c, V4L2_CID_EXPOSURE_ABSOLUTE);
         Remove(c, V4L2_CID_EXPOSURE_AUTO);
       },
       ExportResult::kWithoutExposure, "EXPOSURE", "1 2 3 4 5 6"},  // left as it was
      {"camera controls, but not the exposure", [](FakeCamera& c) { Remove(c, V4L2_CID_EXPOSURE_ABSOLUTE); },
       ExportResult::kWithoutExposure, "EXPOSURE", "     "},
      {"exposure value unreadable", [](FakeCamera& c) { Control(c, V4L2_CID_EXPOSURE_ABSOLUTE).valueFails = true; },
       ExportResult::kWithoutExposure, "EXPOSURE", "     "},
      {"no hue", [](FakeCamera& c) { Remove(c, V4L2_CID_HUE); }, ExportResult::kSaved, "HUE", "     "},
      {"hue disabled", [](FakeCamera& c) { Control(c, V4L2_CID_HUE).flags = V4L2_CTRL_FLAG_DISABLED; },
       ExportResult::kSaved, "HUE", "     "},
      {"hue without its automatic mode", [](FakeCamera& c) { Remove(c, V4L2_CID_HUE_AUTO); }, ExportResult::kSaved,
       "HUE", "-2000 2000 100 0 2 100"},
      {"read-only contrast", [](FakeCamera& c) { Control(c, V4L2_CID_CONTRAST).flags = V4L2_CTRL_FLAG_READ_ONLY; },
       ExportResult::kSaved, "CONTRAST", "0 95 1 32 0 40"},
      {"brightness with an automatic mode",
       [](FakeCamera& c) { c.Add({.id = V4L2_CID_AUTOBRIGHTNESS, .maximum = 1, .type = V4L2_CTRL_TYPE_BOOLEAN}); },
       ExportResult::kSaved, "BRIGHTNESS", "-64 64 1 0 3 10"},
      {"64-bit range", [](FakeCamera& c) { Control(c, V4L2_CID_SATURATION).maximum = std::int64_t{1} << 40; },
       ExportResult::kSaved, "SATURATION", "     "},
      {"string control where a number belongs",
       [](FakeCamera& c) { Control(c, V4L2_CID_SHARPNESS).type = V4L2_CTRL_TYPE_STRING; }, ExportResult::kSaved,
       "SHARPNESS", "     "},
      {"no colour killer", [](FakeCamera& c) { Remove(c, V4L2_CID_COLOR_KILLER); }, ExportResult::kSaved, "COLORENABLE",
       "     "},
      {"colour killer that is not on/off", [](FakeCamera& c) { Control(c, V4L2_CID_COLOR_KILLER).maximum = 2; },
       ExportResult::kSaved, "COLORENABLE", "     "},
      {"driver without extended queries", [](FakeCamera& c) { c.extendedQueries = false; }, ExportResult::kSaved,
       "WHITEBALANCE", "2800 6500 10 4600 3 5000"},
      {"inverted range kept as reported",
       [](FakeCamera& c) {
         // Minimum above maximum is neither swapped nor refused; the numbers go to the file as the
         // driver gave them.
         Control(c, V4L2_CID_BRIGHTNESS).minimum = 64;
         Control(c, V4L2_CID_BRIGHTNESS).maximum = -64;
       },
       ExportResult::kSaved, "BRIGHTNESS", "64 -64 1 0 2 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The seeded EXPOSURE section shows whether the export left the section alone or overwrote it.
    WriteFileBytes(File(),
                   "[EXPOSURE]\r\nV_PMIN=1\r\nV_PMAX=2\r\nV_PSTEPPINGDELTA=3\r\nV_PDEFAULT=4\r\n"
                   "V_PCAPSFLAGS=5\r\nV_LVALUE=6\r\n");
    // A fresh camera each time, so one case's change does not leak into the next.
    nodes.cameras["/dev/video0"] = FullCamera();
    c.change(nodes.cameras["/dev/video0"]);
    EXPECT_EQ(Export(0), c.result);
    EXPECT_EQ(Keys(File(), c.section), c.keys);
    // Only the range is compared because the read-only case changes CONTRAST's caps; it shows the
    // other sections keep their numbers.
    EXPECT_EQ(Keys(File(), "CONTRAST").substr(0, 4), "0 95");  // the others are numbers
    // PORT is written in every case, including kWithoutExposure.
    EXPECT_EQ(Profile(File()).ReadString("SYSTEM", "PORT", "none"), "0");
  }
}

// No camera, a position beyond the list, a camera gone since it was listed,
// or one without picture controls: nothing is written.
TEST_F(Vx35SetExport, NothingIsWrittenWithoutACamera) {
  // Without any camera the position is out of range before anything is opened.
  EXPECT_EQ(Export(0), ExportResult::kNoCamera);
  EXPECT_FALSE(std::filesystem::exists(File()));

  nodes.cameras["/dev/video0"] = FullCamera();
  // With one camera only position 0 exists; 1 is past the end and -1 is refused by the negative
  // check.
  EXPECT_EQ(Export(1), ExportResult::kNoCamera);
  EXPECT_EQ(Export(-1), ExportResult::kNoCamera);

  FakeCamera& camera = nodes.cameras["/dev/video0"];
  // Open still succeeds, but every later query fails, so no picture property and no user control
  // class are found and the result is kNoControls, not kNoCamera.
  camera.ioctlsUntilGone = camera.ioctls + 1;  // answers the listing, then is unplugged
  EXPECT_EQ(Export(0), ExportResult::kNoControls);

  // A camera with no controls at all is reported as kNoControls.
  FakeCamera noControls;
  nodes.cameras["/dev/video0"] = noControls;
  EXPECT_EQ(Export(0), ExportResult::kNoControls);

  // A node that cannot be opened gives kNoCamera, and none of these attempts created the file.
  nodes.unopenable.insert("/dev/video0");
  EXPECT_EQ(Export(0), ExportResult::kNoCamera);
  EXPECT_FALSE(std::filesystem::exists(File()));
}

// Saving twice rewrites the same keys with fresh values and leaves the rest
// of the file alone; with two cameras the second is position 1.
TEST_F(Vx35SetExport, SavingAgainRewritesAndKeepsOtherKeys) {
  // A hand-written file with a comment, an extra SYSTEM key and a foreign section, all of which
  // the export must keep.
  WriteFileBytes(File(), "; made by hand\r\n[SYSTEM]\r\nPORT=7\r\nMODE=fast\r\n[OTHER]\r\nX=1\r\n");
  nodes.cameras["/dev/video0"] = FullCamera();
  // Shift 1000 sets every value of the second camera apart, so brightness 1010 shows which camera
  // was saved.
  nodes.cameras["/dev/video1"] = FullCamera(1000);
  ASSERT_EQ(Export(1), ExportResult::kSaved);
  EXPECT_EQ(Profile(File()).ReadInt("SYSTEM", "PORT", -1), 1);
  EXPECT_EQ(Keys(File(), "BRIGHTNESS"), "-64 64 1 0 2 1010");
  const std::string first = Stored();

  Control(nodes.cameras["/dev/video1"], V4L2_CID_BRIGHTNESS).value = 11;
  ASSERT_EQ(Export(1), ExportResult::kSaved);
  EXPECT_EQ(Keys(File(), "BRIGHTNESS"), "-64 64 1 0 2 11");
  std::string expected = first;
  // "V_LVALUE=1010" is 13 characters; swapping it for "V_LVALUE=11" must give the whole new file,
  // so only that value changed and nothing moved.
  expected.replace(expected.find("V_LVALUE=1010"), 13, "V_LVALUE=11");
  EXPECT_EQ(Stored(), expected);  // same keys, same places
  // rfind at 0 tests for a prefix: the comment, MODE and OTHER stay first with PORT rewritten in
  // place, and the camera sections come after them.
  EXPECT_EQ(Stored().rfind("; made by hand\r\n[SYSTEM]\r\nPORT=1\r\nMODE=fast\r\n[OTHER]\r\nX=1\r\n", 0), 0u);

  // Going back to position 0 rewrites PORT and brightness to the first camera's numbers.
  ASSERT_EQ(Export(0), ExportResult::kSaved);
  EXPECT_EQ(Profile(File()).ReadInt("SYSTEM", "PORT", -1), 0);
  EXPECT_EQ(Keys(File(), "BRIGHTNESS"), "-64 64 1 0 2 10");
}

TEST_F(Vx35SetExport, AFileThatCannotBeWrittenIsSaidSo) {
  nodes.cameras["/dev/video0"] = FullCamera();
  // The parent folder does not exist, so the write fails after a successful read.
  EXPECT_EQ(ExportCameraSettings(nodes, 0, dir / "missing-folder" / kVx35SettingsFile), ExportResult::kNotWritten);
}

}  // namespace
