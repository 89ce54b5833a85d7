/*
 * Saves a RasterImage after checking the extension against a fixed list and refusing an empty
 * image. The image is converted to 24 bits and then to a Picture for WritePictureFile.
 */
#include "imaging/image_writer.h"

#include <string_view>

#include "imaging/imaging_reasons.h"
#include "platform/ascii.h"
#include "platform/picture_file.h"

namespace {

std::string LowerExtension(const std::filesystem::path& path) { return AsciiLowered(path.extension().string()); }

}  // namespace

bool HasImageWriterFor(const std::filesystem::path& path) {
  static constexpr std::string_view kWritable[] = {".bmp", ".dib", ".jpeg", ".jpg", ".jpe", ".tiff", ".tif",
                                                   ".sr",  ".ras", ".pbm",  ".pgm", ".ppm", ".pxm",  ".pnm"};
  // path.extension() keeps the dot, so "A.JPG" gives ".jpg".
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
  if (!HasImageWriterFor(path)) return fail(kReasonNoWriter.english);
  if (image.Empty()) return fail(kReasonImageEmpty.english);
  // Converts the caller's image in place, so it stays 24-bit even if the write fails.
  image.ConvertTo24();
  if (image.BitsPerPixel() != 24) return fail(kReasonNoMemory.english);
  const Picture picture = ToPicture(image);
  if (picture.Empty()) return fail(kReasonNoMemory.english);
  return WritePictureFile(path, picture, {}, error);
}
