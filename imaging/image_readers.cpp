/*
 * Turns a picture file held whole in memory into a RasterImage. BMP and TGA are parsed by hand,
 * checking every offset against the byte count before copying. GIF takes only its first frame,
 * through giflib, and other JPEG or GIF data goes through DecodePictureBgr into a 24-bit image.
 * ReadImageFile picks the format from the extension, reads the file under a size cap, dispatches
 * through ReadImageBytes and converts the result to 24 bits. Every reader failure goes through
 * Fail, so the output is released and the English reason stored.
 */
#include "imaging/image_readers.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <opencv2/core.hpp>
#include <vector>

#include "imaging/imaging_reasons.h"
#include "platform/ascii.h"
#include "platform/byte_order.h"
#include "platform/picture_file.h"
#include "platform/regular_file.h"

namespace {

// Releasing here means a half-filled image never outlives a failure. A null error means the caller
// wants no reason. Always returns false, so callers can write return Fail(...).
bool Fail(std::string* error, RasterImage& out, const char* why) {
  out.Release();
  if (error) *error = why;
  return false;
}

}  // namespace

// Only the file name is searched, so dots in directory names never count. For example,
// "Photo.JPEG" gives "jpeg" and so kJpeg. A name ending in "." gives an empty extension and so
// kUnknown.
ImageFormat ImageFormatFromFileName(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return ImageFormat::kUnknown;
  const std::string ext = AsciiLowered(name.substr(dot + 1));
  static const struct {
    const char* ext;
    ImageFormat format;
  } kTable[] = {{"jpg", ImageFormat::kJpeg}, {"jpeg", ImageFormat::kJpeg}, {"gif", ImageFormat::kGif},
                {"png", ImageFormat::kPng},  {"bmp", ImageFormat::kBmp},   {"pcx", ImageFormat::kPcx},
                {"tif", ImageFormat::kTiff}, {"tiff", ImageFormat::kTiff}, {"tga", ImageFormat::kTga},
                {"ico", ImageFormat::kIco},  {"psd", ImageFormat::kPsd},   {"xpm", ImageFormat::kXpm},
                {"oxo", ImageFormat::kOxo}};
  // Several formats listed here, such as PNG, TIFF and PCX, have no case in ReadImageBytes and
  // fail there with kReasonNoReader.
  for (const auto& e : kTable)
    if (ext == e.ext) return e.format;
  return ImageFormat::kUnknown;
}

bool ReadBmpImage(std::span<const std::uint8_t> bytes, RasterImage& out, std::string* error) {
  const std::size_t length = bytes.size();
  const std::uint8_t* b = bytes.data();
  // The 14-byte file header must be followed by something, and it must start with the "BM"
  // signature.
  if (length <= 14 || b[0] != 'B' || b[1] != 'M') return Fail(error, out, kReasonNotBmp.english);
  const std::uint32_t offset = GetLE32(b + 10);
  // Because offset < length is known from here on, length - offset further down cannot wrap.
  if (offset >= length) return Fail(error, out, kReasonBmpOffsetBeyondFile.english);
  if (length < 14 + BitmapInfoHeader::kBytes) return Fail(error, out, kReasonBmpHeaderShort.english);
  const BitmapInfoHeader info = BitmapInfoHeader::ReadFrom(b + 14);
  // A negative height, which marks top-down rows, is refused here rather than flipped.
  if (info.width <= 0 || info.height <= 0) return Fail(error, out, kReasonBmpSizeNotPositive.english);
  // Only uncompressed data (0) and bit-field masks (3) are accepted.
  if (info.compression != 0 && info.compression != 3) return Fail(error, out, kReasonBmpCompressed.english);
  const int bits = info.bitCount;
  // Bit-field masks are honoured only at 16 bits; other depths pass 0 to Create.
  const std::uint32_t compression = bits == 16 ? info.compression : 0;
  std::uint32_t masks[3] = {RasterImage::kRedMask555, RasterImage::kGreenMask555, RasterImage::kBlueMask555};
  if (bits == 16 && compression == 3) {
    // The three masks are little-endian 32-bit words in the 12 bytes right after the fixed-size
    // info header.
    if (length < 14 + BitmapInfoHeader::kBytes + 12) return Fail(error, out, kReasonBmpMasksShort.english);
    for (int i = 0; i < 3; ++i) masks[i] = GetLE32(b + 14 + BitmapInfoHeader::kBytes + 4 * i);
  }
  // Create decides which depths and sizes are supported; its refusal becomes
  // kReasonBmpNotSupported.
  if (!out.Create(info.width, info.height, bits, compression)) return Fail(error, out, kReasonBmpNotSupported.english);
  if (bits == 16) out.SetMasks(masks[0], masks[1], masks[2]);
  BitmapInfoHeader& h = out.MutableHeader();
  h.xPelsPerMeter = info.xPelsPerMeter;
  h.yPelsPerMeter = info.yPelsPerMeter;
  if (bits <= 8) {
    // Always the full 2^bpp entries, whatever the colours-used field says.
    const std::uint64_t start = 14ull + info.size;
    const std::uint64_t paletteBytes = out.Palette().size();
    if (start + paletteBytes > length) return Fail(error, out, kReasonBmpPaletteBeyondFile.english);
    std::memcpy(out.Palette().data(), b + start, paletteBytes);
  }
  // A short file leaves the missing rows as allocated (zero).
  const std::size_t n = std::min<std::size_t>(length - offset, out.ByteSize());
  std::memcpy(out.Pixels(), b + offset, n);
  return true;
}

