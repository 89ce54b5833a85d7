/*
 * Builds, copies and converts bitmap images whose pixel blocks come from the recycling allocator
 * and go back through PixelDeleter with their allocated capacity. Make checks shape and size,
 * allocates, zeroes the row padding of unfilled images, and sets header, masks and grey palette.
 * Create, CreateUnfilled, CreateLike and CreateSameShape all go through it. A conversion fills a
 * new unfilled image in bands on the image threads and replaces the old one only on success.
 * ToPicture and ToRasterImage copy rows to and from the platform picture.
 */
#include "imaging/raster_image.h"

#include <bit>
#include <cstring>
#include <exception>
#include <utility>

#include "imaging/image_threads.h"

RasterImage::RasterImage(RasterImage&& other) noexcept { *this = std::move(other); }

RasterImage& RasterImage::operator=(RasterImage&& other) noexcept {
  // Without this check the Release at the end would empty an image moved onto itself.
  if (this == &other) return *this;
  header_ = other.header_;
  std::memcpy(masks_, other.masks_, sizeof masks_);
  palette_ = std::move(other.palette_);
  pixels_ = std::move(other.pixels_);
  stride_ = other.stride_;
  posX_ = other.posX_;
  posY_ = other.posY_;
  // The source is left empty but keeps its masks and position, which Release does not reset.
  other.Release();
  return *this;
}

void RasterImage::Release() {
  pixels_.reset();
  palette_.clear();
  stride_ = 0;
  header_.width = header_.height = 0;
  header_.bitCount = 0;
}

bool RasterImage::Create(int width, int height, int bitsPerPixel, std::uint32_t compression) {
  return Make(width, height, bitsPerPixel, compression, true);
}

bool RasterImage::CreateUnfilled(int width, int height, int bitsPerPixel, std::uint32_t compression) {
  return Make(width, height, bitsPerPixel, compression, false);
}

bool RasterImage::Make(int width, int height, int bitsPerPixel, std::uint32_t compression, bool zero) {
  Release();
  if (width <= 0 || height <= 0) return false;
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 &&
      bitsPerPixel != 32)
    return false;
  if (compression != 0 && compression != 3) return false;
  // Every size below is bounded by this check, done in 64 bits before any use.
  // A picture beyond the limit counts as memory the program does not have:
  // an operation that would build one fails like one that ran short.
  if (StrideFor(width, 24) * static_cast<std::uint64_t>(height) > kMaxRasterBytes24) {
    NoteMemoryShortage();
    return false;
  }
  // Rows are padded to 4 bytes: width 10 at 24 bits is 30 bytes, giving a stride of 32.
  const auto stride = static_cast<std::uint32_t>(StrideFor(width, bitsPerPixel));
  const PixelBlock block = AllocatePixels(static_cast<std::size_t>(stride) * height, zero);
  if (block.data == nullptr) return false;
  pixels_ = {block.data, PixelDeleter{block.capacity}};
  stride_ = stride;
  const std::size_t used = (static_cast<std::size_t>(bitsPerPixel) * width + 7) / 8;
  // An unfilled image still gets zero padding, so the buffer holds only zeros between rows when it
  // goes to a file or the clipboard.
  if (!zero && used < stride)
    for (int y = 0; y < height; ++y)
      std::memset(block.data + static_cast<std::size_t>(y) * stride + used, 0, stride - used);
  header_ = BitmapInfoHeader{};
  header_.width = width;
  header_.height = height;
  header_.bitCount = static_cast<std::uint16_t>(bitsPerPixel);
  // Compression 3 is kept only for 16 bits; every other depth gets 0.
  header_.compression = bitsPerPixel == 16 ? compression : 0;
  if (bitsPerPixel == 16)
    SetMasks(kRedMask555, kGreenMask555, kBlueMask555);
  else
    SetMasks(0, 0, 0);
  if (bitsPerPixel <= 8) {
    const int entries = 1 << bitsPerPixel;
    palette_.assign(4 * entries, 0);
    // A grey ramp from 0 to 255, with a step of 255 at 1 bit, 17 at 4 bits and 1 at 8 bits; the
    // fourth byte of each entry stays 0.
    const int step = 255 / (entries - 1);
    for (int i = 0; i < entries; ++i) std::memset(palette_.data() + 4 * i, step * i, 3);
  }
  posX_ = posY_ = 0;
  return true;
}

