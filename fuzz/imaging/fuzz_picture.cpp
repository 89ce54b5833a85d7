// Any bytes as a picture file: the header probe answers or refuses without
// reading past the input, and the decoders (the image library's behind the
// size check, our GIF first-frame reader) return a picture or a failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <opencv2/core/mat.hpp>
#include <span>

#include "imaging/image_readers.h"
#include "platform/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto header = ProbePictureHeader(bytes);
  // Sizes up to the cap are allowed; decoding large ones would only slow the
  // search. A GIF screen side of 0 takes the first frame's, which the header
  // does not tell: those are left out too.
  if (!header || header->width * header->height > (1u << 20)) return 0;
  if (header->format == PictureFormat::kGif && (header->width == 0 || header->height == 0)) return 0;
  // The decoder must make what the header said (a TIFF's orientation may
  // swap the sides), never more.
  cv::Mat decoded;
  if (DecodePictureBgr(bytes, decoded)) {
    const auto w = static_cast<std::uint64_t>(decoded.cols), h = static_cast<std::uint64_t>(decoded.rows);
    const bool same = (w == header->width && h == header->height) || (w == header->height && h == header->width);
    if (!same) std::abort();
  }
  RasterImage image;
  (void)DecodePictureImage(bytes, image);
  return 0;
}
