// Any bytes as a picture file: the header probe answers or refuses without
// reading past the input, and the decoders (the image library's behind the
// size check, our GIF first-frame reader) return a picture or a failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include <opencv2/core/mat.hpp>

#include "imaging/image_readers.h"
#include "platform/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto header = ProbePictureHeader(bytes);
  // Sizes up to the cap are allowed; decoding large ones would only slow the search.
  if (!header || header->width * header->height > (1u << 20)) return 0;
  cv::Mat decoded;
  if (DecodePictureBgr(bytes, decoded) &&
      (decoded.cols != static_cast<int>(header->width) || decoded.rows != static_cast<int>(header->height)) &&
      header->format != PictureFormat::kGif)
    std::abort();  // the decoder made something else than the header said
  RasterImage image;
  (void)DecodePictureImage(bytes, image);
  return 0;
}
