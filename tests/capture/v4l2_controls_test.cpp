/*
 * Checks the V4L2 control layer from two sides. The pure side turns a v4l2_queryctrl into a
 * CameraControl descriptor and converts control numbers to and from their text ids. The node side
 * covers ReadV4l2Controls, WriteV4l2Control, the single-control queries, the class test and the
 * camera list, all driven through the fakes from fake_v4l2_nodes.h. Each node test builds a
 * FakeCamera or FakeV4l2Nodes with per-control values, failing reads and misbehaviour switches,
 * wraps it in a node and checks the result, including the fake's own state after a write. Real
 * paths such as /nonexistent and /dev/null exercise the path-taking overloads and their error
 * text.
 */
#include "capture/v4l2_controls.h"

#include <gtest/gtest.h>

#include <cstring>

#include "capture/v4l2_camera_list.h"
#include "tests/capture/fake_v4l2_nodes.h"

namespace {

// Every query built here carries the one number V4L2_CID_BRIGHTNESS, so every descriptor in these
// tests expects the id text 0x00980900. Only the type, name, range, step, default and flags vary.
v4l2_queryctrl Query(std::uint32_t type, const char* name, std::int32_t minimum, std::int32_t maximum,
                     std::int32_t step, std::int32_t initial, std::uint32_t flags = 0) {
  v4l2_queryctrl query{};
  query.id = V4L2_CID_BRIGHTNESS;
  query.type = type;
  // strncpy zero-pads a shorter name to the full field; a name filling the field is tested
  // separately with memset.
  std::strncpy(reinterpret_cast<char*>(query.name), name, sizeof query.name);
  query.minimum = minimum;
  query.maximum = maximum;
  query.step = step;
  query.default_value = initial;
  query.flags = flags;
  return query;
}

TEST(V4l2Controls, QueriesBecomeDescriptors) {
  using Kind = CameraControl::Kind;
  // One row per query: the kind, range, step and initial value expected in the descriptor, and
  // whether it should come out read-only.
  struct Case {
    const char* what;
    v4l2_queryctrl query;
    Kind kind;
    std::int64_t minimum, maximum, step, initial;
    bool readOnly;
  };
  // The rows show the conversion rules: a step of 0 becomes 1 for menus and buttons, an integer
  // menu maps to kMenu, and either the INACTIVE or the READ_ONLY flag makes readOnly true.
  const Case cases[] = {
      {"integer", Query(V4L2_CTRL_TYPE_INTEGER, "Brightness", -64, 64, 2, 0), Kind::kInteger, -64, 64, 2, 0, false},
      {"boolean", Query(V4L2_CTRL_TYPE_BOOLEAN, "Auto", 0, 1, 1, 1), Kind::kBoolean, 0, 1, 1, 1, false},
      {"menu, step 0", Query(V4L2_CTRL_TYPE_MENU, "Power Line", 0, 2, 0, 1), Kind::kMenu, 0, 2, 1, 1, false},
      {"integer menu", Query(V4L2_CTRL_TYPE_INTEGER_MENU, "Link", 1, 3, 1, 1), Kind::kMenu, 1, 3, 1, 1, false},
      {"button", Query(V4L2_CTRL_TYPE_BUTTON, "Reset", 0, 0, 0, 0), Kind::kButton, 0, 0, 1, 0, false},
      {"inactive", Query(V4L2_CTRL_TYPE_INTEGER, "Exposure", 1, 5000, 1, 156, V4L2_CTRL_FLAG_INACTIVE), Kind::kInteger,
       1, 5000, 1, 156, true},
      {"read-only", Query(V4L2_CTRL_TYPE_INTEGER, "Temp", 0, 9, 1, 0, V4L2_CTRL_FLAG_READ_ONLY), Kind::kInteger, 0, 9,
       1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<CameraControl> control = ControlFromQuery(c.query);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->kind, c.kind);
    EXPECT_EQ(control->id, "0x00980900");
    EXPECT_EQ(control->name, reinterpret_cast<const char*>(c.query.name));
    EXPECT_EQ(control->minimum, c.minimum);
    EXPECT_EQ(control->maximum, c.maximum);
    EXPECT_EQ(control->step, c.step);
    EXPECT_EQ(control->initial, c.initial);
    // A fresh descriptor's value equals its default; filling in the current value is left to the
    // node walk.
    EXPECT_EQ(control->value, c.initial);
    EXPECT_EQ(control->readOnly, c.readOnly);
  }
}

// Control-class headers, strings, 64-bit integers and disabled controls all yield no descriptor.
TEST(V4l2Controls, KindsAPanelCannotShowAreLeftOut) {
  EXPECT_FALSE(ControlFromQuery(Query(V4L2_CTRL_TYPE_CTRL_CLASS, "User Controls", 0, 0, 0, 0)));
  EXPECT_FALSE(ControlFromQuery(Query(V4L2_CTRL_TYPE_STRING, "Name", 0, 32, 1, 0)));
  EXPECT_FALSE(ControlFromQuery(Query(V4L2_CTRL_TYPE_INTEGER64, "Pixel Rate", 0, 1, 1, 0)));
  EXPECT_FALSE(ControlFromQuery(Query(V4L2_CTRL_TYPE_INTEGER, "Gone", 0, 9, 1, 0, V4L2_CTRL_FLAG_DISABLED)));
}

// The name must be bounded by the field size, because here no terminating zero exists to stop at.
TEST(V4l2Controls, NameFillingTheWholeFieldIsKeptWhole) {
  v4l2_queryctrl query = Query(V4L2_CTRL_TYPE_INTEGER, "", 0, 1, 1, 0);
  std::memset(query.name, 'x', sizeof query.name);  // no terminating zero
  EXPECT_EQ(ControlFromQuery(query)->name, std::string(sizeof query.name, 'x'));
}

// Ids are 0x followed by exactly eight hex digits, as in 0x009a0902. Too few digits (0x980900), a
// non-hex digit, a doubled prefix, a trailing space, a plain word or an empty string all parse to
// nothing.
TEST(V4l2Controls, IdsRoundTripAndForeignIdsAreRefused) {
  for (std::uint32_t number : {0u, 0x00980900u, 0x009a0902u, 0xffffffffu})
    EXPECT_EQ(V4l2ControlNumber(V4l2ControlId(number)), number);
  for (const char* foreign : {"", "brightness", "0x980900", "0x0098090g", "00x0980900", "0x00980900 "})
    EXPECT_FALSE(V4l2ControlNumber(foreign)) << foreign;
}

// The path overloads fail with readable text: an unopenable path is named in the error, and
// /dev/null, which is no V4L2 node, fails the read and leaves the list empty.
TEST(V4l2Controls, NodesThatAreNoCamerasGiveTheirError) {
  std::vector<CameraControl> controls;
  std::string error;
  EXPECT_FALSE(ReadV4l2Controls("/nonexistent/video0", &controls, &error));
  EXPECT_NE(error.find("/nonexistent/video0"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(ReadV4l2Controls("/dev/null", &controls, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(controls.empty());

  error.clear();
  // A malformed id and a value of 2^40, too large for a 32-bit control, are refused with their own
  // messages. Only a well-formed, in-range write gets as far as the node, whose error names the
  // path.
  EXPECT_FALSE(WriteV4l2Control("/dev/null", "brightness", 1, &error));
  EXPECT_EQ(error, "no such setting: brightness");
  EXPECT_FALSE(WriteV4l2Control("/dev/null", "0x00980900", std::int64_t{1} << 40, &error));
  EXPECT_NE(error.find("out of range"), std::string::npos) << error;
  EXPECT_FALSE(WriteV4l2Control("/dev/null", "0x00980900", 1, &error));
  EXPECT_NE(error.find("/dev/null"), std::string::npos) << error;
}

// The walk over a node: control classes left out, menus with their gaps,
// current values where the driver gives them.
TEST(V4l2Controls, ReadsEveryControlThroughTheNode) {
  // The class header is dropped, so four of the five added controls come back, in the order they
  // were added.
  FakeCamera camera;
  camera.Add({.id = V4L2_CID_USER_CLASS, .type = V4L2_CTRL_TYPE_CTRL_CLASS})
      .Add({.id = V4L2_CID_BRIGHTNESS, .minimum = -64, .maximum = 64, .value = 10})
      .Add({.id = V4L2_CID_POWER_LINE_FREQUENCY,
            .maximum = 3,
            .defaultValue = 1,
            .value = 2,
            .type = V4L2_CTRL_TYPE_MENU})
      .Add({.id = V4L2_CID_GAIN, .maximum = 9, .defaultValue = 4, .value = 7, .valueFails = true})
      .Add({.id = V4L2_CID_EXPOSURE_ABSOLUTE, .minimum = 3, .maximum = 2047, .value = 300});
  FakeV4l2Node node(camera);
  std::vector<CameraControl> controls;
  std::string error;
  ASSERT_TRUE(ReadV4l2Controls(node, &controls, &error)) << error;
  ASSERT_EQ(controls.size(), 4u);
  EXPECT_EQ(controls[0].id, "0x00980900");
  EXPECT_EQ(controls[0].value, 10);
  EXPECT_EQ(controls[1].value, 4);  // unreadable: the default
  // Menu indexes the fake gives no name for (1 and 3) appear as their plain number.
  EXPECT_EQ(controls[2].items, (std::vector<std::string>{"Item 0", "1", "Item 2", "3"}));
  EXPECT_EQ(controls[2].value, 2);
  // Exposure sits in the camera class, hence the 0x009a prefix rather than 0x0098.
  EXPECT_EQ(controls[3].id, "0x009a0902");
  EXPECT_EQ(controls[3].value, 300);

  // Writing goes through the same node; the driver's refusal is the error.
  EXPECT_TRUE(WriteV4l2Control(node, "0x00980900", -5, &error)) << error;
  // controls[1] of the fake is brightness, because the class header was added first.
  EXPECT_EQ(camera.controls[1].value, -5);
  // 65 is above the maximum of 64; the fake's refusal becomes the error, and the error names the
  // control id.
  EXPECT_FALSE(WriteV4l2Control(node, "0x00980900", 65, &error));
  EXPECT_NE(error.find("0x00980900"), std::string::npos) << error;
}

// Whatever the driver answers, the walk ends with a bounded result.
TEST(V4l2Controls, DriversThatMisbehaveCannotHoldTheWalk) {
  // Three misbehaving fakes: one with walkStuck set, a menu whose maximum is INT32_MAX, and one
  // with ioctlsUntilGone at 0.
  FakeCamera stuck;
  stuck.walkStuck = true;
  stuck.Add({.id = V4L2_CID_BRIGHTNESS, .maximum = 9}).Add({.id = V4L2_CID_CONTRAST, .maximum = 9});
  FakeCamera hugeMenu;
  hugeMenu.Add({.id = V4L2_CID_EXPOSURE_AUTO, .maximum = INT32_MAX, .type = V4L2_CTRL_TYPE_MENU});
  FakeCamera gone;
  gone.Add({.id = V4L2_CID_BRIGHTNESS, .maximum = 9});
  gone.ioctlsUntilGone = 0;

  std::vector<CameraControl> controls;
  std::string error;
  FakeV4l2Node stuckNode(stuck);
  EXPECT_TRUE(ReadV4l2Controls(stuckNode, &controls, &error));
  // The stuck walk still ends, keeping only the first control.
  EXPECT_EQ(controls.size(), 1u);
  FakeV4l2Node menuNode(hugeMenu);
  EXPECT_TRUE(ReadV4l2Controls(menuNode, &controls, &error));
  ASSERT_EQ(controls.size(), 1u);
  // However large the menu's maximum, the item list stops at 256 entries.
  EXPECT_EQ(controls[0].items.size(), 256u);
  FakeV4l2Node goneNode(gone);
  EXPECT_FALSE(ReadV4l2Controls(goneNode, &controls, &error));
  // A node that vanishes fails the whole read, and the error carries the ENODEV text.
  EXPECT_NE(error.find(std::strerror(ENODEV)), std::string::npos) << error;
}

// One control by its number: the extended query, the plain one from drivers
// without it (same answer for 32-bit ranges), and the class test.
TEST(V4l2Controls, SingleControlQueries) {
  // The extended and the plain query paths must give the same range for 32-bit values.
  for (const bool extended : {true, false}) {
    SCOPED_TRACE(extended ? "extended" : "plain");
    FakeCamera camera;
    camera.extendedQueries = extended;
    camera
        .Add({.id = V4L2_CID_HUE,
              .minimum = -2000,
              .maximum = 2000,
              .step = 100,
              .value = 100,
              .flags = V4L2_CTRL_FLAG_SLIDER})
        .Add({.id = V4L2_CID_SHARPNESS, .maximum = 7, .valueFails = true});
    FakeV4l2Node node(camera);
    const std::optional<V4l2ControlRange> hue = QueryV4l2Control(node, V4L2_CID_HUE);
    ASSERT_TRUE(hue);
    EXPECT_EQ(hue->type, static_cast<std::uint32_t>(V4L2_CTRL_TYPE_INTEGER));
    EXPECT_EQ(hue->flags, static_cast<std::uint32_t>(V4L2_CTRL_FLAG_SLIDER));
    EXPECT_EQ(hue->minimum, -2000);
    EXPECT_EQ(hue->maximum, 2000);
    EXPECT_EQ(hue->step, 100);
    EXPECT_EQ(ReadV4l2ControlValue(node, V4L2_CID_HUE), 100);
    // CONTRAST was never added, so its query is empty. SHARPNESS exists but its value read fails,
    // which also gives an empty result.
    EXPECT_FALSE(QueryV4l2Control(node, V4L2_CID_CONTRAST));
    EXPECT_FALSE(ReadV4l2ControlValue(node, V4L2_CID_SHARPNESS));
    // Hue and sharpness are user-class controls, so only the user class is present.
    EXPECT_TRUE(HasV4l2ControlClass(node, V4L2_CTRL_CLASS_USER));
    EXPECT_FALSE(HasV4l2ControlClass(node, V4L2_CTRL_CLASS_CAMERA));
  }
}

// The list: capture nodes only (not a camera's metadata node, not a codec),
// named by the driver, ordered by node as the capture window orders them.
TEST(V4l2Cameras, ListsCaptureNodesInTheCaptureWindowsOrder) {
  // Seven fake nodes: two plain captures, a metadata node, a memory-to-memory node, a multiplanar
  // capture with an over-long card name, and one that cannot be opened. Only three qualify.
  FakeV4l2Nodes nodes;
  nodes.cameras["/dev/video2"].card = "Second";
  nodes.cameras["/dev/video0"].card = "First\tcam";
  nodes.cameras["/dev/video1"].caps = V4L2_CAP_META_CAPTURE;
  nodes.cameras["/dev/video3"].caps = V4L2_CAP_VIDEO_M2M;
  nodes.cameras["/dev/video10"].caps = V4L2_CAP_VIDEO_CAPTURE_MPLANE;
  nodes.cameras["/dev/video10"].card = std::string(40, 'n');  // no room for a terminating zero
  nodes.cameras["/dev/video4"].card = "Locked";
  nodes.unopenable.insert("/dev/video4");

  const std::vector<CameraInfo> cameras = ListV4l2Cameras(nodes);
  ASSERT_EQ(cameras.size(), 3u);
  EXPECT_EQ(cameras[0].id, "/dev/video0");
  // A tab in the card name comes out as a space.
  EXPECT_EQ(cameras[0].name, "First cam");
  EXPECT_EQ(cameras[1].id, "/dev/video10");
  // The capability card field holds 32 bytes, so the 40 characters are cut to 32 even without a
  // terminating zero.
  EXPECT_EQ(cameras[1].name, std::string(32, 'n'));
  EXPECT_EQ(cameras[2].id, "/dev/video2");
  EXPECT_EQ(cameras[2].name, "Second");
  // Order follows the path text, so /dev/video10 comes before /dev/video2.
  EXPECT_TRUE(CameraIdBefore("/dev/video10", "/dev/video2"));
}

}  // namespace