void RasterImage::CopyFrom(const RasterImage& other) {
  if (this == &other || other.Empty()) return;
  // Released before allocating, so a failed copy leaves this image empty; AllocatePixels has
  // already counted the shortage.
  Release();
  const std::size_t bytes = other.ByteSize();
  const PixelBlock block = AllocatePixels(bytes, false);
  if (block.data == nullptr) return;
  std::memcpy(block.data, other.pixels_.get(), bytes);
  pixels_ = {block.data, PixelDeleter{block.capacity}};
  header_ = other.header_;
  std::memcpy(masks_, other.masks_, sizeof masks_);
  palette_ = other.palette_;
  stride_ = other.stride_;
  posX_ = other.posX_;
  posY_ = other.posY_;
}

namespace {

// One channel of a 16-bit pixel through a mask other than the two usual ones:
// the field scaled to 8 bits by its top bits.
std::uint8_t MaskedChannel(std::uint32_t value, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask >> shift);
  const std::uint32_t field = (value & mask) >> shift;
  // Mask 0x7C00 shifts the field 10 bits down and 3 bits up, so 31 becomes 248. A 10-bit field
  // instead drops its low 2 bits.
  return static_cast<std::uint8_t>(bits >= 8 ? field >> (bits - 8) : field << (8 - bits));
}

}  // namespace

void RasterImage::ConvertTo24() { ConvertTo(24); }
void RasterImage::ConvertTo32() { ConvertTo(32); }

void RasterImage::ConvertTo(int target) {
  if (Empty() || header_.bitCount == target) return;
  RasterImage out;
  // Only a successful conversion replaces this image; when memory is short it keeps its depth.
  if (ConvertInto(out, target)) *this = std::move(out);
}

RasterImage RasterImage::ConvertedTo(int target) const {
  RasterImage out;
  if (Empty()) return out;
  if (header_.bitCount == target)
    out = *this;
  else
    ConvertInto(out, target);
  return out;
}

bool RasterImage::CreateLike(const RasterImage& other, int bitsPerPixel, bool filled) {
  if (!Make(other.header_.width, other.header_.height, bitsPerPixel, 0, filled)) return false;
  // Make reset the header and position, so resolution and position are copied afterwards.
  header_.xPelsPerMeter = other.header_.xPelsPerMeter;
  header_.yPelsPerMeter = other.header_.yPelsPerMeter;
  posX_ = other.posX_;
  posY_ = other.posY_;
  return true;
}

bool RasterImage::CreateSameShape(const RasterImage& other) {
  if (other.Empty() ||
      !Make(other.header_.width, other.header_.height, other.header_.bitCount, other.header_.compression, false))
    return false;
  // Make sized rows and padding from the other's values; then the whole header, with its
  // resolution and other fields, is taken over.
  header_ = other.header_;
  std::memcpy(masks_, other.masks_, sizeof masks_);
  palette_ = other.palette_;
  posX_ = other.posX_;
  posY_ = other.posY_;
  return true;
}

void RasterImage::Row32To24(const std::uint8_t* s, std::uint8_t* d, int w) {
  // Overlapping four-byte stores; the last pixel byte by byte.
  int x = 0;
  // Each store writes a fourth byte that the next pixel's store overwrites. The last pixel is
  // copied separately so nothing is written past its three bytes.
  for (; x + 1 < w; ++x, s += 4, d += 3) std::memcpy(d, s, 4);
  d[0] = s[0], d[1] = s[1], d[2] = s[2];
}

void RasterImage::Row24To32(const std::uint8_t* s, std::uint8_t* d, int w) {
  // Four-byte moves; the last pixel byte by byte.
  static_assert(std::endian::native == std::endian::little);
  int x = 0;
  for (; x + 1 < w; ++x, s += 3, d += 4) {
    std::uint32_t v;
    // Reads four bytes, the fourth belonging to the next pixel, and sets that byte to alpha 255.
    // The last pixel is read byte by byte so the read stays inside the row.
    std::memcpy(&v, s, 4);
    v = (v & 0x00FFFFFFu) | 0xFF000000u;
    std::memcpy(d, &v, 4);
  }
  d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
}

bool RasterImage::ConvertInto(RasterImage& out, int target) const {
  if (!out.CreateLike(*this, target, false)) return false;
  const int h = header_.height;
  // Rows are independent, so the bands convert at once, each writing only its own rows of out.
  ForEachBand(h, ImageBands(h), [&](int, int y0, int y1) { ConvertRows(out, y0, y1); });
  return true;
}

