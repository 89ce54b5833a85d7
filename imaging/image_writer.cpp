#include "imaging/image_writer.h"

#include <string_view>

#include "platform/ascii.h"
#include "platform/picture_file.h"

namespace {

std::string LowerExtension(const std::filesystem::path& path) { return AsciiLowered(path.extension().string()); }

}  // namespace

bool HasImageWriterFor(const std::filesystem::path& path) {
  static constexpr std::string_view kWritable[] = {".bmp", ".dib", ".jpeg", ".jpg", ".jpe", ".tiff", ".tif",
                                                   ".sr",  ".ras", ".pbm",  ".pgm", ".ppm", ".pxm",  ".pnm"};
  const std::string ext = LowerExtension(path);
  for (std::string_view e : kWritable)
    if (ext == e) return true;
  return false;
}

bool SaveImageAs(RasterImage& image, const std::filesystem::path& path, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (!HasImageWriterFor(path)) return fail("no picture writer for this file extension");
  if (image.Empty()) return fail("the image is empty");
  image.ConvertTo24();
  if (image.BitsPerPixel() != 24) return fail("not enough memory");
  const Picture picture = ToPicture(image);
  if (picture.Empty()) return fail("not enough memory");
  return WritePictureFile(path, picture, {}, error);
}