bool ReadTgaImage(std::span<const std::uint8_t> bytes, RasterImage& out, std::string* error) {
  const std::size_t length = bytes.size();
  const std::uint8_t* b = bytes.data();
  // The fixed TGA header is 18 bytes, so a file must be longer than that.
  if (length <= 18) return Fail(error, out, kReasonTgaHeaderShort.english);
  const int idLength = b[0], mapType = b[1], imageType = b[2];
  const int mapFirst = GetLE16(b + 3), mapLength = GetLE16(b + 5), mapEntryBits = b[7];
  const int width = GetLE16(b + 12), height = GetLE16(b + 14), depth = b[16], descriptor = b[17];
  // Refused because the palette copy below always takes 3 colour bytes per entry.
  if (mapEntryBits == 15 || mapEntryBits == 16) return Fail(error, out, kReasonTga16BitMap.english);
  // 15-bit pixels are stored in two bytes, like 16-bit ones.
  const int bits = depth == 15 ? 16 : depth;
  if (!out.Create(width, height, bits)) return Fail(error, out, kReasonTgaNotSupported.english);
  // The optional image ID field of idLength bytes sits between the header and the colour map.
  std::size_t pos = 18 + static_cast<std::size_t>(idLength);
  if (mapType == 1) {
    // Entries land at mapFirst + i in a 256-entry palette. For example, mapFirst 250 with
    // mapLength 10 reaches 260 and is refused before any write.
    if (mapFirst + mapLength > 256) return Fail(error, out, kReasonTgaMapTooLong.english);
    // For 32-bit entries only the first three bytes are copied. Any other entry width is read as 3
    // bytes.
    const std::size_t entryBytes = mapEntryBits == 32 ? 4 : 3;
    if (pos + entryBytes * mapLength > length) return Fail(error, out, kReasonTgaMapBeyondFile.english);
    std::vector<std::uint8_t> palette(4 * 256, 0);
    // The loop advances pos past the map even when the picture has no palette to receive it, so
    // the pixel data is still found.
    for (int i = 0; i < mapLength; ++i, pos += entryBytes) std::memcpy(palette.data() + 4 * (mapFirst + i), b + pos, 3);
    // Only pictures of 8 bits or less have a palette to replace.
    if (out.PaletteSize() > 0) {
      const std::size_t keep = out.Palette().size();
      // Trimmed to the size Create gave, so the palette keeps its length.
      palette.resize(keep);
      out.Palette() = std::move(palette);
    }
  }
  // Bit 5 of the descriptor means rows are stored top first; otherwise file row i goes to row
  // height - 1 - i.
  const bool topFirst = (descriptor & 0x20) != 0;
  // Types 9, 10 and 11 are the run-length forms of colour-mapped, true-colour and grey pictures.
  const bool rle = imageType == 9 || imageType == 10 || imageType == 11;
  // Bytes per stored pixel: 2 for 15 or 16 bits, 3 for 24, 4 for 32, 1 for 8.
  const std::size_t pixelBytes = static_cast<std::size_t>(bits == 16 ? 2 : depth / 8);
  if (!rle) {
    // For example, width 100 at depth 24 gives 300 bytes per row.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (bits == 16 ? 16 : depth) / 8;
    for (int i = 0; i < height && pos < length; ++i) {
      const std::size_t n = std::min(rowBytes, length - pos);
      std::memcpy(out.Row(topFirst ? i : height - 1 - i), b + pos, n);
      pos += n;
    }
    return true;  // a short file keeps the missing pixels zero, as a short BMP does
  }
  // A packet may run on into the next row.
  int repeatLeft = 0, copyLeft = 0;
  const std::uint8_t* repeatPixel = nullptr;
  for (int i = 0; i < height; ++i) {
    std::uint8_t* d = out.Row(topFirst ? i : height - 1 - i);
    for (int x = 0; x < width; ++x, d += pixelBytes) {
      if (repeatLeft == 0 && copyLeft == 0) {
        if (pos >= length) return Fail(error, out, kReasonTgaRunsEndEarly.english);
        const int packet = b[pos++];
        // With the top bit set, one pixel repeats (low 7 bits + 1) times, so 0x83 gives 4.
        // Otherwise packet + 1 literal pixels follow, so 0x02 gives 3.
        if (packet & 0x80) {
          if (pos + pixelBytes > length) return Fail(error, out, kReasonTgaRunsEndEarly.english);
          // Points into the input bytes, which outlive the loop.
          repeatPixel = b + pos;
          pos += pixelBytes;
          repeatLeft = (packet & 0x7F) + 1;
        } else {
          copyLeft = packet + 1;
        }
      }
      if (repeatLeft > 0) {
        std::memcpy(d, repeatPixel, pixelBytes);
        --repeatLeft;
      } else {
        // Each literal pixel is checked on its own, since a raw packet may claim more pixels than
        // the file still holds.
        if (pos + pixelBytes > length) return Fail(error, out, kReasonTgaRunsEndEarly.english);
        std::memcpy(d, b + pos, pixelBytes);
        pos += pixelBytes;
        --copyLeft;
      }
    }
  }
  // Packets or bytes left after the last pixel are ignored.
  return true;
}

