#pragma once
// Picture file readers of the image window. Each reader takes the whole file
// in memory and never reads past it; on failure it returns false, leaves the
// output empty and, when asked, says why.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "imaging/raster_image.h"

enum class ImageFormat : int {
  kUnknown = 0,
  kBmp = 1,
  kPcx = 2,
  kJpeg = 3,
  kGif = 4,
  kTga = 5,
  kTiff = 6,
  kPng = 7,
  kPsd = 8,
  kIco = 9,
  kXpm = 10,
  kOxo = 11,
};

// From the text after the last "." of the file name, in lower case.
ImageFormat ImageFormatFromFileName(const std::filesystem::path& path);

bool ReadBmpImage(std::span<const std::uint8_t> bytes, RasterImage& out, std::string* error = nullptr);
bool ReadTgaImage(std::span<const std::uint8_t> bytes, RasterImage& out, std::string* error = nullptr);
// JPEG or GIF through a library decoder: a 24-bit image.
bool DecodePictureImage(std::span<const std::uint8_t> bytes, RasterImage& out, std::string* error = nullptr);

// The reader for the format (BMP, JPEG, GIF, TGA); every other format fails.
bool ReadImageBytes(ImageFormat format, std::span<const std::uint8_t> bytes, RasterImage& out,
                    std::string* error = nullptr);

// Opening a picture file: format by extension, whole file read, the reader
// run, the result converted to 24 bits per pixel.
bool ReadImageFile(const std::filesystem::path& path, RasterImage& out, std::string* error = nullptr);
