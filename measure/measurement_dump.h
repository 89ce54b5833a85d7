#pragma once
// Lists a session's entities for spreadsheets and scripts: index, class, id,
// flags, colour reference, width, label flag, geometry, the measured value
// and the label text under the session's scale (copied into the entities
// first, as drawing does).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measure/measurement_session.h"

// Unit of a closed poly line's area (as its label writes it).
inline constexpr std::string_view kAreaUnit = "umXum";

// One entity as a table row. Deleted entities are rows too, flagged, so a
// listing can keep the file's positions.
struct MeasurementRow {
  std::size_t index = 0;  // position in the session's list
  std::string kind;       // class name
  std::uint32_t id = 0;
  std::int32_t deleted = 0;
  std::int32_t visible = 1;
  ColourRef colourRef = 0;
  std::int32_t lineWidth = 0;
  std::int32_t showLabel = 0;
  std::string geometry;  // "x1=0 y1=0 x2=30 y2=40", "closed=1 (1;2) (3;4)"…
  double value = 0;      // the measured value under the session's scale
  // "um" for lengths, positions and radii, "DMS" for angles (degrees,
  // minutes and seconds as D.MMSS); empty for a kind that measures nothing.
  std::string_view unit;
  std::optional<double> area;  // closed poly lines, in kAreaUnit
  std::string label;           // the label text as drawn

  bool operator==(const MeasurementRow&) const = default;
};

// Every entity of the list, in list order, deleted ones included. Copies
// the session's scale into the entities first.
std::vector<MeasurementRow> MeasurementRows(MeasurementSession& session);

// A value as the listings write it: 15 significant digits; nan, inf, -inf.
std::string FormatMeasuredNumber(double value);

std::string DumpMeasurementsCsv(MeasurementSession& session);
std::string DumpMeasurementsJson(MeasurementSession& session);
