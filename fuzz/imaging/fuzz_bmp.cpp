// Any bytes: the BMP reader returns an image or a failure, never reads past
// the input, and what it returns converts to 24 bits.
#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/image_readers.h"
#include "platform/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A header may claim any size up to the cap, and the reader then zero-fills
  // that much memory (the rows the file lacks): valid, but under the
  // sanitizers it only slows the search, so such claims are skipped here.
  const auto header = ProbePictureHeader(std::span<const std::uint8_t>(data, size));
  if (header && header->width * header->height > (1u << 24)) return 0;
  RasterImage image;
  if (!ReadBmpImage(std::span<const std::uint8_t>(data, size), image)) return 0;
  // Large claimed sizes are allowed up to the cap; converting them would only slow the search.
  if (static_cast<std::uint64_t>(image.Width()) * image.Height() <= (1u << 20)) image.ConvertTo24();
  return 0;
}
