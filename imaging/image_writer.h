#pragma once
// Save As: the picture converted to 24 bits per pixel and written upright by
// the picture file writer (platform/picture_file.h), refused for an extension
// outside the image window's list (BMP, JPEG, TIFF, Sun raster, portable
// pixmap family). The file is replaced atomically; nothing is written on
// failure.

#include <filesystem>
#include <string>

#include "imaging/raster_image.h"

// Whether an encoder exists for the file name's extension.
bool HasImageWriterFor(const std::filesystem::path& path);

bool SaveImageAs(RasterImage& image, const std::filesystem::path& path, std::string* error = nullptr);
