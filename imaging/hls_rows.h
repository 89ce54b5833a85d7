#pragma once
// The HLS round trips of the hue/saturation and lightness-keeping colour
// balance commands over whole rows, eight pixels at a time in vector lanes.
// Every lane does the operations of BgrToHls and HlsToBgr (colour_space.h)
// in their order, choices made by selecting between both sides, so the bytes
// are theirs on every CPU. Rows hold pixels of 3 or 4 bytes, blue, green,
// red first; a fourth byte is left as it is.

#include <array>
#include <cstdint>

// Hue and saturation changed as the hue/saturation command does (percent;
// 100 leaves it): HlsToBgr of the changed BgrToHls of each pixel.
void ChangeHueSaturationRow(std::uint8_t* row, int width, int bytesPerPixel, int hue, int saturation);

// Each channel through its table, then to HLS with the lightness of the
// pixel before ((largest + smallest channel) / 2, in integers) and back.
void BalanceKeepingLightnessRow(std::uint8_t* row, int width, int bytesPerPixel,
                                const std::array<std::uint8_t, 256>& blue, const std::array<std::uint8_t, 256>& green,
                                const std::array<std::uint8_t, 256>& red);
