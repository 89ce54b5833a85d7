/*
 * Loads the document's one picture from a file path or from BMP bytes. On success it emits Changed
 * so views redraw; on failure image_ is left null and the user is told.
 */
#include "app/ui/picture_document.h"

#include "app/ui/picture_image.h"
#include "platform/ui_services.h"

bool PictureDocument::ReadPicture(const std::string& path) {
  image_ = ReadPictureImage(path);
  if (image_.isNull()) {
    ReportCannotOpen(path);
    return false;
  }
  emit Changed();
  return true;
}

bool PictureDocument::TakePicture(std::span<const std::uint8_t> bmp) {
  std::string error;
  image_ = PictureImageFromBmp(bmp, &error);
  if (image_.isNull()) {
    Ui().Message("无法读取传入的图片：" + error, MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  emit Changed();
  return true;
}
