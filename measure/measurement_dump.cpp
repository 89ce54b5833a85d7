/*
 * Turns a session's entities into table rows and writes them out as CSV or JSON text.
 * MeasurementRows first copies the session's scale into every entity. It then builds one row per
 * entity from the entity's flags, its geometry as text, its measured value, its unit, the area of
 * a closed poly line and its label. The CSV writer prints those rows directly. The JSON writer
 * also looks each entity up again by the row's index, so it can write geometry as numbers and
 * point arrays instead of text. Both writers call MeasurementRows, so both overwrite the entities'
 * scale fields.
 */
#include "measure/measurement_dump.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/line_entities.h"

namespace {

// Integer geometry of one entity: named scalar fields first, then an optional named point list.
// pointsName stays null when the kind has no list, and JSON then writes no list key.
struct Geometry {
  std::vector<std::pair<const char*, std::int64_t>> fields;
  std::vector<cv::Point> points;  // poly line vertices or angle points
  const char* pointsName = nullptr;
};

// The first matching cast wins, so a kind derived from a listed class takes that class's fields. A
// kind that matches none gets empty geometry and an empty geometry text.
Geometry GeometryOf(const Entity& e) {
  Geometry g;
  if (auto* h = dynamic_cast<const HorizontalLine*>(&e)) {
    g.fields = {{"y", h->y}};
  } else if (auto* v = dynamic_cast<const VerticalLine*>(&e)) {
    g.fields = {{"x", v->x}};
  } else if (auto* l = dynamic_cast<const LineSegment*>(&e)) {
    g.fields = {{"x1", l->x1}, {"y1", l->y1}, {"x2", l->x2}, {"y2", l->y2}};
  } else if (auto* p = dynamic_cast<const Polyline*>(&e)) {
    g.fields = {{"closed", p->closed}};
    g.points = p->vertices;
    g.pointsName = "vertices";
  } else if (auto* c = dynamic_cast<const RadiusCircle*>(&e)) {
    g.fields = {{"cx", c->centre.x}, {"cy", c->centre.y}, {"r", c->radius}};
  } else if (auto* a = dynamic_cast<const Angle*>(&e)) {
    g.points.assign(a->points.begin(), a->points.end());
    g.pointsName = "points";
  }
  return g;
}

// Eight upper-case hex digits with a 0x prefix, so 255 becomes 0x000000FF.
std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// Quotes the field only when it holds a comma, quote or newline, and doubles each quote: a"b,c
// becomes "a""b,c".
std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// JSON has no NaN or infinity: those values become null.
std::string JsonNumber(double v) { return std::isfinite(v) ? FormatMeasuredNumber(v) : "null"; }

// A poly line with fewer than two vertices has no label. A closed one gives its area label, then
// its length label, joined by "; ".
std::string Labels(const Entity& e) {
  if (auto* p = dynamic_cast<const Polyline*>(&e)) {
    if (p->vertices.size() < 2) return {};
    return p->closed ? p->AreaLabelText() + "; " + p->LabelText() : p->LabelText();
  }
  return e.LabelText();
}

// has is set on every call, so a caller may pass an uninitialised flag.
double AreaOf(const Entity& e, bool& has) {
  auto* p = dynamic_cast<const Polyline*>(&e);
  has = p && p->closed;
  return has ? p->Area() : 0;
}

// Angle is tested first. A kind that matches no cast gets an empty unit.
std::string_view UnitOf(const Entity& e) {
  if (dynamic_cast<const Angle*>(&e)) return "DMS";
  if (dynamic_cast<const HorizontalLine*>(&e) || dynamic_cast<const VerticalLine*>(&e) ||
      dynamic_cast<const LineSegment*>(&e) || dynamic_cast<const Polyline*>(&e) ||
      dynamic_cast<const RadiusCircle*>(&e))
    return "um";
  return {};
}

// Fields come before points, separated by single spaces: an open poly line through (1,2) and (3,4)
// gives "closed=0 (1;2) (3;4)".
std::string GeometryText(const Entity& e) {
  const Geometry g = GeometryOf(e);
  std::string text;
  for (const auto& [name, value] : g.fields) {
    if (!text.empty()) text += ' ';
    text += std::string(name) + "=" + std::to_string(value);
  }
  for (const cv::Point& p : g.points) {
    if (!text.empty()) text += ' ';
    text += "(" + std::to_string(p.x) + ";" + std::to_string(p.y) + ")";
  }
  return text;
}

// Values and labels are computed from each entity's own scale fields, so they are set here, as
// DrawAll sets them before drawing.
void ApplyScale(MeasurementSession& m) {
  for (auto& e : m.Entities()) {
    e->xScale = m.xScale;
    e->yScale = m.yScale;
  }
}

}  // namespace

