#include "platform/picture_file.h"

#include <jpeglib.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstring>
#include <new>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/byte_order.h"
#include "platform/reasons.h"
#include "platform/regular_file.h"

namespace {

std::uint32_t GetBE32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// libjpeg reports errors by a call that must not return: jump back out.
struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf back;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1); }
void JpegQuiet(j_common_ptr, int) {}
void JpegNoOutput(j_common_ptr) {}

std::optional<PictureHeader> ProbeJpeg(std::span<const std::uint8_t> bytes) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = JpegErrorExit;
  errors.mgr.emit_message = JpegQuiet;
  errors.mgr.output_message = JpegNoOutput;
  if (setjmp(errors.back) != 0) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);  // stops at the first scan: markers only
  PictureHeader h{PictureFormat::kJpeg, info.image_width, info.image_height};
  jpeg_destroy_decompress(&info);
  return h;
}

// libtiff over bytes in memory, without a file: a source to read (a picture
// being probed) or a sink to write (a TIFF being made, then written
// atomically). Both streams have `bytes` and a position.
struct TiffSource {
  std::span<const std::uint8_t> bytes;
  std::uint64_t pos = 0;
};
struct TiffSink {
  std::string bytes;
  std::uint64_t pos = 0;
};
template <class Stream>
tmsize_t MemoryRead(thandle_t h, void* to, tmsize_t n) {
  auto* s = static_cast<Stream*>(h);
  if (n < 0 || s->pos >= s->bytes.size()) return 0;
  const std::uint64_t k = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), s->bytes.size() - s->pos);
  std::memcpy(to, s->bytes.data() + s->pos, k);
  s->pos += k;
  return static_cast<tmsize_t>(k);
}
template <class Stream>
toff_t MemorySeek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<Stream*>(h);
  const std::uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->bytes.size() : 0;
  s->pos = base + off;
  return s->pos;
}
template <class Stream>
toff_t MemorySize(thandle_t h) {
  return static_cast<Stream*>(h)->bytes.size();
}
tmsize_t NoWrite(thandle_t, void*, tmsize_t) { return -1; }
tmsize_t SinkWrite(thandle_t h, void* from, tmsize_t n) {
  auto* s = static_cast<TiffSink*>(h);
  if (n < 0) return -1;
  const std::uint64_t end = s->pos + static_cast<std::uint64_t>(n);
  if (end > s->bytes.size()) s->bytes.resize(end);
  std::memcpy(s->bytes.data() + s->pos, from, static_cast<std::size_t>(n));
  s->pos = end;
  return n;
}
int TiffClose(thandle_t) { return 0; }
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

int TiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }  // handled: no global handler

std::optional<PictureHeader> ProbeTiff(std::span<const std::uint8_t> bytes) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return std::nullopt;
  TIFFOpenOptionsSetErrorHandlerExtR(options, TiffQuiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuiet, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t{16} << 20);  // a directory, not pixels, is read
  TiffSource source{bytes};
  std::optional<PictureHeader> result;
  // Opening reads the header and the first directory, never pixel data.
  if (TIFF* tif = TIFFClientOpenExt("picture", "rm", &source, MemoryRead<TiffSource>, NoWrite, MemorySeek<TiffSource>,
                                    TiffClose, MemorySize<TiffSource>, TiffMap, TiffUnmap, options)) {
    std::uint32_t w = 0, h = 0;
    if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) == 1 && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) == 1)
      result = PictureHeader{PictureFormat::kTiff, w, h};
    TIFFClose(tif);
  }
  TIFFOpenOptionsFree(options);
  return result;
}

// "P1" … "P6": blanks and comments, then width and height in ASCII.
std::optional<PictureHeader> ProbePnm(std::span<const std::uint8_t> bytes) {
  std::size_t i = 2;
  std::uint64_t v[2] = {0, 0};
  for (std::uint64_t& n : v) {
    for (;;) {
      while (i < bytes.size() && std::strchr(" \t\r\n\v\f", bytes[i]) && bytes[i] != 0) ++i;
      if (i < bytes.size() && bytes[i] == '#') {
        while (i < bytes.size() && bytes[i] != '\n') ++i;
        continue;
      }
      break;
    }
    if (i >= bytes.size() || bytes[i] < '0' || bytes[i] > '9') return std::nullopt;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
      n = n * 10 + (bytes[i] - '0');
      if (n > 0xFFFFFFFFull) return std::nullopt;
    }
    // A number ends with a blank. Decoders differ on anything else ("7#5"
    // reads as 7 here and 5 there), so such a header is not trusted at all.
    if (i >= bytes.size() || !std::strchr(" \t\r\n\v\f", bytes[i]) || bytes[i] == 0) return std::nullopt;
  }
  return PictureHeader{PictureFormat::kPnm, v[0], v[1]};
}

}  // namespace

bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
  const std::uint64_t stride = (width * 3 + 3) & ~std::uint64_t{3};
  return stride * height <= kMaxPictureBytes24;
}

std::optional<PictureHeader> ProbePictureHeader(std::span<const std::uint8_t> b) {
  const std::size_t n = b.size();
  if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
    const std::uint32_t infoSize = GetLE32(b.data() + 14);
    if (infoSize == 12)  // the old core header: 16-bit sizes
      return PictureHeader{PictureFormat::kBmp, GetLE16(b.data() + 18), GetLE16(b.data() + 20)};
    const auto w = static_cast<std::int32_t>(GetLE32(b.data() + 18));
    const auto h = static_cast<std::int32_t>(GetLE32(b.data() + 22));
    if (w <= 0 || h == 0 || h == INT32_MIN) return std::nullopt;
    return PictureHeader{PictureFormat::kBmp, static_cast<std::uint64_t>(w),
                         static_cast<std::uint64_t>(h < 0 ? -static_cast<std::int64_t>(h) : h)};
  }
  if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ProbeJpeg(b);
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n >= 24 && std::memcmp(b.data(), kPng, 8) == 0 && std::memcmp(b.data() + 12, "IHDR", 4) == 0)
    return PictureHeader{PictureFormat::kPng, GetBE32(b.data() + 16), GetBE32(b.data() + 20)};
  if (n >= 8 && (std::memcmp(b.data(), "II*\0", 4) == 0 || std::memcmp(b.data(), "MM\0*", 4) == 0)) return ProbeTiff(b);
  if (n >= 10 && std::memcmp(b.data(), "GIF", 3) == 0)
    return PictureHeader{PictureFormat::kGif, GetLE16(b.data() + 6), GetLE16(b.data() + 8)};
  if (n >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6') return ProbePnm(b);
  if (n >= 12 && GetBE32(b.data()) == 0x59A66A95u)
    return PictureHeader{PictureFormat::kSunRaster, GetBE32(b.data() + 4), GetBE32(b.data() + 8)};
  return std::nullopt;
}

bool DecodePictureBgr(std::span<const std::uint8_t> bytes, cv::Mat& out, std::string* error) {
  out.release();
  const auto header = ProbePictureHeader(bytes);
  if (!header || header->format == PictureFormat::kGif) return Fail(error, kReasonNotAPicture.english);
  if (!PictureSizeAllowed(header->width, header->height))
    return Fail(error, "picture too large or empty (" + std::to_string(header->width) + " × " +
                           std::to_string(header->height) + " pixels)");
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return Fail(error, kReasonPictureFileTooLarge.english);
  try {
    const cv::Mat raw(1, static_cast<int>(bytes.size()), CV_8UC1, const_cast<std::uint8_t*>(bytes.data()));
    out = cv::imdecode(raw, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
  } catch (const cv::Exception&) {
    out.release();
  } catch (const std::bad_alloc&) {
    out.release();
    return Fail(error, kReasonNoMemory.english);
  }
  if (out.empty() || out.type() != CV_8UC3) {
    out.release();
    return Fail(error, kReasonPictureDamaged.english);
  }
  // The decoder must not have produced more than the header promised.
  if (!PictureSizeAllowed(static_cast<std::uint64_t>(out.cols), static_cast<std::uint64_t>(out.rows))) {
    out.release();
    return Fail(error, kReasonPictureTooLarge.english);
  }
  return true;
}

bool ReadPictureFileBgr(const std::filesystem::path& path, cv::Mat& out, std::string* error) {
  out.release();
  const FileReadResult file = ReadRegularFile(path, kMaxPictureFileBytes);
  if (!file.Ok()) return Fail(error, DescribeFileReadError(file, kMaxPictureFileBytes));
  if (file.bytes.empty()) return Fail(error, kReasonEmptyFile.english);
  return DecodePictureBgr(file.Bytes(), out, error);
}

bool CalibrationUsable(const PictureCalibration& c) {
  // Written this way round, NaN fails every comparison and is refused too.
  auto inRange = [](double v) { return v >= kMinMicronsPerPixel && v <= kMaxMicronsPerPixel; };
  return inRange(c.xMicronsPerPixel) && inRange(c.yMicronsPerPixel);
}

std::string EncodeCalibratedTiff(const Picture& picture, const PictureCalibration& calibration) {
  if (picture.Empty() || !CalibrationUsable(calibration)) return {};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return {};
  TIFFOpenOptionsSetErrorHandlerExtR(options, TiffQuiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuiet, nullptr);
  TiffSink sink;
  bool ok = false;
  try {
    if (TIFF* tif = TIFFClientOpenExt("picture", "wm", &sink, MemoryRead<TiffSink>, SinkWrite, MemorySeek<TiffSink>,
                                      TiffClose, MemorySize<TiffSink>, TiffMap, TiffUnmap, options)) {
      const auto w = static_cast<std::uint32_t>(picture.Width()), h = static_cast<std::uint32_t>(picture.Height());
      static const char kDescription[] = "ImageJ=1.54f\nunit=um\n";
      ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h) &&
           TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) &&
           TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
           TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
           TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
           TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0)) &&
           TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER) &&
           TIFFSetField(tif, TIFFTAG_XRESOLUTION, 10000.0 / calibration.xMicronsPerPixel) &&
           TIFFSetField(tif, TIFFTAG_YRESOLUTION, 10000.0 / calibration.yMicronsPerPixel) &&
           TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, kDescription);
      std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * 3);
      // Scanlines go top row first; a bottom-up picture is read from its last buffer row.
      for (std::uint32_t y = 0; ok && y < h; ++y) {
        const std::uint8_t* bgr = picture.Row(static_cast<int>(picture.BottomUp() ? h - 1 - y : y));
        for (std::size_t i = 0; i < rgb.size(); i += 3)
          rgb[i] = bgr[i + 2], rgb[i + 1] = bgr[i + 1], rgb[i + 2] = bgr[i];
        ok = TIFFWriteScanline(tif, rgb.data(), y, 0) == 1;
      }
      ok = ok && TIFFWriteDirectory(tif) == 1;
      TIFFClose(tif);
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  TIFFOpenOptionsFree(options);
  return ok ? std::move(sink.bytes) : std::string();
}