void RasterImage::ConvertRows(RasterImage& out, int y0, int y1) const {
  const int w = header_.width, bits = header_.bitCount;
  const int outBpp = out.BytesPerPixel();
  const std::uint8_t alpha = 255;
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* s = Row(y);
    std::uint8_t* d = out.Row(y);
    switch (bits) {
      case 1:
      case 4:
      case 8: {
        const int perByte = 8 / bits;
        const int mask = (1 << bits) - 1;
        for (int x = 0; x < w; ++x, d += outBpp) {
          // The leftmost pixel is packed in the high bits: at 4 bits, pixel 2 is the high nibble
          // of byte 1 (shift 4) and pixel 3 the low nibble (shift 0).
          const int shift = (perByte - 1 - x % perByte) * bits;
          const std::uint8_t* e = PaletteEntry((s[x / perByte] >> shift) & mask);
          d[0] = e[0], d[1] = e[1], d[2] = e[2];
          if (outBpp == 4) d[3] = alpha;
        }
        break;
      }
      case 16: {
        // Chosen from the green mask alone; any other green mask goes through MaskedChannel for
        // each channel.
        const bool is555 = masks_[1] == kGreenMask555, is565 = masks_[1] == kGreenMask565;
        for (int x = 0; x < w; ++x, d += outBpp) {
          const std::uint32_t v = static_cast<std::uint32_t>(s[2 * x] | (s[2 * x + 1] << 8));
          if (is555) {
            // Each 5-bit field lands in the top bits of its byte: v = 0x7FFF gives 248 in all
            // three channels.
            d[0] = static_cast<std::uint8_t>((v & 0x1F) * 8);
            d[1] = static_cast<std::uint8_t>((v >> 2) & 0xF8);
            d[2] = static_cast<std::uint8_t>((v >> 7) & 0xF8);
          } else if (is565) {
            d[0] = static_cast<std::uint8_t>((v & 0x1F) * 8);
            // Green keeps 6 bits here, so a full green field gives 252.
            d[1] = static_cast<std::uint8_t>((v >> 3) & 0xFC);
            d[2] = static_cast<std::uint8_t>((v >> 8) & 0xF8);
          } else {
            d[0] = MaskedChannel(v, masks_[2]);
            d[1] = MaskedChannel(v, masks_[1]);
            d[2] = MaskedChannel(v, masks_[0]);
          }
          if (outBpp == 4) d[3] = alpha;
        }
        break;
      }
      // A 24-bit source is written as 32 bits and a 32-bit one as 24, as ConvertTo32 and
      // ConvertTo24 need.
      case 24:
        Row24To32(s, d, w);
        break;
      case 32:
        Row32To24(s, d, w);
        break;
    }
  }
}

Picture ToPicture(const RasterImage& image) {
  if (image.Empty()) return {};
  // A 24-bit image is read directly; any other depth is converted first, and an empty result there
  // means memory was short.
  const RasterImage converted = image.BitsPerPixel() == 24 ? RasterImage() : image.ConvertedTo(24);
  const RasterImage& rows = image.BitsPerPixel() == 24 ? image : converted;
  if (rows.Empty()) return {};
  try {
    Picture picture = Picture::Unfilled(rows.Width(), rows.Height(), false);
    const auto used = static_cast<std::size_t>(rows.Width()) * 3, stride = static_cast<std::size_t>(picture.Stride());
    for (int y = 0; y < rows.Height(); ++y) {
      std::memcpy(picture.Row(y), rows.Row(y), used);
      // The picture's rows are unfilled, so the padding past 3 × width bytes is zeroed here.
      std::memset(picture.Row(y) + used, 0, stride - used);
    }
    return picture;
  } catch (const std::exception&) {  // cv::Exception or std::bad_alloc: no memory for the copy
    return {};
  }
}

RasterImage ToRasterImage(const Picture& picture) {
  RasterImage image;
  if (picture.Empty() || !image.CreateUnfilled(picture.Width(), picture.Height(), 24)) return image;
  const int h = picture.Height();
  const auto used = static_cast<std::size_t>(picture.Width()) * 3;  // the image's own padding stays zero
  // A bottom-up picture's row y is the image's row h − 1 − y from the top; an upright one maps row
  // to row.
  for (int y = 0; y < h; ++y) std::memcpy(image.Row(picture.BottomUp() ? h - 1 - y : y), picture.Row(y), used);
  return image;
}
