/*
 * Tests for the text dumps of a MeasurementSession. DumpMeasurementsCsv and DumpMeasurementsJson
 * render each entity with its flags, geometry, measured value, optional area and label, and
 * MeasurementRows gives the same data as structs. Values are computed with the session's xScale
 * and yScale, so each test sets those before checking output. The CSV tests compare whole strings
 * because scripts parse this output. The JSON test checks how NaN is written.
 */
#include "measure/measurement_dump.h"

#include <gtest/gtest.h>

#include <cmath>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/line_entities.h"
#include "measure/measurement_file.h"

namespace {

TEST(MeasurementDump, ValuesUnderTheManagersScale) {
  MeasurementSession m;
  // Pixels count 2 um across and 1 um down, so the 30 by 40 line measures sqrt(60*60 + 40*40) =
  // sqrt(5200), about 72.111.
  m.xScale = 2;
  m.yScale = 1;
  m.Append(std::make_unique<LineSegment>(4, 255, 3, cv::Point(0, 0), cv::Point(30, 40)));
  // Shown as drawn: the spacing's end is moved onto the start's column.
  m.Append(std::make_unique<VerticalSpacing>(5, 255, 1, cv::Point(10, 20), cv::Point(200, 80)));
  // The colour 255 shows as colour_ref 0x000000FF. The spacing's geometry keeps its stored x2=200,
  // while its value, 60, is the span from y 20 to 80 at a y scale of 1.
  EXPECT_EQ(DumpMeasurementsCsv(m),
            "index,class,id,deleted,visible,colour_ref,width,show_label,geometry,value,area,label\n"
            "0,CLine,4,0,1,0x000000FF,3,1,x1=0 y1=0 x2=30 y2=40,72.1110255092798,,Length=72.111 um\n"
            "1,CDIMHLine,5,0,1,0x000000FF,1,1,x1=10 y1=20 x2=200 y2=80,60,,Length=60 um\n");
}

TEST(MeasurementDump, JsonHasNoNaN) {
  MeasurementSession m;
  // A NaN scale must come out as JSON null, since NaN is not valid JSON, while the label still
  // shows the text nan.
  m.yScale = std::nan("");
  m.Append(std::make_unique<HorizontalLine>(1, 255, 1, cv::Point(0, 3)));
  const std::string json = DumpMeasurementsJson(m);
  EXPECT_NE(json.find("\"y_scale\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"value\": null, \"label\": \"Y=nan um\""), std::string::npos) << json;
  MeasurementSession empty;
  // An empty session still lists its default scales of 1 and an empty entities array.
  EXPECT_EQ(DumpMeasurementsJson(empty), "{\n  \"x_scale\": 1,\n  \"y_scale\": 1,\n  \"entities\": []\n}\n");
}

// The unit a row gives is the one its label writes, for every kind; only a
// closed poly line has an area; deleted entities stay, flagged, at their place.
TEST(MeasurementRows, UnitsAreaAndDeletedEntities) {
  MeasurementSession m;
  m.xScale = 2;
  m.yScale = 0.5;
  // Ids count up from 1 in append order. So id 2 is the vertical line and the final id belongs to
  // the last horizontal line.
  std::uint32_t id = 0;
  m.Append(std::make_unique<HorizontalLine>(++id, 255, 1, cv::Point(0, 20)));
  m.Append(std::make_unique<VerticalLine>(++id, 255, 1, cv::Point(20, 0)));
  m.Append(std::make_unique<LineSegment>(++id, 255, 1, cv::Point(0, 0), cv::Point(30, 40)));
  m.Append(std::make_unique<Distance>(++id, 255, 1, cv::Point(0, 0), cv::Point(30, 40)));
  m.Append(std::make_unique<VerticalSpacing>(++id, 255, 1, cv::Point(0, 0), cv::Point(30, 40)));
  m.Append(std::make_unique<HorizontalSpacing>(++id, 255, 1, cv::Point(0, 0), cv::Point(30, 40)));
  m.Append(std::make_unique<RadiusCircle>(++id, 255, 1, 5, cv::Point(9, 9)));
  m.Append(std::make_unique<DiameterCircle>(++id, 255, 1, 5, cv::Point(9, 9)));
  m.Append(std::make_unique<ThreePointCircle>(++id, 255, 1, 5, cv::Point(9, 9)));
  m.Append(std::make_unique<FittedCircle>(++id, 255, 1, 5, cv::Point(9, 9)));
  auto angle = std::make_unique<Angle>(++id, 255, 1, cv::Point(0, 0));
  // Two arms from the origin, one along x and one along y, so the angle is 90.
  angle->points = {cv::Point(0, 0), cv::Point(10, 0), cv::Point(0, 0), cv::Point(0, 10), cv::Point(5, 5), {}};
  m.Append(std::move(angle));
  auto open = std::make_unique<Polyline>(++id, 255, 1, cv::Point(0, 0));
  open->vertices = {{0, 0}, {10, 0}, {10, 10}};
  m.Append(std::move(open));
  auto closed = std::make_unique<Polyline>(++id, 255, 1, cv::Point(0, 0));
  closed->vertices = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  closed->closed = 1;
  m.Append(std::move(closed));
  m.Append(std::make_unique<HorizontalLine>(++id, 255, 1, cv::Point(0, 8)));
  // Both marked entities keep their place in the rows; only their deleted flag changes.
  ASSERT_TRUE(m.MarkDeletedById(2));
  ASSERT_TRUE(m.MarkDeletedById(id));

  const auto rows = MeasurementRows(m);
  ASSERT_EQ(rows.size(), m.Entities().size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const MeasurementRow& r = rows[i];
    SCOPED_TRACE(r.kind);
    EXPECT_EQ(r.index, i);
    EXPECT_EQ(r.kind, m.Entities()[i]->ClassName());
    EXPECT_FALSE(r.unit.empty());
    // Whatever the kind, the label ends with a space and the row's unit.
    EXPECT_TRUE(r.label.ends_with(" " + std::string(r.unit))) << r.label;
    EXPECT_EQ(r.deleted, r.id == 2 || r.id == id ? 1 : 0);
  }
  EXPECT_EQ(rows[10].unit, "DMS");
  EXPECT_EQ(rows[10].value, 90);
  // Rows 0 to 11 have no area, the open poly line at 11 included. The closed one at 12 is checked
  // next, and the final horizontal line is not checked.
  for (std::size_t i = 0; i + 2 < rows.size(); ++i) EXPECT_FALSE(rows[i].area) << rows[i].kind;
  ASSERT_TRUE(rows[12].area);
  EXPECT_EQ(*rows[12].area, 100);  // 10 x 10 pixels of 2 x 0.5 um
  EXPECT_NE(rows[12].label.find("=100 " + std::string(kAreaUnit)), std::string::npos) << rows[12].label;
  EXPECT_EQ(rows[12].value, 50);  // the length: 2 x 20 um across, 2 x 5 um up and down
}

// Scripts read the CLI's CSV: the sample file's listing is kept byte for byte.
TEST(MeasurementDump, SampleFileByteForByte) {
  MeasurementSession m;
  // The macro is joined to the relative name by adjacent-literal concatenation, so it must expand
  // to a string literal.
  const auto loaded = LoadMeasurementFile(OCULARIS_TEST_DATA_DIR "/measure/sample.qmf", m);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  // The sample's one deleted entity is still listed, last, with deleted=1.
  EXPECT_EQ(DumpMeasurementsCsv(m),
            "index,class,id,deleted,visible,colour_ref,width,show_label,geometry,value,area,label\n"
            "0,CHLine,1,0,1,0x000000FF,1,1,y=20,10,,Y=10 um\n"
            "1,CLine,2,0,1,0x0000FF00,2,1,x1=10 y1=10 x2=70 y2=90,50,,Length=50 um\n"
            "2,CPLine,3,0,1,0x00FF0000,1,1,closed=1 (100;20) (140;20) (140;60) (100;60),80,400,"
            "Area=400 umXum; S=80 um\n"
            "3,CCircleR,4,0,1,0x0000FFFF,2,1,cx=60 cy=60 r=25,12.5,,R=12.5 um\n"
            "4,CAngleDIM,5,0,1,0x00FF00FF,1,1,(130;100) (190;100) (130;100) (130;150) (160;120) (135;90),90,,"
            "Angle=90.0000 DMS\n"
            "5,CVLine,6,1,1,0x00FFFFFF,1,1,x=180,90,,X=90 um\n");
}

}  // namespace
