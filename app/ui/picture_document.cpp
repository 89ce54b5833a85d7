#include "app/ui/picture_document.h"

#include "app/ui/picture_image.h"

bool PictureDocument::ReadPicture(const std::string& path) {
  image_ = ReadPictureImage(path);
  if (image_.isNull()) {
    ReportCannotOpen(path);
    return false;
  }
  emit Changed();
  return true;
}
