/*
 * Loads the picture to measure on: returns false after reporting the path, otherwise emits
 * Changed.
 */
#include "app/ui/static_measure.h"

#include "app/ui/picture_image.h"

bool CStaticMeasure::AttachPictureFile(const std::string& path) {
  image_ = ReadPictureImage(path);
  if (image_.isNull()) {
    ReportCannotOpen(path);
    return false;
  }
  emit Changed();
  return true;
}
