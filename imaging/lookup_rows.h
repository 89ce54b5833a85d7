#pragma once
// Table lookups of the tone commands over whole rows: each pixel's blue,
// green and red byte replaced by its entry in that channel's table; a
// fourth byte is left as it is. CPUs with byte permutes (AVX-512 VBMI) look
// up 64 bytes at a time; the bytes are the same on every CPU.

#include <array>
#include <cstdint>

using ChannelTable = std::array<std::uint8_t, 256>;

void LookUpRow(std::uint8_t* row, int width, int bytesPerPixel, const ChannelTable& blue, const ChannelTable& green,
               const ChannelTable& red);
