/*
 * Implements what all measuring windows share: a table of commands each bound to a
 * MeasurementSession verb, pointer forwarding, and ".QMF" loading and saving. Every command or
 * click that can change measurements ends in MeasurementsMayHaveChanged. That function serialises
 * the session with StoreMeasurements and compares the bytes with cleanBytes_, the snapshot
 * MarkClean takes at construction, load and save, to set the modified flag. It then emits the
 * signals that refresh result lists, command ticks and the view. The scale and options commands
 * work on the shared MeasureSettings and do nothing when the context has none.
 */
#include "measure/ui/measuring_document.h"

#include <unistd.h>

#include <QWidget>
#include <filesystem>

#include "measure/measurement_file.h"
#include "measure/ui/options_dialog.h"
#include "measure/ui/scale_dialogs.h"
#include "platform/reasons.h"
#include "platform/ui_services.h"
#include "platform/ui_text.h"
#include "shell/ui/document_kind.h"

namespace {

// Marked with UI_TEXT and translated only where it is used, through Translated, so the filter
// follows the current language.
constexpr const char* kDataFilter = UI_TEXT("MeasuringDocument", "测量图形文件(*.QMF)|*.QMF||");
// The file's own name stays as given: it names files on disk, in every language.
constexpr const char* kDataInitialName = "测量图形文件";

// The measuring commands: each calls one verb of the session; tool commands
// and the label commands are ticked while their tool is on or the label shows.
using Chooser = MeasurementSession::ColourChooser;
// A null checked means the command is never ticked: the update handler checks it before calling.
struct ManagerCommand {
  CommandId id;
  void (*run)(MeasurementSession& m, const Chooser& chooser);
  bool (*checked)(const MeasurementSession& m) = nullptr;
};

// The tool is a template parameter so that both lambdas stay capture-free and convert to plain
// function pointers.
template <MeasureTool tool>
constexpr ManagerCommand Tool(CommandId id) {
  return {id, [](MeasurementSession& m, const Chooser&) { m.SelectTool(tool); },
          [](const MeasurementSession& m) { return m.ActiveTool() == tool; }};
}

// The verbs on the entity being entered or on the selected one.
template <Entity* (MeasurementSession::*entity)() const>
struct On {
  // The width is a template parameter for the same reason: each width becomes its own capture-free
  // function.
  template <int width>
  static void Width(MeasurementSession& m, const Chooser&) {
    m.SetWidth((m.*entity)(), width);
  }
  static void Colour(MeasurementSession& m, const Chooser& chooser) { m.ChangeColour((m.*entity)(), chooser); }
  static void Label(MeasurementSession& m, const Chooser&) { m.ToggleLabel((m.*entity)()); }
  static bool LabelShown(const MeasurementSession& m) { return MeasurementSession::LabelShown((m.*entity)()); }
};
using Entry = On<&MeasurementSession::Current>;
using Selection = On<&MeasurementSession::Selected>;

// Each entry becomes one command handler and one update handler in the constructor; entries with
// no third member show unticked.
constexpr ManagerCommand kManagerCommands[] = {
    Tool<MeasureTool::HorizontalLine>(CommandId::MeasureHorizontalLine),
    Tool<MeasureTool::VerticalLine>(CommandId::MeasureVerticalLine),
    Tool<MeasureTool::Line>(CommandId::MeasureLine),
    Tool<MeasureTool::Polyline>(CommandId::MeasurePolyline),
    Tool<MeasureTool::CircleCentreRadius>(CommandId::MeasureCircleCentreRadius),
    Tool<MeasureTool::CircleTwoPoints>(CommandId::MeasureCircleTwoPoints),
    Tool<MeasureTool::CircleThreePoints>(CommandId::MeasureCircleThreePoints),
    Tool<MeasureTool::CircleManyPoints>(CommandId::MeasureCircleManyPoints),
    Tool<MeasureTool::VerticalSpacing>(CommandId::MeasureVerticalSpacing),
    Tool<MeasureTool::HorizontalSpacing>(CommandId::MeasureHorizontalSpacing),
    Tool<MeasureTool::LineDistance>(CommandId::MeasureLineDistance),
    Tool<MeasureTool::Angle>(CommandId::MeasureAngle),
    Tool<MeasureTool::Select>(CommandId::MeasureSelect),
    {CommandId::EntryFinish, [](MeasurementSession& m, const Chooser&) { m.Finish(); }},
    {CommandId::EntryClose, [](MeasurementSession& m, const Chooser&) { m.Close(); }},
    {CommandId::EntryUndoPoint, [](MeasurementSession& m, const Chooser&) { m.UndoPoint(); }},
    {CommandId::EntryCancel, [](MeasurementSession& m, const Chooser&) { m.Cancel(); }},
    {CommandId::EntryColour, Entry::Colour},
    {CommandId::EntryWidth1, Entry::Width<1>},
    {CommandId::EntryWidth2, Entry::Width<2>},
    {CommandId::EntryWidth3, Entry::Width<3>},
    {CommandId::EntryWidth4, Entry::Width<4>},
    {CommandId::EntryLabel, Entry::Label, Entry::LabelShown},
    {CommandId::SelectedColour, Selection::Colour},
    {CommandId::SelectedWidth1, Selection::Width<1>},
    {CommandId::SelectedWidth2, Selection::Width<2>},
    {CommandId::SelectedWidth3, Selection::Width<3>},
    {CommandId::SelectedWidth4, Selection::Width<4>},
    {CommandId::SelectedLabel, Selection::Label, Selection::LabelShown},
    {CommandId::SelectedDeselect, [](MeasurementSession& m, const Chooser&) { m.Deselect(); }},
    {CommandId::SelectedDelete, [](MeasurementSession& m, const Chooser&) { m.DeleteSelected(); }},
};

}  // namespace

