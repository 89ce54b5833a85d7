#pragma once
// Table lookups of the tone commands over whole rows: each pixel's blue,
// green and red byte replaced by its entry in that channel's table; a
// fourth byte is left as it is. The AVX-512 target with byte permutes (VBMI)
// looks up 64 bytes at a time, AVX2 and AVX-512 without VBMI a vector of
// each channel through 16-entry byte shuffles, the other targets byte by
// byte; the bytes are the same on every target.

#include <array>
#include <cstdint>

using ChannelTable = std::array<std::uint8_t, 256>;

void LookUpRow(std::uint8_t* row, int width, int bytesPerPixel, const ChannelTable& blue, const ChannelTable& green,
               const ChannelTable& red);
