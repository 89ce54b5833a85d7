#include "measure/ui/measuring_document.h"

#include <unistd.h>

#include <QWidget>
#include <filesystem>

#include "app/ui/document_kind.h"
#include "measure/drawing_defaults.h"
#include "measure/measurement_file.h"
#include "measure/ui/option_sheet.h"
#include "measure/ui/scale_dialogs.h"
#include "platform/ui_services.h"

namespace {

constexpr const char* kDataFilter = "测量图形文件(*.QMF)|*.QMF||";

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

}  // namespace

MeasuringDocument::MeasuringDocument(const DocumentKind& kind, UiServices& ui, MeasureWindowContext context)
    : Document(kind, ui), context_(std::move(context)) {
  if (const MeasureSettings* s = context_.settings) {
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
  OnCommand(CommandId::OpenMeasurementData, [this] { OpenMeasurementData(); });
  OnCommand(CommandId::SaveMeasurementData, [this] { SaveMeasurementData(); });
  OnCommand(CommandId::FileSave, [this] { Save(); });
  OnCommand(CommandId::Scale, [this] {
    if (!context_.settings) return;
    RunScaleDialog(Ui(), SettingsDialogParent(), *context_.settings, context_.settingsFile, manager_);
    MeasurementsMayHaveChanged();
  });
  OnCommand(CommandId::MeasureOptions, [this] {
    if (!context_.settings) return;
    RunOptionSheet(Ui(), SettingsDialogParent(), *context_.settings, context_.settingsFile, manager_);
    emit Changed();
  });
}

QWidget* MeasuringDocument::DialogParent() const { return qobject_cast<QWidget*>(parent()); }

QWidget* MeasuringDocument::SettingsDialogParent() const {
  QWidget* window = DialogParent();
  return window ? window->window() : nullptr;
}

void MeasuringDocument::MouseMoved(cv::Point p) {
  manager_.OnMouse(kMouseMove, p.x, p.y);
  manager_.mousePos = p;
  emit Changed();
}

void MeasuringDocument::MouseClicked(cv::Point p) {
  manager_.OnMouse(kMouseClick, p.x, p.y);
  MeasurementsMayHaveChanged();
}

FileChooserRequest MeasuringDocument::SaveAsRequest() const {
  FileChooserRequest request = Document::SaveAsRequest();
  request.filter = kDataFilter;
  request.defaultExtension = "QMF";
  return request;
}

void MeasuringDocument::MouseButtonDown(cv::Point p, int flags) {
  manager_.OnMouse(flags, p.x, p.y);
  MeasurementsMayHaveChanged();
}

void MeasuringDocument::RouteManagerCommand(CommandId id) {
  manager_.OnCommand(static_cast<int>(id), [this](ColourRef initial) { return Ui().ChooseColour(initial); });
  MeasurementsMayHaveChanged();
}

void MeasuringDocument::MeasurementsMayHaveChanged() {
  SetModified(StoreMeasurements(manager_) != cleanBytes_);
  emit MeasurementsChanged();
  emit CommandStateChanged();
  emit Changed();
}

void MeasuringDocument::MarkClean() {
  cleanBytes_ = StoreMeasurements(manager_);
  SetModified(false);
}

void MeasuringDocument::OpenMeasurementData() {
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

bool MeasuringDocument::SaveMeasurementData() {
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

bool MeasuringDocument::Save() {
  if (Path().empty() || !std::filesystem::is_regular_file(Path()) || access(Path().c_str(), W_OK) != 0) return SaveAs();
  if (!OnSaveDocument(Path())) return false;
  SetModified(false);
  return true;
}

bool MeasuringDocument::OnOpenDocument(const std::string& path) {
  const MeasurementLoadResult result = LoadMeasurementFile(path, manager_);
  if (!result.ok) {
    Ui().Message("无法读取测量数据文件“" + path + "”：" + result.error, MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  MarkClean();
  emit MeasurementsChanged();
  return true;
}

bool MeasuringDocument::OnSaveDocument(const std::string& path) {
  std::string error;
  if (!SaveMeasurementFile(path, manager_, &error)) {
    Ui().Message("无法保存测量数据文件“" + path + "”：" + error, MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  MarkClean();
  return true;
}