MeasuringDocument::MeasuringDocument(const DocumentKind& kind, UiServices& ui, MeasureWindowContext context)
    : Document(kind, ui), context_(std::move(context)) {
  // Without shared settings, the session keeps its own defaults and scale.
  if (const MeasureSettings* s = context_.settings) {
    session_.SetDefaults(s->drawing);
    session_.xScale = s->scale.currentX;
    session_.yScale = s->scale.currentY;
  }
  // The snapshot is taken after the defaults and scale are applied, so a new window starts
  // unmodified.
  MarkClean();

  for (const ManagerCommand& c : kManagerCommands) {
    // Each run gets a chooser that asks the user for a colour starting from the given one.
    // Afterwards, every command, even a tool switch, rechecks the modified state and emits the
    // refresh signals.
    OnCommand(c.id, [this, run = c.run] {
      run(session_, [this](ColourRef initial) { return Ui().ChooseColour(initial); });
      MeasurementsMayHaveChanged();
    });
    // A command without a checker is always shown unticked.
    OnUpdate(c.id, [this, checked = c.checked](CommandState& s) { s.Check(checked && checked(session_)); });
  }
  OnCommand(CommandId::OpenMeasurementData, [this] { OpenMeasurementData(); });
  OnCommand(CommandId::SaveMeasurementData, [this] { SaveMeasurementData(); });
  OnCommand(CommandId::FileSave, [this] { Save(); });
  OnCommand(CommandId::Scale, [this] {
    if (!context_.settings) return;
    RunScaleDialog(Ui(), SettingsDialogParent(), *context_.settings, context_.settingsFile, session_);
    MeasurementsMayHaveChanged();
  });
  // Options change only the defaults for entities entered next, so only Changed is emitted; the
  // modified state and result lists are left alone.
  OnCommand(CommandId::MeasureOptions, [this] {
    if (!context_.settings) return;
    RunOptionsDialog(Ui(), SettingsDialogParent(), *context_.settings, context_.settingsFile, session_);
    emit Changed();
  });
}

// This is null when the document's parent is not a widget.
QWidget* MeasuringDocument::DialogParent() const { return qobject_cast<QWidget*>(parent()); }

QWidget* MeasuringDocument::SettingsDialogParent() const {
  QWidget* window = DialogParent();
  return window ? window->window() : nullptr;
}

// A movement emits only Changed: it neither rechecks the modified state nor refreshes result
// lists.
void MeasuringDocument::MouseMoved(cv::Point p) {
  session_.OnMouse(kMouseMove, p.x, p.y);
  session_.mousePos = p;
  emit Changed();
}

// A click can add a point or finish an entity, so it goes through the full change check.
void MeasuringDocument::MouseClicked(cv::Point p) {
  session_.OnMouse(kMouseClick, p.x, p.y);
  MeasurementsMayHaveChanged();
}

FileChooserRequest MeasuringDocument::SaveAsRequest() const {
  FileChooserRequest request = Document::SaveAsRequest();
  request.filter = Translated("MeasuringDocument", kDataFilter);
  request.defaultExtension = "QMF";
  return request;
}

