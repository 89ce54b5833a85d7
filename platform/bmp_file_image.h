#pragma once
// The BMP file image in memory: 14-byte file header, 40-byte information
// header, then the pixel rows. Pictures travel to a new image window in this
// form. All fields are little-endian on the wire.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/picture.h"

struct BitmapInfoHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;  // positive: rows bottom-up
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t clrImportant = 0;

  static constexpr std::size_t kBytes = 40;
  void WriteTo(std::uint8_t* out) const;                     // 40 bytes
  static BitmapInfoHeader ReadFrom(const std::uint8_t* in);  // 40 bytes
};

constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::size_t kBmpHeadersBytes = kBmpFileHeaderBytes + BitmapInfoHeader::kBytes;  // 54

// File header ("BM", size 54 + pixel bytes, reserved zeros, offset 54), the
// given information header, then the pixel bytes unchanged.
std::vector<std::uint8_t> BuildBmpFileImage(const BitmapInfoHeader& info, std::span<const std::uint8_t> pixels);

// A 24-bit picture as a BMP file image: header with width, positive height,
// planes 1, 24 bits and every other field 0, then the rows as stored. The
// rows are written bottom-up: a top-down picture is flipped on the way.
std::vector<std::uint8_t> BuildBmpFileImage(const Picture& picture);

// Reads a 24-bit uncompressed BMP file image (either row order) into a
// bottom-up picture. Returns nothing and sets *error on anything else.
std::optional<Picture> ParseBmpFileImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
