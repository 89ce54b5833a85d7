#pragma once
// What the two pages of the options sheet show: the drawing defaults and
// cursor options with their colours as references (0x00BBGGRR) and their
// sizes as unsigned fields, and the way back.
// Qt-free.

#include <cstdint>
#include <limits>

#include "measure/drawing_defaults.h"
#include "platform/colour.h"

// The largest size a field takes: the options are kept as 32-bit signed
// integers, so a larger number would come back negative.
inline constexpr std::uint32_t kMaxOptionSize = std::numeric_limits<std::int32_t>::max();

struct OptionPages {
  // "鼠标属性"
  bool cursorHide = false;
  std::uint32_t cursorSize = 0;
  ColourRef cursorColour = 0;
  // "实体绘制属性"
  bool showLabels = false;
  std::uint32_t lineWidth = 1;
  std::uint32_t nodeSize = 10;
  std::uint32_t fontSize = 12;
  ColourRef entityColour = 0;
  ColourRef nodeColour = 0;
};

// Colours truncated toward zero into references; any non-zero flag checked.
OptionPages OptionPagesFrom(const DrawingDefaults& d);
// Colours back as (blue, green, red, top byte); a checked flag is 1.
DrawingDefaults DrawingDefaultsFrom(const OptionPages& pages);
