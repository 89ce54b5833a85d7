/*
 * Decodes a picture file, or a BMP held in memory, into a RasterImage through the imaging readers,
 * then copies it into a 32-bit RGB QImage. A failure in the reader or in allocating the QImage
 * yields a null image.
 */
#include "app/ui/picture_image.h"

#include "imaging/image_readers.h"

namespace {

QImage ToImage(const RasterImage& picture, std::string* error) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  if (image.isNull()) {
    if (error) *error = "not enough memory";
    return {};
  }
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* s = picture.Row(y);  // blue, green, red; row 0 is the top
    auto* d = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Each source pixel is three bytes, so s steps by 3, and byte 2 (red) becomes qRgb's first
    // argument.
    for (int x = 0; x < picture.Width(); ++x, s += 3) d[x] = qRgb(s[2], s[1], s[0]);
  }
  return image;
}

}  // namespace

QImage ReadPictureImage(const std::string& path, std::string* error) {
  RasterImage picture;
  if (!ReadImageFile(path, picture, error)) return {};
  return ToImage(picture, error);
}

QImage PictureImageFromBmp(std::span<const std::uint8_t> bytes, std::string* error) {
  RasterImage picture;
  if (!LoadFromBmpFileImage(bytes, picture, error)) return {};
  return ToImage(picture, error);
}
