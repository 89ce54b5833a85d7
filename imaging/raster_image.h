#pragma once
// The image window's in-memory picture: a 40-byte bitmap information header,
// a palette for 1, 4 and 8 bits per pixel, and bottom-up pixel rows padded to
// 4 bytes, so the buffer can go to a BMP file or the clipboard unchanged.
// Row(0) is the top row (it lies last in memory).
// Thread-bound: one thread uses an image at a time.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "imaging/pixel_memory.h"
#include "platform/bitmap_info_header.h"
#include "platform/picture.h"
#include "platform/picture_file.h"

// Largest picture any reader or operation creates, measured as its 24-bit form
// (stride × height). It is above the resize dialog's 200 MiB limit; the 32-bit
// working copy and the undo copies come on top. A header claiming more is
// refused, so a tiny file cannot make the program allocate gigabytes.
constexpr std::uint64_t kMaxRasterBytes24 = kMaxPictureBytes24;

// Gives a picture's pixel block back with the size it was allocated with.
struct PixelDeleter {
  std::size_t capacity = 0;
  void operator()(std::uint8_t* p) const { FreePixels({p, capacity}); }
};

class RasterImage {
 public:
  static constexpr std::uint32_t kRedMask555 = 0x7C00, kGreenMask555 = 0x03E0, kBlueMask555 = 0x001F;
  static constexpr std::uint32_t kGreenMask565 = 0x07E0;

  // In 64 bits: a header's width can make a row longer than 32 bits can count.
  static std::uint64_t StrideFor(int width, int bitsPerPixel) {
    return ((static_cast<std::uint64_t>(bitsPerPixel) * static_cast<std::uint64_t>(width) + 31) / 32) * 4;
  }

  RasterImage() = default;
  RasterImage(const RasterImage& other) { CopyFrom(other); }
  // Copying an empty image (or an image onto itself) leaves the target as it was.
  RasterImage& operator=(const RasterImage& other) {
    CopyFrom(other);
    return *this;
  }
  RasterImage(RasterImage&& other) noexcept;
  RasterImage& operator=(RasterImage&& other) noexcept;  // takes everything, also emptiness

  // Releases the old pixels, then makes a zero-filled image; width and height
  // > 0, depth 1, 4, 8, 16, 24 or 32, compression 0 or 3 (kept for 16 bits
  // only), at most kMaxRasterBytes24. The palette is a grey ramp; 16 bits get
  // the 5-5-5 masks. Returns false (image empty) otherwise.
  bool Create(int width, int height, int bitsPerPixel, std::uint32_t compression = 0);
  // The same for a caller that writes every pixel: the pixels are left as
  // the memory holds them, only the row padding is zeroed.
  bool CreateUnfilled(int width, int height, int bitsPerPixel, std::uint32_t compression = 0);
  void CopyFrom(const RasterImage& other);
  void Release();

  bool Empty() const { return pixels_ == nullptr; }
  int Width() const { return header_.width; }
  int Height() const { return header_.height; }
  int BitsPerPixel() const { return header_.bitCount; }
  int BytesPerPixel() const { return header_.bitCount / 8; }
  int Stride() const { return static_cast<int>(stride_); }
  std::size_t ByteSize() const { return static_cast<std::size_t>(stride_) * (Empty() ? 0 : header_.height); }
  // Has pixels and at least 24 bits per pixel: what most operations accept.
  bool IsTrueColour() const { return !Empty() && header_.bitCount >= 24; }

  const BitmapInfoHeader& Header() const { return header_; }
  // Fields a reader copies from a file (pixels per metre and the like).
  BitmapInfoHeader& MutableHeader() { return header_; }

  std::uint32_t RedMask() const { return masks_[0]; }
  std::uint32_t GreenMask() const { return masks_[1]; }
  std::uint32_t BlueMask() const { return masks_[2]; }
  void SetMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    masks_[0] = red, masks_[1] = green, masks_[2] = blue;
  }

  // 2^bpp entries of blue, green, red, reserved for 1, 4 and 8 bits; none otherwise.
  int PaletteSize() const { return static_cast<int>(palette_.size() / 4); }
  std::uint8_t* PaletteEntry(int i) { return palette_.data() + 4 * i; }
  const std::uint8_t* PaletteEntry(int i) const { return palette_.data() + 4 * i; }
  std::vector<std::uint8_t>& Palette() { return palette_; }
  const std::vector<std::uint8_t>& Palette() const { return palette_; }

  std::uint8_t* Pixels() { return pixels_.get(); }
  const std::uint8_t* Pixels() const { return pixels_.get(); }
  // Row y counted from the top.
  std::uint8_t* Row(int y) { return pixels_.get() + static_cast<std::size_t>(header_.height - 1 - y) * stride_; }
  const std::uint8_t* Row(int y) const {
    return pixels_.get() + static_cast<std::size_t>(header_.height - 1 - y) * stride_;
  }

  int PositionX() const { return posX_; }
  int PositionY() const { return posY_; }

  // Both keep an empty image or one already at the depth unchanged.
  void ConvertTo24();
  void ConvertTo32();  // alpha 255
  // A converted copy (24 or 32 bits); a plain copy when already at that depth.
  RasterImage ConvertedTo(int bitsPerPixel) const;
  // An image of the same size, resolution and position; zero pixels unless
  // the caller writes every pixel (filled = false, as CreateUnfilled).
  bool CreateLike(const RasterImage& other, int bitsPerPixel, bool filled = true);
  // An image with the other's header, masks, palette and position whose
  // pixels the caller writes (left unfilled, as CreateUnfilled).
  bool CreateSameShape(const RasterImage& other);
  // One row of w pixels from 32 to 24 bits (alpha dropped).
  static void Row32To24(const std::uint8_t* s, std::uint8_t* d, int w);
  // One row of w pixels from 24 to 32 bits (alpha 255).
  static void Row24To32(const std::uint8_t* s, std::uint8_t* d, int w);

 private:
  bool Make(int width, int height, int bitsPerPixel, std::uint32_t compression, bool zero);
  void ConvertTo(int bitsPerPixel);
  bool ConvertInto(RasterImage& out, int bitsPerPixel) const;
  void ConvertRows(RasterImage& out, int y0, int y1) const;  // rows y0 … y1 − 1 of ConvertInto

  BitmapInfoHeader header_{40, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  std::uint32_t masks_[3] = {0, 0, 0};
  std::vector<std::uint8_t> palette_;
  std::unique_ptr<std::uint8_t[], PixelDeleter> pixels_;
  std::uint32_t stride_ = 0;
  int posX_ = 0, posY_ = 0;
};

// The image and the picture other windows take, converted both ways: the
// one place that maps this image's rows onto a picture's. Both return an
// empty result for an empty source or when memory runs short.

// An image of any depth as an upright 24-bit picture (top row first).
Picture ToPicture(const RasterImage& image);
// A picture, in either row order, as a 24-bit image.
RasterImage ToRasterImage(const Picture& picture);
