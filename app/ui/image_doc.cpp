/*
 * Reads a picture file; a failure is reported, while success emits Changed so connected views
 * redraw.
 */
#include "app/ui/image_doc.h"

#include "app/ui/picture_image.h"

bool CImageDoc::OnOpenDocument(const std::string& path) {
  image_ = ReadPictureImage(path);
  if (image_.isNull()) {
    ReportCannotOpen(path);
    return false;
  }
  emit Changed();
  return true;
}
