/*
 * Implements the still-picture commands of the measurement window's document. One command hands
 * the drawn picture to a new image window as a BMP file image; the other saves it as a picture
 * file that carries the manager's scale. The constructor binds both commands and enables them only
 * while a picture is attached. Each command draws the whole picture through the manager every
 * time, and a memory failure during that step is shown to the user instead of escaping.
 */
#include "measure/ui/static_measure.h"

#include <QWidget>
#include <exception>
#include <filesystem>
#include <opencv2/core.hpp>

#include "platform/bmp_file_image.h"
#include "platform/picture_file.h"
#include "platform/ui_services.h"

namespace {

constexpr const char* kPictureFilter =
    "TIFF 文件(带比例尺) (*.tif;*.tiff)|*.tif;*.tiff|BMP 文件 (*.bmp)|*.bmp|JPEG 文件 (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
    "PNG 文件 (*.png)|*.png||";
constexpr const char* kNoMemory = "内存不足，无法完成操作。";

std::string StemOf(const std::string& name) { return std::filesystem::path(name).stem().string(); }

}  // namespace

CStaticMeasure::CStaticMeasure(const DocumentKind& kind, UiServices& ui, MeasureWindowContext context)
    : MeasuringDocument(kind, ui, std::move(context)) {
  OnCommand(CommandId::GoToEditing, [this] { GoToEdit(); });
  OnUpdate(CommandId::GoToEditing, [this](CommandState& s) { s.Enable(HasPicture()); });
  OnCommand(CommandId::SavePicture, [this] { SavePicture(); });
  OnUpdate(CommandId::SavePicture, [this](CommandState& s) { s.Enable(HasPicture()); });
}

void CStaticMeasure::AttachPicture(Picture picture) {
  // Changed is emitted so that views redraw with the new picture.
  picture_.Attach(std::move(picture));
  emit Changed();
}

void CStaticMeasure::GoToEdit() {
  if (!HasPicture()) return;
  try {
    const std::vector<std::uint8_t> bmp = BuildBmpFileImage(picture_.DrawWhole(Manager()));
    // When the context has no openImageFromBmp, the built image is dropped without a message.
    if (Context().openImageFromBmp) Context().openImageFromBmp(bmp);
  } catch (const std::exception&) {  // the picture or its copy does not fit in memory
    Ui().Message(kNoMemory, MessageButtons::Ok, MessageIcon::Warning);
  }
  // Emitted whether or not the hand-over succeeded.
  emit Changed();
}

void CStaticMeasure::SavePicture() {
  if (!HasPicture()) return;
  FileChooserRequest request;
  request.filter = kPictureFilter;
  request.defaultExtension = "tif";
  // Uses the stem of the document's path, or of its title while it has no path.
  request.initialName = StemOf(Path().empty() ? Title() : Path());
  const auto path = Ui().ChooseSaveFile(request);
  if (!path) return;
  std::string error;
  bool written = false;
  try {
    cv::Mat upright;
    // Flip code 0 mirrors the rows vertically, turning the kept bottom-up rows into top-down order
    // for the writer.
    cv::flip(picture_.DrawWhole(Manager()).Mat(), upright, 0);
    const PictureCalibration calibration{Manager().xScale, Manager().yScale};
    written = WritePictureFile(*path, upright, &error, &calibration);
  } catch (const std::exception&) {
    // A memory failure becomes the error text, so the message below covers both kinds of failure
    // together with the chosen path.
    error = "内存不足";
  }
  emit Changed();
  if (!written) Ui().Message("无法保存图片“" + *path + "”：" + error, MessageButtons::Ok, MessageIcon::Warning);
}
