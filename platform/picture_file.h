#pragma once
// Picture files through the image library, made safe for files from outside:
// the size a file's header claims is read first (a few hundred bytes parsed,
// nothing decoded) and checked against the largest picture the program
// handles, so a small file cannot make it decode for seconds into gigabytes.
// Writing goes through an encoder chosen by extension and the atomic writer.
// Qt-free. Thread-safe.

#include <cstdint>
#include <filesystem>
#include <opencv2/core/mat.hpp>
#include <optional>
#include <span>
#include <string>

#include "platform/picture.h"

// Largest picture any reader or operation creates, measured as its 24-bit form
// (row stride × height). A header claiming more is refused before decoding.
constexpr std::uint64_t kMaxPictureBytes24 = 256ull << 20;

// Whether a picture of this size fits the limit (both sides at least 1).
bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height);

enum class PictureFormat : int { kUnknown = 0, kBmp, kJpeg, kPng, kTiff, kGif, kPnm, kSunRaster };

struct PictureHeader {
  PictureFormat format = PictureFormat::kUnknown;
  std::uint64_t width = 0, height = 0;
};

// The format by signature and the size the header claims; nothing when the
// signature is unknown or the header is cut short or damaged.
std::optional<PictureHeader> ProbePictureHeader(std::span<const std::uint8_t> bytes);

// Decodes to 8-bit blue-green-red, upright, orientation tags ignored. Refuses
// unknown formats and sizes over the limit before decoding; false with
// *error set on any failure, never throws.
bool DecodePictureBgr(std::span<const std::uint8_t> bytes, cv::Mat& out, std::string* error = nullptr);

// A picture file (regular files only, at most kMaxPictureFileBytes) decoded as above.
bool ReadPictureFileBgr(const std::filesystem::path& path, cv::Mat& out, std::string* error = nullptr);

// The size of a pixel in micrometres, for files that can carry it.
struct PictureCalibration {
  double xMicronsPerPixel = 0, yMicronsPerPixel = 0;
};

// The pixel sizes a TIFF can carry: both finite and within these bounds, so
// that the resolution (10 000 / size pixels per centimetre) is a rational
// with a non-zero numerator and denominator that fit 32 bits. 0 (no scale
// set yet), negative, non-finite and absurd sizes are no calibration.
inline constexpr double kMinMicronsPerPixel = 1e-5;  // 10^9 pixels per cm
inline constexpr double kMaxMicronsPerPixel = 1e7;   // 10 m per pixel
bool CalibrationUsable(const PictureCalibration& calibration);

// Encodes a picture by the file name's extension and replaces the file
// atomically; nothing is written on failure. The file shows the picture
// upright whichever way its rows lie in memory (the writer is the one place
// that turns a bottom-up picture over). The grey and bilevel pixmaps (".pgm",
// ".pbm") take the picture's grey levels; ".pxm" writes a colour pixmap.
// A TIFF given a usable calibration carries it the way ImageJ and Fiji read
// it: X and Y resolution in pixels per centimetre, resolution unit 3 and the
// description "ImageJ=1.54f\nunit=um\n". Without one (the default), or with
// one that is not usable (a scale not set yet), the picture is written
// without resolution (never a 72 dpi default that would read as a
// calibration) — it opens in pixels. Never throws; false with *error set on
// any failure.
bool WritePictureFile(const std::filesystem::path& path, const Picture& picture,
                      const PictureCalibration& calibration = {}, std::string* error = nullptr);

// The TIFF bytes of a picture with a usable calibration (LZW-compressed RGB,
// rows upright); empty on failure or an unusable one.
std::string EncodeCalibratedTiff(const Picture& picture, const PictureCalibration& calibration);
