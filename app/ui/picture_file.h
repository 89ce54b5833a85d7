#pragma once
// Reading a picture file for the windows that show one as it is.

#include <QImage>
#include <string>

// The picture as 32-bit RGB, without the file's orientation tag applied;
// a null image when the file cannot be read.
QImage ReadPictureFile(const std::string& path);
