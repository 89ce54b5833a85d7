/*
 * Registers the window's go-to-edit and save-picture commands, each enabled only while a picture
 * is attached. Both commands first redraw the whole working picture with the session's
 * measurements. GoToEdit hands the drawn picture to the context's openImage callback when one is
 * set. SavePicture asks for a path, writes the drawn picture with the session's
 * micrometre-per-pixel scale as its calibration, and reports any failure in a message. Both emit
 * Changed once drawing has been tried, whether it succeeded or not.
 */
#include "measure/ui/measurement_document.h"

#include <QWidget>
#include <exception>
#include <filesystem>

#include "platform/picture_file.h"
#include "platform/reasons.h"
#include "platform/ui_services.h"
#include "platform/ui_text.h"

namespace {

constexpr const char* kPictureFilter = UI_TEXT(
    "MeasurementDocument",
    "TIFF 文件(带比例尺) (*.tif;*.tiff)|*.tif;*.tiff|BMP 文件 (*.bmp)|*.bmp|JPEG 文件 (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
    "PNG 文件 (*.png)|*.png||");
constexpr const char* kNoMemory = UI_TEXT("MeasurementDocument", "内存不足，无法完成操作。");

// Base name without folder or extension, e.g. dir/sample.qmf gives sample, offered as the
// suggested picture name.
std::string StemOf(const std::string& name) { return std::filesystem::path(name).stem().string(); }

}  // namespace

MeasurementDocument::MeasurementDocument(const DocumentKind& kind, UiServices& ui, MeasureWindowContext context)
    : MeasuringDocument(kind, ui, std::move(context)) {
  OnCommand(CommandId::GoToEditing, [this] { GoToEdit(); });
  OnUpdate(CommandId::GoToEditing, [this](CommandState& s) { s.Enable(HasPicture()); });
  OnCommand(CommandId::SavePicture, [this] { SavePicture(); });
  OnUpdate(CommandId::SavePicture, [this](CommandState& s) { s.Enable(HasPicture()); });
}

void MeasurementDocument::AttachPicture(Picture picture) {
  picture_.Attach(std::move(picture));
  emit Changed();
}

void MeasurementDocument::GoToEdit() {
  if (!HasPicture()) return;
  try {
    const Picture& drawn = picture_.DrawWhole(Session());
    if (Context().openImage) Context().openImage(drawn);
  } catch (const std::exception&) {  // the working picture or the window's copy does not fit in memory
    Ui().Message(Translated("MeasurementDocument", kNoMemory), MessageButtons::Ok, MessageIcon::Warning);
  }
  emit Changed();
}

void MeasurementDocument::SavePicture() {
  if (!HasPicture()) return;
  FileChooserRequest request;
  request.filter = Translated("MeasurementDocument", kPictureFilter);
  request.defaultExtension = "tif";
  // A document that has never been saved has no path, so its title supplies the name.
  request.initialName = StemOf(Path().empty() ? Title() : Path());
  const auto path = Ui().ChooseSaveFile(request);
  if (!path) return;
  std::string error;
  bool written = false;
  try {
    const PictureCalibration calibration{Session().xScale, Session().yScale};
    written = WritePictureFile(*path, picture_.DrawWhole(Session()), calibration, &error);
  } catch (const std::exception&) {  // no memory for the working picture
    // The reason's English text goes into error, so the message below reports it in the same form
    // as a write error.
    error = kReasonNoMemory.english;
  }
  // Sent before the message and even when nothing was written, because DrawWhole may already have
  // refilled the working picture.
  emit Changed();
  if (!written)
    Ui().Message(FormatText(UiTr("MeasurementDocument", "无法保存图片“%1”：%2"), {*path, ReasonForUser(error)}),
                 MessageButtons::Ok, MessageIcon::Warning);
}
