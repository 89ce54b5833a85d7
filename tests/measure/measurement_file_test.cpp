/*
 * Tests for the binary measurement format. StoreMeasurements turns a session into bytes and
 * LoadMeasurements parses bytes back into a session. SaveMeasurementFile and LoadMeasurementFile
 * do the same on disk, giving an English error and a separate catalogued reason. A file holds the
 * two scales in 16 bytes, an entity count, then one record per entity; the first record of a class
 * carries its name and later ones refer to it by a 2-byte tag. The tests compare exact bytes,
 * round-trip every entity kind, and check that damaged or cut input is refused with a descriptive
 * error and leaves no entities behind.
 */
#include "measure/measurement_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <opencv2/core.hpp>
#include <string>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/line_entities.h"
#include "platform/reasons.h"

namespace {

// Views a string's bytes as the unsigned span LoadMeasurements takes, without copying.
std::span<const std::uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Builds a byte string from small integers, each narrowed to one char, so expected file contents
// can be spelled out byte by byte.
std::string Raw(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Encodes a double the way the store does, so expected bytes need not spell out floating-point
// encodings.
std::string F64(double v) {
  ArchiveWriter w;
  w.WriteF64(v);
  return w.Bytes();
}

TEST(MeasurementFile, ExampleFileByteForByte) {
  MeasurementSession m;
  auto line = std::make_unique<HorizontalLine>(1, 255, 1, cv::Point(0, 100));
  m.Append(std::move(line));
  // The expected file is the scale head, an entity count, and the class record naming CHLine. Then
  // comes the line's 60-byte body: 24 raw bytes, four doubles and a final 4-byte value holding its
  // y of 100.
  const std::string expected =
      Raw({0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 1, 0, 0xFF, 0xFF, 1, 0, 6, 0}) + "CHLine" +
      Raw({1, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}) + F64(0) + F64(0) + F64(255) +
      F64(0) + Raw({0x64, 0, 0, 0});
  EXPECT_EQ(StoreMeasurements(m), expected);

  MeasurementSession back;
  const auto result = LoadMeasurements(Span(expected), back);
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_EQ(back.Entities().size(), 1u);
  // Loading and storing again gives the same bytes, so nothing is lost or reordered on the way
  // through.
  EXPECT_EQ(StoreMeasurements(back), expected);

  // A second horizontal line names its class by tag 1 only.
  m.Append(std::make_unique<HorizontalLine>(2, 255, 1, cv::Point(0, 100)));
  const std::string two = StoreMeasurements(m);
  // The two bytes after the 16-byte scale head are the entity count, now 2.
  EXPECT_EQ(two.substr(16, 2), Raw({2, 0}));
  EXPECT_EQ(two.substr(expected.size(), 2), Raw({0x01, 0x80}));
  // The second record costs only a 2-byte tag plus the same 60-byte body, with no class name.
  EXPECT_EQ(two.size(), expected.size() + 2 + 60);
}

TEST(MeasurementFile, PointRecordsAndClassTags) {
  MeasurementSession m;
  auto poly = std::make_unique<Polyline>(1, 255, 1, cv::Point(1, 2));
  poly->vertices = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  m.Append(std::move(poly));
  m.Append(std::make_unique<HorizontalLine>(2, 255, 1, cv::Point(0, 5)));
  m.Append(std::make_unique<HorizontalLine>(3, 255, 1, cv::Point(0, 6)));
  const std::string bytes = StoreMeasurements(m);

  // Polyline: class 1, object 2; CvPoint_OB: class 3, points 4 … 7; HorizontalLine: class 8.
  const std::size_t payload = 16 + 2 + 6 + 6 + 56;
  EXPECT_EQ(bytes.substr(payload, 2), Raw({4, 0}));
  // The first vertex brings in the CvPoint_OB class with its name; its two 4-byte coordinates
  // follow.
  EXPECT_EQ(bytes.substr(payload + 2, 16), Raw({0xFF, 0xFF, 1, 0, 10, 0}) + "CvPoint_OB");
  EXPECT_EQ(bytes.substr(payload + 18, 8), Raw({1, 0, 0, 0, 2, 0, 0, 0}));
  // Each of the other three vertices takes a 2-byte tag plus 8 bytes of coordinates, hence the
  // 10-byte stride.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bytes.substr(payload + 26 + 10 * i, 2), Raw({0x03, 0x80})) << i;
  // The second horizontal line refers to its class by tag.
  EXPECT_EQ(bytes.substr(bytes.size() - 62, 2), Raw({0x08, 0x80}));
  EXPECT_NE(bytes.find("CHLine"), std::string::npos);
}

// Sets flags, and a colour with fractional channels, so the round trip shows each is stored and
// not rebuilt from defaults.
std::unique_ptr<Entity> Styled(std::unique_ptr<Entity> e, int deleted, int visible, int label) {
  e->deleted = deleted;
  e->visible = visible;
  e->showLabel = label;
  e->drawColour = cv::Scalar(1.5, 2.25, 3, 4);
  return e;
}

TEST(MeasurementFile, RoundTripKeepsEveryKindAndFlag) {
  MeasurementSession m;
  m.xScale = 0.125;
  m.yScale = 3.5;
  auto poly = std::make_unique<Polyline>(4, 0x123456, 3, cv::Point(-5, 7));
  poly->AppendVertex({9, 9});
  poly->closed = 1;
  auto angle = std::make_unique<Angle>(12, 1, 1, cv::Point(1, 1));
  angle->points = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}}};
  // The point added to the fitted circle is not saved; after loading its point list is empty.
  auto np = std::make_unique<FittedCircle>(8, 1, 1, 40, cv::Point(5, 6));
  np->AppendPoint({1, 1});
  m.Append(Styled(std::make_unique<HorizontalLine>(1, 1, 1, cv::Point(0, 10)), 1, 1, 1));
  m.Append(Styled(std::make_unique<VerticalLine>(2, 2, 2, cv::Point(20, 0)), 0, 0, 0));
  m.Append(Styled(std::make_unique<LineSegment>(3, 3, 3, cv::Point(1, 2), cv::Point(3, 4)), 0, 1, 5));
  m.Append(std::move(poly));
  m.Append(std::make_unique<RadiusCircle>(5, 5, 4, 10, cv::Point(50, 60)));
  m.Append(std::make_unique<DiameterCircle>(6, 6, 1, 11, cv::Point(-50, 60)));
  m.Append(std::make_unique<ThreePointCircle>(7, 7, 1, 12, cv::Point(50, -60)));
  m.Append(std::move(np));
  m.Append(std::make_unique<Distance>(9, 9, 1, cv::Point(0, 0), cv::Point(100, 100)));
  m.Append(std::make_unique<VerticalSpacing>(10, 10, 1, cv::Point(10, 20), cv::Point(200, 80)));
  m.Append(std::make_unique<HorizontalSpacing>(11, 11, 1, cv::Point(10, 20), cv::Point(200, 80)));
  m.Append(std::move(angle));
  // One entity is marked selected to show the flag is not written: every loaded entity has
  // selected 0.
  m.Entities()[2]->selected = 1;
  const std::string bytes = StoreMeasurements(m);

  MeasurementSession back;
  // The scales are set to 9 beforehand, so the checks prove the load overwrites them.
  back.xScale = back.yScale = 9;
  const auto result = LoadMeasurements(Span(bytes), back);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(back.xScale, 0.125);
  EXPECT_EQ(back.yScale, 3.5);
  ASSERT_EQ(back.Entities().size(), m.Entities().size());
  for (std::size_t i = 0; i < m.Entities().size(); ++i) {
    const auto& a = *m.Entities()[i];
    const auto& b = *back.Entities()[i];
    EXPECT_EQ(a.ClassName(), b.ClassName());
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.colourRef, b.colourRef);
    EXPECT_EQ(a.deleted, b.deleted);
    EXPECT_EQ(a.visible, b.visible);
    EXPECT_EQ(a.showLabel, b.showLabel);
    EXPECT_EQ(a.lineWidth, b.lineWidth);
    EXPECT_EQ(a.drawColour, b.drawColour);
    EXPECT_EQ(b.selected, 0);
  }
  // The constructor's point (-5, 7) is present twice before the appended (9, 9), and the file
  // keeps all three.
  EXPECT_EQ(dynamic_cast<const Polyline&>(*back.Entities()[3]).vertices,
            (std::vector<cv::Point>{{-5, 7}, {-5, 7}, {9, 9}}));
  EXPECT_TRUE(dynamic_cast<const FittedCircle&>(*back.Entities()[7]).points.empty());
  // Storing the loaded session reproduces the original bytes exactly.
  EXPECT_EQ(StoreMeasurements(back), bytes);
}

