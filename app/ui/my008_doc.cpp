/*
 * Reads a picture file; on failure it reports and returns false without emitting Changed, and on
 * success views learn of it through Changed.
 */
#include "app/ui/my008_doc.h"

#include "app/ui/picture_file.h"

bool CMy008Doc::OnOpenDocument(const std::string& path) {
  image_ = ReadPictureFile(path);
  if (image_.isNull()) {
    ReportCannotOpen(path);
    return false;
  }
  emit Changed();
  return true;
}
