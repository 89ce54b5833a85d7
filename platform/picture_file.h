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

// Encodes an upright 8-bit picture by the file name's extension and replaces
// the file atomically; nothing is written on failure.
bool WritePictureFile(const std::filesystem::path& path, const cv::Mat& upright, std::string* error = nullptr);
