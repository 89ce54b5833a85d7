#pragma once
// The 40-byte bitmap information header of BMP files, which the image
// window's pictures keep as their own description. All fields are
// little-endian on the wire.

#include <cstddef>
#include <cstdint>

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