namespace {

// The picture as the image library's encoder takes it: upright, grey for the
// pixmaps that hold one channel, and otherwise in rows padded as a picture's
// are. The Sun raster encoder reads each row rounded up to an even number of
// bytes: in unpadded rows of an odd count it would write the next row's first
// byte, and read past the end after the last row. `upright` holds a turned copy.
cv::Mat EncoderInput(const Picture& picture, const std::string& ext, Picture& upright) {
  if (ext == ".pgm" || ext == ".pbm") {
    cv::Mat grey;
    cv::cvtColor(picture.Mat(), grey, cv::COLOR_BGR2GRAY);
    if (picture.BottomUp()) cv::flip(grey, grey, 0);
    return grey;
  }
  if (!picture.BottomUp()) return picture.Mat();
  upright = Picture(picture.Width(), picture.Height(), false);
  cv::flip(picture.Mat(), upright.Mat(), 0);  // into the padded rows: same size, nothing reallocated
  return upright.Mat();
}

bool EncodeAndWrite(const std::filesystem::path& path, const Picture& picture, const PictureCalibration& calibration,
                    std::string* error) {
  const std::string ext = AsciiLowered(path.extension().string());
  if (ext.empty()) return Fail(error, kReasonNoWriterWithoutExtension.english);
  if (picture.Empty()) return Fail(error, kReasonEmptyPicture.english);
  // A scale that is not set (or not sane) is no reason to lose the picture.
  if (CalibrationUsable(calibration) && (ext == ".tif" || ext == ".tiff")) {
    const std::string tiff = EncodeCalibratedTiff(picture, calibration);
    if (tiff.empty()) return Fail(error, kReasonTiffWriterFailed.english);
    return WriteFileAtomically(path, tiff, error);
  }
  // ".pxm" means "pick by channels": a colour pixmap here.
  const std::string encoder = ext == ".pxm" ? ".ppm" : ext;
  if (!cv::haveImageWriter(encoder)) return Fail(error, "no picture writer for '" + ext + "'");
  Picture upright;
  const cv::Mat input = EncoderInput(picture, ext, upright);
  std::vector<std::uint8_t> encoded;
  if (!cv::imencode(encoder, input, encoded)) return Fail(error, kReasonPictureWriterFailed.english);
  return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()),
                             error);
}

}  // namespace

bool WritePictureFile(const std::filesystem::path& path, const Picture& picture, const PictureCalibration& calibration,
                      std::string* error) {
  try {
    return EncodeAndWrite(path, picture, calibration, error);
  } catch (const cv::Exception& e) {
    return Fail(error, e.code == cv::Error::StsNoMem ? kReasonNoMemory.english : kReasonPictureWriterFailed.english);
  } catch (const std::bad_alloc&) {
    return Fail(error, kReasonNoMemory.english);
  }
}
