#pragma once
// "图像自动捕捉设置窗口": interval, file names and folder of a capture
// window's timed capture, over the rules of AutoCapFields. Runs through the
// UI services, so scripts can answer it and its questions.
// Thread-bound: the GUI thread.

#include <QDialog>
#include <filesystem>

#include "capture/auto_capture_dialog_model.h"
#include "capture/capture_settings.h"
#include "platform/ui_services.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

// Widget object names, for tests and accessibility tools.
inline constexpr const char* kAutoCapHoursField = "hours";
inline constexpr const char* kAutoCapMinutesField = "minutes";
inline constexpr const char* kAutoCapSecondsField = "seconds";
inline constexpr const char* kAutoCapPrefixField = "prefix";
inline constexpr const char* kAutoCapTypeList = "picType";
inline constexpr const char* kAutoCapFolderField = "folder";
inline constexpr const char* kAutoCapBrowseButton = "browse";
inline constexpr const char* kAutoCapIdField = "id";
inline constexpr const char* kAutoCapResetIdButton = "resetId";

class AutoCaptureDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  AutoCaptureDialog(UiServices& ui, const AutoCapFields& fields, QWidget* parent = nullptr);

  std::string_view DialogName() const override { return "CAutoCapsetDLG"; }
  int RunModal() override;

  // The fields as confirmed by OK (as filled until then).
  const AutoCapFields& Fields() const { return fields_; }

 private:
  void Browse();
  void ResetId();
  void TryAccept();

  UiServices& ui_;
  AutoCapFields fields_;
  QSpinBox* time_[3];
  QLineEdit* prefix_;
  QComboBox* type_;
  QLineEdit* folder_;
  QLineEdit* id_;
};

// The window's timed capture settings command: reads the capture settings
// from the file into the shared ones, copies their record into the window's
// (which stops capture in the window, whatever the outcome), shows the
// dialog and, on OK, takes its fields into the window's record and stores
// that as the shared one and in the file. True on OK.
bool RunAutoCaptureSettings(UiServices& ui, QWidget* parent, CaptureSettings& settings,
                            const std::filesystem::path& file, AutoCaptureRecord& window);
