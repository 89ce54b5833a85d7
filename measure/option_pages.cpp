/*
 * Copies the drawing defaults into the options sheet's fields and back, one field at a time. The
 * two directions are inverses only after normalising: a flag stored as any non-zero value returns
 * as 1, and colours pass through the reference conversion each way.
 */
#include "measure/option_pages.h"

#include "measure/entity_base.h"

OptionPages OptionPagesFrom(const DrawingDefaults& d) {
  OptionPages p;
  // Any non-zero value counts as checked, e.g. a stored 2 shows as checked and DrawingDefaultsFrom
  // writes it back as 1.
  p.cursorHide = d.cursorHide != 0;
  p.cursorSize = static_cast<std::uint32_t>(d.cursorSize);
  p.cursorColour = ColourRefFromScalar(d.cursorColour);
  p.showLabels = d.showEntityLabels != 0;
  p.lineWidth = static_cast<std::uint32_t>(d.penWidth);
  p.nodeSize = static_cast<std::uint32_t>(d.nodeSize);
  p.fontSize = static_cast<std::uint32_t>(d.fontSize);
  p.entityColour = ColourRefFromScalar(d.entityColour);
  p.nodeColour = ColourRefFromScalar(d.nodeColour);
  return p;
}

DrawingDefaults DrawingDefaultsFrom(const OptionPages& p) {
  DrawingDefaults d;
  d.cursorHide = p.cursorHide ? 1 : 0;
  // A plain cast, so 12 stays 12; a page size kept at or below kMaxOptionSize comes back
  // non-negative.
  d.cursorSize = static_cast<std::int32_t>(p.cursorSize);
  d.cursorColour = ScalarWithAlpha(p.cursorColour);
  d.showEntityLabels = p.showLabels ? 1 : 0;
  d.penWidth = static_cast<std::int32_t>(p.lineWidth);
  d.nodeSize = static_cast<std::int32_t>(p.nodeSize);
  d.fontSize = static_cast<std::int32_t>(p.fontSize);
  d.entityColour = ScalarWithAlpha(p.entityColour);
  d.nodeColour = ScalarWithAlpha(p.nodeColour);
  return d;
}
