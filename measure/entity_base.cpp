/*
 * Implements the entity file order, the drawable base's stored fields and label bookkeeping, the
 * colour-reference conversions, label formatting and the grip square. Each Store writes the record
 * fields first and then its own. Each Load reads them back in the same order and stops at the
 * first failed read.
 */
#include "measure/entity_base.h"

#include <cstdio>

void EntityRecord::Store(ArchiveWriter& ar) const {
  ar.WriteU32(id);
  ar.WriteU32(colourRef);
  ar.WriteI32(deleted);
  ar.WriteI32(visible);
}

bool EntityRecord::Load(ArchiveReader& ar) {
  return ar.ReadU32(id) && ar.ReadU32(colourRef) && ar.ReadI32(deleted) && ar.ReadI32(visible);
}

Entity::Entity(std::uint32_t entityId, ColourRef colour, std::int32_t width)
    : drawColour(ScalarWithAlpha(colour)), lineWidth(width) {
  id = entityId;
  colourRef = colour;
}

void Entity::Store(ArchiveWriter& ar) const {
  EntityRecord::Store(ar);
  ar.WriteI32(lineWidth);
  ar.WriteI32(showLabel);
  for (int i = 0; i < 4; ++i) ar.WriteF64(drawColour[i]);
}

bool Entity::Load(ArchiveReader& ar) {
  // The scales are not in the file, and selected is cleared, so a loaded entity starts unselected.
  // drawColour comes from the stored doubles, not from colourRef.
  if (!EntityRecord::Load(ar) || !ar.ReadI32(lineWidth) || !ar.ReadI32(showLabel)) return false;
  for (int i = 0; i < 4; ++i)
    if (!ar.ReadF64(drawColour[i])) return false;
  selected = 0;
  return true;
}

void Entity::DrawOn(Canvas&) {}
bool Entity::HitTest(cv::Point) const { return false; }
cv::Point Entity::LabelOrigin(const Canvas&, cv::Size) const { return {}; }

void Entity::PutLabel(Canvas& canvas, std::string text) {
  const cv::Point origin = LabelOrigin(canvas, Canvas::TextSize(text));
  DrawLabelAt(canvas, std::move(text), origin);
}

void Entity::DrawLabelAt(Canvas& canvas, std::string text, cv::Point origin) {
  // These are recorded before drawing, so labelText and labelPos hold whatever this call draws.
  labelPos = origin;
  labelText = std::move(text);
  canvas.Text(labelText, origin, drawColour);
}

ColourRef ColourRefWithAlpha(const cv::Scalar& c) {
  const auto byte = [](double v) { return static_cast<std::uint32_t>(TruncateChannel(v)) & 0xFFu; };
  // Red goes to the low byte and the fourth channel to the top byte. Scalar(0, 255, 0, 0) gives
  // 0x0000FF00, which ScalarWithAlpha turns back into Scalar(0, 255, 0, 0).
  return byte(c[2]) | (byte(c[1]) << 8) | (byte(c[0]) << 16) | (byte(c[3]) << 24);
}

cv::Scalar ScalarWithAlpha(ColourRef ref) {
  return cv::Scalar((ref >> 16) & 0xFF, (ref >> 8) & 0xFF, ref & 0xFF, (ref >> 24) & 0xFF);
}

std::string FormatLabel(const char* format, double value) {
  char buffer[256];
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  // snprintf returns the untruncated length. A negative result gives an empty label, and a length
  // of 256 or more keeps the 255 characters that fit before the terminator.
  return std::string(buffer, n < 0 ? 0 : n < static_cast<int>(sizeof buffer) ? n : sizeof buffer - 1);
}

void Grip::PlaceAt(cv::Point c) {
  // The half is an integer: size 16 spans centre − 8 to centre + 8, and size 15 spans ± 7.
  const std::int64_t half = size / 2;
  // Saturate: a node of a far-off point from a file must not overflow.
  const auto fit = [](std::int64_t v) {
    return static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
  };
  left = fit(c.x - half);
  top = fit(c.y - half);
  right = fit(c.x + half);
  bottom = fit(c.y + half);
}

void Grip::DrawOn(Canvas& canvas) {
  if (deleted != 0) return;
  // A grip is constructed selected, so it draws even when marked invisible unless that flag is
  // cleared.
  if (selected == 0 && visible == 0) return;
  canvas.Line(left, top, right, top, drawColour, 2);
  canvas.Line(right, top, right, bottom, drawColour, 2);
  canvas.Line(right, bottom, left, bottom, drawColour, 2);
  canvas.Line(left, bottom, left, top, drawColour, 2);
}

void DrawOwnedNode(Canvas& canvas, int index, const Entity& owner, cv::Point at) {
  Grip node(16);
  node.id = static_cast<std::uint32_t>(index);
  node.drawColour = owner.drawColour;
  node.deleted = 0;
  node.visible = 1;
  node.PlaceAt(at);
  node.DrawOn(canvas);
}
