#pragma once
// Vector path for the common colour case of the picture path. Same bytes as
// the scalar path; used only when FastColourAvailable says so.

#include <cstdint>

#include "camlib/pipeline.h"

namespace pixlink {

struct FastColourInput {
  std::int32_t gain[3];  // R, G, B channel gains (the gain tables are built from them)
  Matrix4 matrix;
};

bool FastColourAvailable(const FastColourInput& in);

// Colour reconstruction, gains and colour matrix for the inner pixels of one
// row from column 1 on; returns the first column it did not write (it may
// scribble up to 4 bytes past that pixel, which the caller then writes). Rows
// u, c and d must be readable 16 bytes past w.
std::uint32_t FastColourRow(const std::uint8_t* u, const std::uint8_t* c, const std::uint8_t* d, std::uint32_t w,
                            bool oddRow, std::uint8_t* out, const FastColourInput& in);

}  // namespace pixlink
