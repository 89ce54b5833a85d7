#include "imaging/image_writer.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string_view>
#include <vector>

#include "platform/ascii.h"
#include "platform/atomic_file.h"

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
  std::vector<std::uint8_t> encoded;
  try {
    // The buffer is bottom-up: flipped, the file shows the picture upright.
    const cv::Mat rows(image.Height(), image.Width(), CV_8UC3, image.Pixels(),
                       static_cast<std::size_t>(image.Stride()));
    cv::Mat upright;
    cv::flip(rows, upright, 0);
    std::string ext = LowerExtension(path);
    // The grey and bilevel members of the pixmap family take one channel;
    // ".pxm" means "pick by channels", a colour pixmap here.
    if (ext == ".pgm" || ext == ".pbm") {
      cv::Mat grey;
      cv::cvtColor(upright, grey, cv::COLOR_BGR2GRAY);
      upright = grey;
    } else if (ext == ".pxm") {
      ext = ".ppm";
    }
    if (!cv::imencode(ext, upright, encoded)) return fail("the picture writer failed");
  } catch (const cv::Exception&) {
    return fail("the picture writer failed");
  } catch (const std::bad_alloc&) {
    return fail("not enough memory");
  }
  return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()),
                             error);
}
