#include "capture/v4l2_controls.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

v4l2_queryctrl Query(std::uint32_t type, const char* name, std::int32_t minimum, std::int32_t maximum,
                     std::int32_t step, std::int32_t initial, std::uint32_t flags = 0) {
  v4l2_queryctrl query{};
  query.id = V4L2_CID_BRIGHTNESS;
  query.type = type;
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
  struct Case {
    const char* what;
    v4l2_queryctrl query;
    Kind kind;
    std::int64_t minimum, maximum, step, initial;
    bool readOnly;
  };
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
    EXPECT_EQ(control->value, c.initial);
    EXPECT_EQ(control->readOnly, c.readOnly);
  }
}

TEST(V4l2Controls, KindsAPanelCannotShowAreLeftOut) {
  EXPECT_FALSE(ControlFromQuery(Query(V4L2_CTRL_TYPE_CTRL_CLASS, "User Controls", 0, 0, 0, 0)));
  EXPECT_FALSE(ControlFromQuery(Query(V4L2_CTRL_TYPE_STRING, "Name", 0, 32, 1, 0)));
  EXPECT_FALSE(ControlFromQuery(Query(V4L2_CTRL_TYPE_INTEGER64, "Pixel Rate", 0, 1, 1, 0)));
  EXPECT_FALSE(ControlFromQuery(Query(V4L2_CTRL_TYPE_INTEGER, "Gone", 0, 9, 1, 0, V4L2_CTRL_FLAG_DISABLED)));
}

TEST(V4l2Controls, NameFillingTheWholeFieldIsKeptWhole) {
  v4l2_queryctrl query = Query(V4L2_CTRL_TYPE_INTEGER, "", 0, 1, 1, 0);
  std::memset(query.name, 'x', sizeof query.name);  // no terminating zero
  EXPECT_EQ(ControlFromQuery(query)->name, std::string(sizeof query.name, 'x'));
}

TEST(V4l2Controls, IdsRoundTripAndForeignIdsAreRefused) {
  for (std::uint32_t number : {0u, 0x00980900u, 0x009a0902u, 0xffffffffu})
    EXPECT_EQ(V4l2ControlNumber(V4l2ControlId(number)), number);
  for (const char* foreign : {"", "brightness", "0x980900", "0x0098090g", "00x0980900", "0x00980900 "})
    EXPECT_FALSE(V4l2ControlNumber(foreign)) << foreign;
}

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
  EXPECT_FALSE(WriteV4l2Control("/dev/null", "brightness", 1, &error));
  EXPECT_EQ(error, "no such setting: brightness");
  EXPECT_FALSE(WriteV4l2Control("/dev/null", "0x00980900", std::int64_t{1} << 40, &error));
  EXPECT_NE(error.find("out of range"), std::string::npos) << error;
  EXPECT_FALSE(WriteV4l2Control("/dev/null", "0x00980900", 1, &error));
  EXPECT_NE(error.find("/dev/null"), std::string::npos) << error;
}

}  // namespace
