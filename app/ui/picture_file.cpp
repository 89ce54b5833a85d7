/*
 * Reads a picture through QImageReader without applying its orientation tag, then converts it to
 * 32-bit RGB.
 */
#include "app/ui/picture_file.h"

#include <QImageReader>

#include "platform/ui/qt_string.h"

QImage ReadPictureFile(const std::string& path) {
  QImageReader reader(ToQString(path));
  reader.setAutoTransform(false);
  QImage image = reader.read();
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}
