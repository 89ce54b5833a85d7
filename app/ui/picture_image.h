#pragma once
// Reading a picture file for the windows that show one as it is: through the
// image window's readers (BMP, TGA, JPEG, GIF by extension), so that a window
// gets the same checks as every other reader of outside files (regular files
// only, the size in the header checked before decoding).

#include <QImage>
#include <cstdint>
#include <span>
#include <string>

// The picture as 32-bit RGB; a null image when the file cannot be read, with
// *error (when given) saying why.
QImage ReadPictureImage(const std::string& path, std::string* error = nullptr);
// The same from a BMP file image in memory (a picture handed over by another window).
QImage PictureImageFromBmp(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