TEST(MeasurementFile, LargeVertexCountUsesTheLongForm) {
  MeasurementSession m;
  auto poly = std::make_unique<Polyline>(1, 1, 1, cv::Point(0, 0));
  // 70000 vertices do not fit a 16-bit count, which tops out at 65535, so the store must switch to
  // its longer count form.
  poly->vertices.assign(70000, cv::Point(3, 4));
  m.Append(std::move(poly));
  const std::string bytes = StoreMeasurements(m);
  EXPECT_EQ(bytes.substr(16 + 2 + 6 + 6 + 56, 6), Raw({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));
  MeasurementSession back;
  ASSERT_TRUE(LoadMeasurements(Span(bytes), back).ok);
  EXPECT_EQ(dynamic_cast<const Polyline&>(*back.Entities()[0]).vertices.size(), 70000u);
}

// A small valid file: a poly line with two points and a straight line.
std::string ValidFile() {
  MeasurementSession m;
  m.xScale = 2;
  m.yScale = 4;
  m.Append(std::make_unique<Polyline>(1, 1, 1, cv::Point(3, 3)));
  m.Append(std::make_unique<LineSegment>(2, 1, 1, cv::Point(0, 0), cv::Point(5, 5)));
  return StoreMeasurements(m);
}

// The session starts with one entity, so a failed load must leave it empty rather than keep old or
// partly read entities.
void ExpectRejected(const std::string& bytes, const std::string& name, const char* errorPart) {
  MeasurementSession m;
  m.Append(std::make_unique<HorizontalLine>(1, 1, 1, cv::Point(0, 0)));
  const auto result = LoadMeasurements(Span(bytes), m);
  EXPECT_FALSE(result.ok) << name;
  // An empty errorPart matches any message, since find("") returns 0.
  EXPECT_NE(result.error.find(errorPart), std::string::npos) << name << ": " << result.error;
  EXPECT_TRUE(m.Entities().empty()) << name;
}

TEST(MeasurementFile, RejectsDamagedFiles) {
  const std::string valid = ValidFile();
  const std::string head = F64(2) + F64(4);
  // A CLine class header, its name and 72 zero bytes for the body; cases use it where they need
  // one well-formed entity.
  const std::string lineRecord = Raw({0xFF, 0xFF, 1, 0, 5, 0}) + "CLine" + std::string(56 + 16, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  // Each case breaks one rule of the format. The breaks are: an unknown or non-entity class name,
  // an unsupported schema number, or a null entry. Others use counts larger than the data, a tag
  // with no class behind it, or a reference back to an object. The rest put an entity class or a
  // null where a vertex is due, or leave bytes after the last entity.
  const Case cases[] = {
      {"empty", "", "ends early"},
      {"unknown class", head + Raw({1, 0, 0xFF, 0xFF, 1, 0, 5, 0}) + "CXine" + std::string(80, '\0'),
       "unknown class \"CXine\""},
      {"point as entity", head + Raw({1, 0, 0xFF, 0xFF, 1, 0, 10, 0}) + "CvPoint_OB" + std::string(80, '\0'),
       "unknown class"},
      {"schema 2", head + Raw({1, 0, 0xFF, 0xFF, 2, 0, 5, 0}) + "CLine" + std::string(80, '\0'), "schema 2"},
      {"null entry", head + Raw({2, 0}) + lineRecord + Raw({0, 0}) + std::string(80, '\0'), "null entry"},
      {"count beyond the file", head + Raw({0xFF, 0xFF, 0, 0, 0, 0x10}) + lineRecord, "more than"},
      {"count beyond by one", head + Raw({2, 0}) + lineRecord, "more than"},
      {"tag naming nothing", head + Raw({1, 0, 0x05, 0x80}) + std::string(80, '\0'), "no class"},
      {"reference to an earlier object", head + Raw({2, 0}) + lineRecord + Raw({2, 0}) + std::string(80, '\0'),
       "earlier object"},
      {"entity class as a vertex",
       head + Raw({1, 0, 0xFF, 0xFF, 1, 0, 6, 0}) + "CPLine" + std::string(56, '\0') +
           Raw({1, 0, 0xFF, 0xFF, 1, 0, 5, 0}) + "CLine" + std::string(20, '\0'),
       "vertex record"},
      {"null vertex",
       head + Raw({1, 0, 0xFF, 0xFF, 1, 0, 6, 0}) + "CPLine" + std::string(56, '\0') + Raw({1, 0, 0, 0}) +
           std::string(20, '\0'),
       "null vertex"},
      {"trailing bytes", valid + Raw({0}), "unexpected bytes"},
      {"vertex count beyond the file",
       head + Raw({1, 0, 0xFF, 0xFF, 1, 0, 6, 0}) + "CPLine" + std::string(56, '\0') + Raw({0xFF, 0xFF, 0, 0, 0, 1}) +
           std::string(20, '\0'),
       "vertices"},
  };
  for (const Case& c : cases) ExpectRejected(c.bytes, c.name, c.error);
  // Cut anywhere: rejected, never a partial list.
  for (std::size_t n = 0; n < valid.size(); ++n) ExpectRejected(valid.substr(0, n), "cut at " + std::to_string(n), "");
}

TEST(MeasurementFile, ScaleReadBeforeDamageIsKept) {
  std::string bytes = ValidFile();
  // Thirty bytes hold the 16-byte scale head and part of the first record, so the scales are read
  // before the load fails.
  bytes.resize(30);
  MeasurementSession m;
  EXPECT_FALSE(LoadMeasurements(Span(bytes), m).ok);
  EXPECT_EQ(m.xScale, 2);
  EXPECT_EQ(m.yScale, 4);
}

TEST(MeasurementFile, SavingWhileEnteringWritesTheUnfinishedEntity) {
  MeasurementSession m;
  m.SelectTool(MeasureTool::Line);
  m.OnMouse(kMouseClick, 1, 1);
  m.OnMouse(kMouseMove, 8, 8);
  // After one click and a move the line is still being entered; it is stored as it stands, with
  // its end at the mouse position.
  const std::string bytes = StoreMeasurements(m);
  MeasurementSession back;
  ASSERT_TRUE(LoadMeasurements(Span(bytes), back).ok);
  ASSERT_EQ(back.Entities().size(), 1u);
  // The loaded session has no entry in progress, so the line becomes an ordinary entity.
  EXPECT_EQ(back.Current(), nullptr);
  EXPECT_EQ(dynamic_cast<const LineSegment&>(*back.Entities()[0]).x2, 8);
}

TEST(MeasurementFile, FilesOnDisk) {
  // The process id keeps concurrent test runs from sharing a folder.
  const auto dir = std::filesystem::temp_directory_path() / ("measure_file_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  MeasurementSession m;
  m.xScale = 0.5;
  m.Append(std::make_unique<HorizontalLine>(1, 255, 1, cv::Point(0, 100)));
  std::string error;
  ASSERT_TRUE(SaveMeasurementFile(dir / "a.qmf", m, &error)) << error;
  MeasurementSession back;
  auto result = LoadMeasurementFile(dir / "a.qmf", back);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(back.xScale, 0.5);
  result = LoadMeasurementFile(dir / "missing.qmf", back);
  EXPECT_FALSE(result.ok);
  // The error names the file that could not be read.
  EXPECT_NE(result.error.find("missing.qmf"), std::string::npos);
  // Saving into folders that do not exist must fail, not create them.
  EXPECT_FALSE(SaveMeasurementFile(dir / "no" / "such" / "dir.qmf", m, &error));
  std::filesystem::remove_all(dir);
}

// A window names the file itself and shows the reason alone, in its own
// language; the English line with the path (what the CLI prints) is as before.
TEST(MeasurementFile, FailuresGiveTheCataloguedReasonBesideTheEnglishLine) {
  const auto dir = std::filesystem::temp_directory_path() / ("measure_reason_test_" + std::to_string(::getpid()));
  // A folder named like a measurement file, so both reading and writing meet something that is not
  // a regular file.
  std::filesystem::create_directories(dir / "folder.qmf");
  { std::ofstream(dir / "damaged.qmf", std::ios::binary) << std::string(20, '\0') + "x"; }
  const MeasurementSession m;
  struct Case {
    const char* name;
    std::filesystem::path path;
    bool save;
    std::string reason;  // empty: the damaged file's own detail
  };
  const Case cases[] = {
      {"missing", dir / "missing.qmf", false, kReasonNoSuchFile.english},
      {"folder read", dir / "folder.qmf", false, kReasonNotARegularFile.english},
      {"folder written", dir / "folder.qmf", true, kReasonNotARegularFile.english},
      {"no file name", dir / ".", true, kReasonNotAFileName.english},
      {"damaged", dir / "damaged.qmf", false, ""},
  };
  for (const Case& c : cases) {
    std::string error, reason;
    if (c.save) {
      ASSERT_FALSE(SaveMeasurementFile(c.path, m, &error, &reason)) << c.name;
      // Save errors read "cannot write", the path, a colon, and the reason.
      EXPECT_EQ(error, "cannot write " + c.path.string() + ": " + reason) << c.name;
    } else {
      MeasurementSession back;
      const MeasurementLoadResult result = LoadMeasurementFile(c.path, back);
      ASSERT_FALSE(result.ok) << c.name;
      error = result.error;
      reason = result.reason;
      if (!c.reason.empty()) {
        EXPECT_EQ(error, "cannot read " + c.path.string() + ": " + reason) << c.name;
      }
    }
    // For a damaged file no catalogued reason fits, so the reason is the whole detail, which
    // mentions a byte.
    if (c.reason.empty()) {
      EXPECT_EQ(reason, error) << c.name;
      EXPECT_NE(reason.find("byte"), std::string::npos) << c.name << ": " << reason;
    } else {
      EXPECT_EQ(reason, c.reason) << c.name;
    }
  }
  std::filesystem::remove_all(dir);
}

// A translator that returns its context and text joined by a colon, so the test can see which
// context a reason is looked up under.
std::string Marked(const char* context, const char* text) { return std::string(context) + ":" + text; }

TEST(MeasureReasons, ShownInTheWindowsLanguage) {
  // Without a translator, a catalogued reason is shown in its stored text rather than in English.
  EXPECT_EQ(ReasonForUser(kReasonNoSuchFile.english), "文件不存在");
  InstallTextTranslator(&Marked);
  for (const Reason& reason :
       {kReasonNoSuchFile, kReasonPermissionDenied, kReasonNotARegularFile, kReasonCannotReadFile, kReasonNotAFileName})
    EXPECT_EQ(ReasonForUser(reason.english), std::string("Reason:") + reason.text);
  // Text that is not a catalogued reason passes through unchanged.
  EXPECT_EQ(ReasonForUser("file ends early at byte 3"), "file ends early at byte 3");
  // Removing the translator keeps later tests from seeing the marked texts.
  InstallTextTranslator(nullptr);
}

}  // namespace