namespace {

// Read cursor over the in-memory bytes, handed to giflib as UserData.
struct GifSource {
  const std::uint8_t* data;
  std::size_t size, pos;
};

// Copies at most what remains, so a request past the end gets a short count and nothing outside
// the buffer is read.
int ReadGifBytes(GifFileType* gif, GifByteType* to, int n) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), src->size - src->pos);
  std::memcpy(to, src->data + src->pos, k);
  src->pos += k;
  return static_cast<int>(k);
}

// Closes the handle on every return after a successful open, failures included; the close error is
// ignored.
struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int e = 0;
    DGifCloseFile(gif, &e);
  }
};

// Skips an extension block and its sub-blocks.
bool SkipGifExtension(GifFileType* gif) {
  int code = 0;
  GifByteType* block = nullptr;
  // An extension is followed by sub-blocks until giflib hands back a null block.
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  while (block != nullptr)
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  return true;
}

// Only the first frame is decoded: the sizes of the screen and of the frame
// are checked before any pixel memory is taken, and later frames are never
// read, so memory does not grow with the file.
bool DecodeGif(std::span<const std::uint8_t> bytes, RasterImage& out, std::string* error) {
  GifSource src{bytes.data(), bytes.size(), 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&src, ReadGifBytes, &err);
  if (gif == nullptr) return Fail(error, out, kReasonNotGif.english);
  // Built only after the null check, so a null handle is never closed.
  const GifCloser closer{gif};
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  // Extensions before the first image are skipped without being interpreted.
  do {
    if (DGifGetRecordType(gif, &record) != GIF_OK) return Fail(error, out, kReasonGifDamaged.english);
    if (record == EXTENSION_RECORD_TYPE && !SkipGifExtension(gif)) return Fail(error, out, kReasonGifDamaged.english);
    if (record == TERMINATE_RECORD_TYPE) return Fail(error, out, kReasonGifNoPicture.english);
  } while (record != IMAGE_DESC_RECORD_TYPE);
  if (DGifGetImageDesc(gif) != GIF_OK) return Fail(error, out, kReasonGifDamaged.english);
  const GifImageDesc desc = gif->Image;
  if (desc.Width <= 0 || desc.Height <= 0 ||
      !PictureSizeAllowed(static_cast<std::uint64_t>(desc.Width), static_cast<std::uint64_t>(desc.Height)))
    return Fail(error, out, kReasonGifFrameNotSupported.english);
  // The frame's own colour map wins over the global one.
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (map == nullptr) return Fail(error, out, kReasonGifNoColourMap.english);
  // The canvas is the logical screen when its size is positive, else the frame. Create decides
  // whether that size is accepted.
  const int w = gif->SWidth > 0 ? gif->SWidth : desc.Width;
  const int h = gif->SHeight > 0 ? gif->SHeight : desc.Height;
  if (!out.Create(w, h, 24)) return Fail(error, out, kReasonGifNotSupported.english);
  // The canvas shows the background colour where the first frame does not reach.
  if (gif->SColorMap && gif->SBackGroundColor >= 0 && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    const GifColorType bg = gif->SColorMap->Colors[gif->SBackGroundColor];
    for (int y = 0; y < h; ++y) {
      std::uint8_t* d = out.Row(y);
      // Rows hold blue, green, red, in that order.
      for (int x = 0; x < w; ++x) d[3 * x] = bg.Blue, d[3 * x + 1] = bg.Green, d[3 * x + 2] = bg.Red;
    }
  }
  // One row of indices at a time, painted where it lands: a frame that claims
  // more rows than its data holds fails at the first missing row without its
  // whole size ever being allocated.
  // Not cleared: every row is written whole before it is read.
  const std::unique_ptr<GifPixelType[]> line(new (std::nothrow) GifPixelType[static_cast<std::size_t>(desc.Width)]);
  // With nothrow, an allocation failure becomes a reason instead of an exception.
  if (!line) return Fail(error, out, kReasonNoMemory.english);
  auto paint = [&](int fy) {
    // The frame is placed at its offset and clipped to the canvas. For example, Left 90 with Width
    // 20 on a 100-wide canvas skips fx 10 to 19.
    const int y = desc.Top + fy;
    if (y < 0 || y >= h) return;
    std::uint8_t* d = out.Row(y);
    for (int fx = 0; fx < desc.Width; ++fx) {
      const int x = desc.Left + fx;
      if (x < 0 || x >= w) continue;
      const int index = line[static_cast<std::size_t>(fx)];
      // An index past the map's count leaves the pixel as it was.
      if (index >= map->ColorCount) continue;
      const GifColorType c = map->Colors[index];
      d[3 * x] = c.Blue, d[3 * x + 1] = c.Green, d[3 * x + 2] = c.Red;
    }
  };
  // Interlaced frames arrive in four passes of rows.
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int first = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
    for (int fy = first; fy < desc.Height; fy += step) {
      if (DGifGetLine(gif, line.get(), desc.Width) != GIF_OK) return Fail(error, out, kReasonGifDamaged.english);
      paint(fy);
    }
  }
  return true;
}

}  // namespace

