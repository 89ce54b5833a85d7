#include "measure/ui/static_measure.h"

#include <unistd.h>

#include <QWidget>
#include <exception>
#include <filesystem>
#include <opencv2/core.hpp>

#include "app/ui/document_kind.h"
#include "measure/drawing_defaults.h"
#include "measure/measurement_file.h"
#include "platform/bmp_file_image.h"
#include "platform/picture_file.h"
#include "platform/ui_services.h"

namespace {

constexpr const char* kDataFilter = "测量图形文件(*.QMF)|*.QMF||";
constexpr const char* kPictureFilter =
    "TIFF 文件(带比例尺) (*.tif;*.tiff)|*.tif;*.tiff|BMP 文件 (*.bmp)|*.bmp|JPEG 文件 (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
    "PNG 文件 (*.png)|*.png||";
constexpr const char* kNoMemory = "内存不足，无法完成操作。";

// The commands the manager runs, with the number it knows them by.
constexpr CommandId kManagerCommands[] = {
    CommandId::MeasureHorizontalLine,
    CommandId::MeasureVerticalLine,
    CommandId::MeasureLine,
    CommandId::MeasurePolyline,
    CommandId::MeasureCircleCentreRadius,
    CommandId::MeasureCircleTwoPoints,
    CommandId::MeasureCircleThreePoints,
    CommandId::MeasureCircleManyPoints,
    CommandId::MeasureVerticalSpacing,
    CommandId::MeasureHorizontalSpacing,
    CommandId::MeasureLineDistance,
    CommandId::MeasureAngle,
    CommandId::MeasureSelect,
    CommandId::EntryFinish,
    CommandId::EntryClose,
    CommandId::EntryUndoPoint,
    CommandId::EntryColour,
    CommandId::EntryWidth1,
    CommandId::EntryWidth2,
    CommandId::EntryWidth3,
    CommandId::EntryWidth4,
    CommandId::EntryCancel,
    CommandId::EntryLabel,
    CommandId::SelectedColour,
    CommandId::SelectedWidth1,
    CommandId::SelectedWidth2,
    CommandId::SelectedWidth3,
    CommandId::SelectedWidth4,
    CommandId::SelectedDeselect,
    CommandId::SelectedLabel,
    CommandId::SelectedDelete,
};

std::string StemOf(const std::string& name) { return std::filesystem::path(name).stem().string(); }

}  // namespace

CStaticMeasure::CStaticMeasure(const DocumentKind& kind, UiServices& ui, MeasureWindowContext context)
    : Document(kind, ui), context_(std::move(context)) {
  if (AppSettings* s = context_.settings) {
    context_.ini.ReadCaptureSettings(*s);
    CopyDrawingDefaults(s->drawing, manager_);
    manager_.xScale = s->scale.currentX;
    manager_.yScale = s->scale.currentY;
  }
  MarkClean();

  for (CommandId id : kManagerCommands) {
    OnCommand(id, [this, id] { RouteManagerCommand(id); });
    OnUpdate(id, [this, id](CommandState& state) {
      const ManagerCommandState s = manager_.QueryCommand(static_cast<int>(id));
      state.Enable(s.enabled);
      state.Check(s.checked);
    });
  }
  OnCommand(CommandId::GoToEditing, [this] { GoToEdit(); });
  OnUpdate(CommandId::GoToEditing, [this](CommandState& s) { s.Enable(HasPicture()); });
  OnCommand(CommandId::SavePicture, [this] { SavePicture(); });
  OnUpdate(CommandId::SavePicture, [this](CommandState& s) { s.Enable(HasPicture()); });
  OnCommand(CommandId::OpenMeasurementData, [this] { OpenMeasurementData(); });
  OnCommand(CommandId::SaveMeasurementData, [this] { SaveMeasurementData(); });
  OnCommand(CommandId::FileSave, [this] { Save(); });
  OnCommand(CommandId::Scale, [this] {
    if (!context_.runScaleDialog) return;
    context_.runScaleDialog(manager_);
    MeasurementsMayHaveChanged();
  });
  OnCommand(CommandId::MeasureOptions, [this] {
    if (!context_.runOptionSheet) return;
    context_.runOptionSheet(manager_);
    emit Changed();
  });
}

QWidget* CStaticMeasure::DialogParent() const { return qobject_cast<QWidget*>(parent()); }

void CStaticMeasure::AttachPicture(Picture picture) {
  picture_.Attach(std::move(picture));
  emit Changed();
}

void CStaticMeasure::MouseMoved(cv::Point p) {
  manager_.OnMouse(kMouseMove, p.x, p.y);
  manager_.mousePos = p;
  emit Changed();
}

