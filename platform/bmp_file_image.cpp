/*
 * Converts between 24-bit pictures and BMP file images in memory. BuildBmpFileImage writes the
 * 14-byte file header, the information header and the pixel rows, flipping top-down pictures so
 * that the file is always bottom-up. ParseBmpFileImage checks the headers, and checks that there
 * is room for every row, before it copies anything. It always returns a bottom-up picture.
 */
#include "platform/bmp_file_image.h"

#include <cstring>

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

std::vector<std::uint8_t> BuildBmpFileImage(const BitmapInfoHeader& info, std::span<const std::uint8_t> pixels) {
  std::vector<std::uint8_t> out(kBmpHeadersBytes + pixels.size());
  out[0] = 'B';
  out[1] = 'M';
  // Offset 2 holds the whole file size, offset 6 the two reserved 16-bit words, and offset 10
  // where the pixels start.
  PutLE32(out.data() + 2, static_cast<std::uint32_t>(out.size()));
  PutLE32(out.data() + 6, 0);
  PutLE32(out.data() + 10, static_cast<std::uint32_t>(kBmpHeadersBytes));
  info.WriteTo(out.data() + kBmpFileHeaderBytes);
  if (!pixels.empty()) std::memcpy(out.data() + kBmpHeadersBytes, pixels.data(), pixels.size());
  return out;
}

std::vector<std::uint8_t> BuildBmpFileImage(const Picture& picture) {
  BitmapInfoHeader info;
  info.width = picture.Width();
  info.height = picture.Height();
  // A bottom-up buffer already has the file's row order, so it is copied in one piece.
  if (picture.BottomUp()) return BuildBmpFileImage(info, {picture.Data(), picture.ByteSize()});
  // The headers are built for 54 bytes and the buffer is then grown, so the file size at offset 2
  // must be rewritten.
  std::vector<std::uint8_t> out = BuildBmpFileImage(info, {});
  out.resize(kBmpHeadersBytes + picture.ByteSize());
  PutLE32(out.data() + 2, static_cast<std::uint32_t>(out.size()));
  const std::size_t stride = static_cast<std::size_t>(picture.Stride());
  // Picture row y goes to file row Height-1-y: with a height of 3, row 0 lands last and row 2
  // first. Each copy includes the row's padding.
  for (int y = 0; y < picture.Height(); ++y)
    std::memcpy(out.data() + kBmpHeadersBytes + stride * static_cast<std::size_t>(picture.Height() - 1 - y),
                picture.Row(y), stride);
  return out;
}

std::optional<Picture> ParseBmpFileImage(std::span<const std::uint8_t> bytes, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<Picture> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (bytes.size() < kBmpHeadersBytes) return fail("shorter than the BMP headers");
  if (bytes[0] != 'B' || bytes[1] != 'M') return fail("not a BMP file");
  const std::uint32_t offset = GetLE32(bytes.data() + 10);
  const BitmapInfoHeader info = BitmapInfoHeader::ReadFrom(bytes.data() + kBmpFileHeaderBytes);
  if (info.bitCount != 24 || info.compression != 0) return fail("not an uncompressed 24-bit BMP");
  // INT32_MIN is refused because its negation does not fit in 32 bits.
  if (info.width <= 0 || info.height == 0 || info.height == INT32_MIN) return fail("bad picture size");
  const int width = info.width;
  const int height = info.height > 0 ? info.height : -info.height;
  const std::uint64_t stride = static_cast<std::uint64_t>(Picture::StrideFor(width));
  if (width > 0x7FFFFFF / 3) return fail("bad picture size");
  // Offset is bounded first so the subtraction cannot wrap. The division avoids multiplying stride
  // by height: 100 bytes after the offset with a stride of 12 hold 8 full rows, so a height of 9
  // is refused.
  if (offset < kBmpHeadersBytes || offset > bytes.size() ||
      (bytes.size() - offset) / stride < static_cast<std::uint64_t>(height))
    return fail("pixel rows missing");
  Picture picture(width, height, true);
  const std::uint8_t* rows = bytes.data() + offset;
  for (int y = 0; y < height; ++y) {
    // Buffer row 0 is the bottom row; a negative height stores the top row first.
    const int from = info.height > 0 ? y : height - 1 - y;
    std::memcpy(picture.Row(y), rows + stride * static_cast<std::uint64_t>(from), stride);
  }
  return picture;
}