bool DecodePictureImage(std::span<const std::uint8_t> bytes, RasterImage& out, std::string* error) {
  // The "GIF" signature is sniffed, not the extension, so a GIF named .jpg still goes to giflib.
  if (bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF", 3) == 0) return DecodeGif(bytes, out, error);
  cv::Mat decoded;
  std::string why;
  // The size in the header is checked before the decoder runs.
  if (!DecodePictureBgr(bytes, decoded, &why)) return Fail(error, out, why.c_str());
  if (!out.Create(decoded.cols, decoded.rows, 24)) return Fail(error, out, kReasonNoMemory.english);
  // Copies cols × 3 bytes row by row, so the two row strides need not match.
  for (int y = 0; y < decoded.rows; ++y)
    std::memcpy(out.Row(y), decoded.ptr(y), static_cast<std::size_t>(decoded.cols) * 3);
  return true;
}

// kJpeg and kGif share one path; DecodePictureImage decides by content.
bool ReadImageBytes(ImageFormat format, std::span<const std::uint8_t> bytes, RasterImage& out, std::string* error) {
  switch (format) {
    case ImageFormat::kBmp:
      return ReadBmpImage(bytes, out, error);
    case ImageFormat::kJpeg:
    case ImageFormat::kGif:
      return DecodePictureImage(bytes, out, error);
    case ImageFormat::kTga:
      return ReadTgaImage(bytes, out, error);
    default:
      return Fail(error, out, kReasonNoReader.english);
  }
}

bool ReadImageFile(const std::filesystem::path& path, RasterImage& out, std::string* error) {
  const ImageFormat format = ImageFormatFromFileName(path);
  // The format is taken before reading, but an unknown format only fails after the whole file is
  // read.
  const FileReadResult file = ReadRegularFile(path, kMaxPictureFileBytes);
  if (!file.Ok()) {
    const std::string why = DescribeFileReadError(file, kMaxPictureFileBytes);
    return Fail(error, out, why.c_str());
  }
  // An empty file is refused before any reader sees it.
  if (file.bytes.empty()) return Fail(error, out, kReasonEmptyFile.english);
  if (!ReadImageBytes(format, file.Bytes(), out, error)) return false;
  out.ConvertTo24();
  // ConvertTo24 is not checked directly; a depth other than 24 after it is reported as a memory
  // shortage.
  if (out.BitsPerPixel() != 24) return Fail(error, out, kReasonNoMemory.english);
  return true;
}
