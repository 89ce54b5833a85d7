#include "measure/measurement_dump.h"

#include <gtest/gtest.h>

#include <cmath>

#include "measure/dimension_entities.h"
#include "measure/line_entities.h"

namespace {

TEST(MeasurementDump, ValuesUnderTheManagersScale) {
  CMainManager m;
  m.xScale = 2;
  m.yScale = 1;
  m.Append(std::make_unique<CLine>(4, 255, 3, cv::Point(0, 0), cv::Point(30, 40)));
  // Shown as drawn: the spacing's end is moved onto the start's column.
  m.Append(std::make_unique<CDIMHLine>(5, 255, 1, cv::Point(10, 20), cv::Point(200, 80)));
  EXPECT_EQ(DumpMeasurementsCsv(m),
            "index,class,id,deleted,visible,colour_ref,width,show_label,geometry,value,area,label\n"
            "0,CLine,4,0,1,0x000000FF,3,1,x1=0 y1=0 x2=30 y2=40,72.1110255092798,,Length=72.111 um\n"
            "1,CDIMHLine,5,0,1,0x000000FF,1,1,x1=10 y1=20 x2=200 y2=80,60,,Length=60 um\n");
}

TEST(MeasurementDump, JsonHasNoNaN) {
  CMainManager m;
  m.yScale = std::nan("");
  m.Append(std::make_unique<CHLine>(1, 255, 1, cv::Point(0, 3)));
  const std::string json = DumpMeasurementsJson(m);
  EXPECT_NE(json.find("\"y_scale\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"value\": null, \"label\": \"Y=nan um\""), std::string::npos) << json;
  CMainManager empty;
  EXPECT_EQ(DumpMeasurementsJson(empty), "{\n  \"x_scale\": 1,\n  \"y_scale\": 1,\n  \"entities\": []\n}\n");
}

}  // namespace
