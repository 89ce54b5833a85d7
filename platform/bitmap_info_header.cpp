/*
 * Serialises the 40-byte BMP information header to and from bytes, field by field at fixed offsets
 * in little-endian order. Signed fields pass through a 32-bit unsigned cast, so a height of -480
 * round-trips as its two's-complement bytes. Both functions expect 40 accessible bytes at the
 * pointer.
 */
#include "platform/bitmap_info_header.h"

#include "platform/byte_order.h"

void BitmapInfoHeader::WriteTo(std::uint8_t* out) const {
  PutLE32(out + 0, size);
  PutLE32(out + 4, static_cast<std::uint32_t>(width));
  PutLE32(out + 8, static_cast<std::uint32_t>(height));
  PutLE16(out + 12, planes);
  PutLE16(out + 14, bitCount);
  PutLE32(out + 16, compression);
  PutLE32(out + 20, sizeImage);
  PutLE32(out + 24, static_cast<std::uint32_t>(xPelsPerMeter));
  PutLE32(out + 28, static_cast<std::uint32_t>(yPelsPerMeter));
  PutLE32(out + 32, clrUsed);
  PutLE32(out + 36, clrImportant);
}

// Reads without any checks; callers must validate the size, bit count and compression themselves.
BitmapInfoHeader BitmapInfoHeader::ReadFrom(const std::uint8_t* in) {
  BitmapInfoHeader h;
  h.size = GetLE32(in + 0);
  h.width = static_cast<std::int32_t>(GetLE32(in + 4));
  h.height = static_cast<std::int32_t>(GetLE32(in + 8));
  h.planes = GetLE16(in + 12);
  h.bitCount = GetLE16(in + 14);
  h.compression = GetLE32(in + 16);
  h.sizeImage = GetLE32(in + 20);
  h.xPelsPerMeter = static_cast<std::int32_t>(GetLE32(in + 24));
  h.yPelsPerMeter = static_cast<std::int32_t>(GetLE32(in + 28));
  h.clrUsed = GetLE32(in + 32);
  h.clrImportant = GetLE32(in + 36);
  return h;
}
