#pragma once
// Vector path for the common colour case of the picture path. Same bytes as
// the scalar path; used only when FastColourAvailable says so.

// Plain types only: the vector source is built for another instruction set,
// and no inline library code may be shared between it and the rest.
#include <cstdint>

namespace pixlink {

struct FastColourInput {
  std::int32_t gain[3];       // R, G, B channel gains (the gain tables are built from them)
  std::int32_t matrix[4][4];  // rows input R, G, B, constant; columns output R, G, B, fourth
};

bool FastColourAvailable(const FastColourInput& in);

// Samples widened to 16 bits for the row kernel.
void WidenRow(const std::uint8_t* in, std::uint32_t w, std::uint16_t* out);

// Tone look-up of n samples (1 byte, or 2 bytes of which the first is looked
// up when `wide`) into 16-bit lanes with AVX-512; returns how many it did (a
// multiple of 32). Only after ToneVectorAvailable().
bool ToneVectorAvailable();
std::uint32_t ToneRowWideVector(const std::uint8_t* in, std::uint32_t n, bool wide, const std::uint8_t* tone,
                                std::uint16_t* out);
// The same with AVX2, for the vector path on processors without AVX-512.
std::uint32_t ToneRowWideAvx2(const std::uint8_t* in, std::uint32_t n, bool wide, const std::uint8_t* tone,
                              std::uint16_t* out);

// Colour reconstruction, gains and colour matrix for the inner pixels of one
// row from column 1 on; returns the first column it did not write (it may
// scribble up to 4 bytes past that pixel, which the caller then writes). Rows
// u, c and d (widened samples) must be readable 16 samples past w.
std::uint32_t FastColourRow(const std::uint16_t* u, const std::uint16_t* c, const std::uint16_t* d, std::uint32_t w,
                            bool oddRow, std::uint8_t* out, const FastColourInput& in);

}  // namespace pixlink
