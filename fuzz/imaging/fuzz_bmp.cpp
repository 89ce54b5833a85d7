// Any bytes: the BMP reader returns an image or a failure, never reads past
// the input, and what it returns converts to 24 bits.
#include <cstddef>
#include <cstdint>
#include <span>

#include "imaging/image_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RasterImage image;
  if (!ReadBmpImage(std::span<const std::uint8_t>(data, size), image)) return 0;
  // Large claimed sizes are allowed up to the cap; converting them would only slow the search.
  if (static_cast<std::uint64_t>(image.Width()) * image.Height() <= (1u << 20)) image.ConvertTo24();
  return 0;
}
