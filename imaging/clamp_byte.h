#pragma once
// Saturating conversion of an intermediate result to a pixel byte.

#include <algorithm>
#include <cstdint>

inline std::uint8_t ClampByte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