void CStaticMeasure::MouseClicked(cv::Point p) {
  manager_.OnMouse(kMouseClick, p.x, p.y);
  MeasurementsMayHaveChanged();
}

void CStaticMeasure::RouteManagerCommand(CommandId id) {
  manager_.OnCommand(static_cast<int>(id), [this](ColourRef initial) { return Ui().ChooseColour(initial); });
  MeasurementsMayHaveChanged();
}

void CStaticMeasure::MeasurementsMayHaveChanged() {
  SetModified(StoreMeasurements(manager_) != cleanBytes_);
  emit MeasurementsChanged();
  emit CommandStateChanged();
  emit Changed();
}

void CStaticMeasure::MarkClean() {
  cleanBytes_ = StoreMeasurements(manager_);
  SetModified(false);
}

void CStaticMeasure::GoToEdit() {
  if (!HasPicture()) return;
  try {
    const std::vector<std::uint8_t> bmp = BuildBmpFileImage(picture_.DrawWhole(manager_));
    if (context_.openImageFromBmp) context_.openImageFromBmp(bmp);
  } catch (const std::exception&) {  // the picture or its copy does not fit in memory
    Ui().Message(kNoMemory, MessageButtons::Ok, MessageIcon::Warning);
  }
  emit Changed();
}

void CStaticMeasure::OpenMeasurementData() {
  // Loading replaces the window's measurements: unsaved ones are asked for first.
  if (!SaveModified()) return;
  FileChooserRequest request;
  request.filter = kDataFilter;
  request.initialName = "QMF";
  request.overwritePrompt = false;
  const auto path = Ui().ChooseOpenFile(request);
  if (!path) return;
  // A damaged file leaves the window's measurements as they were.
  CMainManager loaded;
  const MeasurementLoadResult result = LoadMeasurementFile(*path, loaded);
  if (!result.ok) {
    Ui().Message("无法读取测量数据文件“" + *path + "”：" + result.error, MessageButtons::Ok, MessageIcon::Warning);
    return;
  }
  manager_.xScale = loaded.xScale;
  manager_.yScale = loaded.yScale;
  manager_.ReplaceEntities(loaded.TakeEntities());
  manager_.clickCount = 0;
  MarkClean();
  MeasurementsMayHaveChanged();
}

bool CStaticMeasure::SaveMeasurementData() {
  FileChooserRequest request;
  request.filter = kDataFilter;
  request.defaultExtension = "QMF";
  request.initialName = "测量图形文件";
  const auto path = Ui().ChooseSaveFile(request);
  if (!path) return false;
  std::string error;
  if (!SaveMeasurementFile(*path, manager_, &error)) {
    Ui().Message("无法保存测量数据文件“" + *path + "”：" + error, MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  MarkClean();
  return true;
}

void CStaticMeasure::SavePicture() {
  if (!HasPicture()) return;
  FileChooserRequest request;
  request.filter = kPictureFilter;
  request.defaultExtension = "tif";
  request.initialName = StemOf(Path().empty() ? Title() : Path());
  const auto path = Ui().ChooseSaveFile(request);
  if (!path) return;
  std::string error;
  bool written = false;
  try {
    cv::Mat upright;
    cv::flip(picture_.DrawWhole(manager_).Mat(), upright, 0);
    const PictureCalibration calibration{manager_.xScale, manager_.yScale};
    written = WritePictureFile(*path, upright, &error, &calibration);
  } catch (const std::exception&) {
    error = "内存不足";
  }
  emit Changed();
  if (!written) Ui().Message("无法保存图片“" + *path + "”：" + error, MessageButtons::Ok, MessageIcon::Warning);
}

bool CStaticMeasure::Save() {
  if (Path().empty() || !std::filesystem::is_regular_file(Path()) || access(Path().c_str(), W_OK) != 0) return SaveAs();
  if (!OnSaveDocument(Path())) return false;
  SetModified(false);
  return true;
}

bool CStaticMeasure::OnOpenDocument(const std::string& path) {
  const MeasurementLoadResult result = LoadMeasurementFile(path, manager_);
  if (!result.ok) {
    Ui().Message("无法读取测量数据文件“" + path + "”：" + result.error, MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  MarkClean();
  emit MeasurementsChanged();
  return true;
}

bool CStaticMeasure::OnSaveDocument(const std::string& path) {
  std::string error;
  if (!SaveMeasurementFile(path, manager_, &error)) {
    Ui().Message("无法保存测量数据文件“" + path + "”：" + error, MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  MarkClean();
  return true;
}