void MeasuringDocument::MouseButtonDown(cv::Point p, int flags) {
  session_.OnMouse(flags, p.x, p.y);
  MeasurementsMayHaveChanged();
}

// The modified flag follows the bytes, not the history. For example, adding a line and then
// deleting it clears the flag again whenever the stored bytes match the snapshot.
void MeasuringDocument::MeasurementsMayHaveChanged() {
  SetModified(StoreMeasurements(session_) != cleanBytes_);
  emit MeasurementsChanged();
  emit CommandStateChanged();
  emit Changed();
}

void MeasuringDocument::MarkClean() {
  cleanBytes_ = StoreMeasurements(session_);
  SetModified(false);
}

// MaybeSave returning false means the user cancelled, so nothing is loaded.
void MeasuringDocument::OpenMeasurementData() {
  // Loading replaces the window's measurements: unsaved ones are asked for first.
  if (!MaybeSave()) return;
  FileChooserRequest request;
  request.filter = Translated("MeasuringDocument", kDataFilter);
  request.initialName = "QMF";
  request.overwritePrompt = false;
  const auto path = Ui().ChooseOpenFile(request);
  if (!path) return;
  // A damaged file leaves the window's measurements as they were.
  MeasurementSession loaded;
  const MeasurementLoadResult result = LoadMeasurementFile(*path, loaded);
  if (!result.ok) {
    ShowLoadFailure(*path, result);
    return;
  }
  // Only the scales and entities come from the file; the window's drawing defaults stay. MarkClean
  // runs first, so the following check finds no change but still emits the refresh signals.
  session_.xScale = loaded.xScale;
  session_.yScale = loaded.yScale;
  session_.ReplaceEntities(loaded.TakeEntities());
  MarkClean();
  MeasurementsMayHaveChanged();
}

// Saves to a freshly chosen file without going through SaveFile; a successful write still marks
// the measurements clean.
bool MeasuringDocument::SaveMeasurementData() {
  FileChooserRequest request;
  request.filter = Translated("MeasuringDocument", kDataFilter);
  request.defaultExtension = "QMF";
  request.initialName = kDataInitialName;
  const auto path = Ui().ChooseSaveFile(request);
  if (!path) return false;
  // error is filled by the save but never shown; only reason reaches the user.
  std::string error, reason;
  if (!SaveMeasurementFile(*path, session_, &error, &reason)) {
    ShowSaveFailure(*path, reason);
    return false;
  }
  MarkClean();
  return true;
}

bool MeasuringDocument::Save() {
  // Falls back to Save As when there is no path, the path is not a regular file, or access reports
  // it as not writable.
  if (Path().empty() || !std::filesystem::is_regular_file(Path()) || access(Path().c_str(), W_OK) != 0) return SaveAs();
  if (!SaveFile(Path())) return false;
  SetModified(false);
  return true;
}

// Unlike OpenMeasurementData, this loads straight into session_ and emits only MeasurementsChanged
// after marking clean.
bool MeasuringDocument::LoadFile(const std::string& path) {
  const MeasurementLoadResult result = LoadMeasurementFile(path, session_);
  if (!result.ok) {
    ShowLoadFailure(path, result);
    return false;
  }
  MarkClean();
  emit MeasurementsChanged();
  return true;
}

bool MeasuringDocument::SaveFile(const std::string& path) {
  std::string error, reason;
  if (!SaveMeasurementFile(path, session_, &error, &reason)) {
    ShowSaveFailure(path, reason);
    return false;
  }
  MarkClean();
  return true;
}

// The window shows the name itself, so the reason comes without it.
void MeasuringDocument::ShowLoadFailure(const std::string& path, const MeasurementLoadResult& result) {
  // The path goes in as %1 and the reason as %2, after ReasonForUser has turned it into text for
  // the user.
  Ui().Message(
      FormatText(UiTr("MeasuringDocument", "无法读取测量数据文件“%1”：%2"), {path, ReasonForUser(result.reason)}),
      MessageButtons::Ok, MessageIcon::Warning);
}

void MeasuringDocument::ShowSaveFailure(const std::string& path, const std::string& reason) {
  Ui().Message(FormatText(UiTr("MeasuringDocument", "无法保存测量数据文件“%1”：%2"), {path, ReasonForUser(reason)}),
               MessageButtons::Ok, MessageIcon::Warning);
}
