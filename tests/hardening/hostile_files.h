#pragma once
// Picture and settings files made in code for the hostile-input table: small
// files whose headers promise far more than they hold, and the same makers
// at sane sizes for the control cases (so a hostile case cannot pass merely
// because its file is malformed).

#include <cstdint>
#include <string>

// A bottom-up BMP with a 40-byte information header, the full palette for
// 8 bits or less, and `pixelBytes` bytes of patterned pixel data (pass the
// real size for a valid picture, a few bytes for a lying header).
std::string MakeBmp(std::int32_t width, std::int32_t height, int bits, std::size_t pixelBytes);
std::size_t BmpPixelBytes(std::int32_t width, std::int32_t height, int bits);

// A baseline JPEG, three components, whose entropy data is all zero bits:
// with one-code Huffman tables every block is a flat grey one. `entropyBytes`
// short of the full picture leaves the decoder padding the rest (it still
// decodes every row); 0 gives the complete data.
std::string MakeJpeg(int width, int height, std::size_t entropyBytes = 0);

// A GIF89a with a two-colour global table and `frames` frames of
// frameWidth × frameHeight, all colour 0, LZW-coded as a GIF encoder codes a
// flat picture (runs growing by one, a clear code when the table is full).
std::string MakeGif(int screenWidth, int screenHeight, int frameWidth, int frameHeight, int frames = 1);

// A one-bit grey PNG, all black, deflated row by row.
std::string MakePng(std::uint32_t width, std::uint32_t height);

// An eight-bit grey, deflate-compressed TIFF in strips of 16 rows; every
// strip offset points at the same compressed strip of zeros.
std::string MakeTiff(std::uint32_t width, std::uint32_t height);