// %.15g keeps 15 significant digits and drops trailing zeros: 2.5 prints as 2.5 and 1e20 as 1e+20.
std::string FormatMeasuredNumber(double v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf";
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

std::vector<MeasurementRow> MeasurementRows(MeasurementSession& session) {
  ApplyScale(session);
  std::vector<MeasurementRow> rows;
  rows.reserve(session.Entities().size());
  for (const auto& e : session.Entities()) {
    MeasurementRow& row = rows.emplace_back();
    // The row's index is its list position; the JSON writer relies on this to find the entity
    // again.
    row.index = rows.size() - 1;
    row.kind = e->ClassName();
    row.id = e->id;
    row.deleted = e->deleted;
    row.visible = e->visible;
    row.colourRef = e->colourRef;
    row.lineWidth = e->lineWidth;
    row.showLabel = e->showLabel;
    row.geometry = GeometryText(*e);
    row.value = e->MeasuredValue();
    row.unit = UnitOf(*e);
    bool hasArea;
    const double area = AreaOf(*e, hasArea);
    // Only closed poly lines get an area; every other row leaves area empty.
    if (hasArea) row.area = area;
    row.label = Labels(*e);
  }
  return rows;
}

std::string DumpMeasurementsCsv(MeasurementSession& session) {
  std::string out = "index,class,id,deleted,visible,colour_ref,width,show_label,geometry,value,area,label\n";
  for (const MeasurementRow& r : MeasurementRows(session)) {
    // Flags print as integers and the colour in hex. A missing area prints as an empty field, so
    // every line keeps twelve columns.
    out += std::to_string(r.index) + "," + r.kind + "," + std::to_string(r.id) + "," + std::to_string(r.deleted) + "," +
           std::to_string(r.visible) + "," + Hex(r.colourRef) + "," + std::to_string(r.lineWidth) + "," +
           std::to_string(r.showLabel) + "," + CsvField(r.geometry) + "," + FormatMeasuredNumber(r.value) + "," +
           (r.area ? FormatMeasuredNumber(*r.area) : "") + "," + CsvField(r.label) + "\n";
  }
  return out;
}

std::string DumpMeasurementsJson(MeasurementSession& session) {
  const std::vector<MeasurementRow> rows = MeasurementRows(session);
  std::string out = "{\n  \"x_scale\": " + JsonNumber(session.xScale) +
                    ",\n  \"y_scale\": " + JsonNumber(session.yScale) + ",\n  \"entities\": [";
  for (const MeasurementRow& r : rows) {
    // Rows start at index 0, so only the first object goes without a leading comma.
    out += r.index ? ",\n    {" : "\n    {";
    out += "\"index\": " + std::to_string(r.index) + ", \"class\": " + JsonString(r.kind) +
           ", \"id\": " + std::to_string(r.id) + ", \"deleted\": " + std::to_string(r.deleted) +
           ", \"visible\": " + std::to_string(r.visible) + ", \"colour_ref\": " + std::to_string(r.colourRef) +
           ", \"width\": " + std::to_string(r.lineWidth) + ", \"show_label\": " + std::to_string(r.showLabel) +
           ", \"geometry\": {";
    // JSON keeps the geometry's structure, which the row holds as text.
    const Geometry g = GeometryOf(*session.Entities()[r.index]);
    bool first = true;
    for (const auto& [name, value] : g.fields) {
      out += std::string(first ? "" : ", ") + "\"" + name + "\": " + std::to_string(value);
      first = false;
    }
    // pointsName decides whether the list key appears, so a poly line with no vertices still
    // writes "vertices": [].
    if (g.pointsName) {
      out += std::string(first ? "" : ", ") + "\"" + g.pointsName + "\": [";
      for (std::size_t i = 0; i < g.points.size(); ++i)
        out += (i ? ", [" : "[") + std::to_string(g.points[i].x) + ", " + std::to_string(g.points[i].y) + "]";
      out += "]";
    }
    out += "}, \"value\": " + JsonNumber(r.value);
    // The area key is left out, not written as null, for entities without an area.
    if (r.area) out += ", \"area\": " + JsonNumber(*r.area);
    out += ", \"label\": " + JsonString(r.label) + "}";
  }
  // An empty list closes on the same line as its opening bracket.
  out += rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}
