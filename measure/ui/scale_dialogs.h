#pragma once
// The scale dialogs on Qt widgets: the scale list (ScaleListDialog) over
// ScaleListModel, which holds its rules, and the scale edit dialog
// (ScaleDialog). Both run through the UI services, so scripts can answer them.
// Thread-bound: the GUI thread.

#include <QDialog>
#include <filesystem>

#include "measure/measure_settings.h"
#include "measure/measurement_session.h"
#include "measure/scale_list_model.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui_services.h"

class QComboBox;
class QLineEdit;

// Widget object names, for tests and accessibility tools.
inline constexpr const char* kScaleNameField = "scaleName";
inline constexpr const char* kXScaleField = "xScale";
inline constexpr const char* kYScaleField = "yScale";
inline constexpr const char* kAddScaleButton = "addScale";
inline constexpr const char* kDeleteScaleButton = "deleteScale";
inline constexpr const char* kEditScaleButton = "editScale";

// "比例设置窗口": name and pair of one scale. OK refuses a pair that is not
// a number and stays open; otherwise the entered values are in scale.
class ScaleDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  ScaleDialog(UiServices& ui, const NamedScale& preset, QWidget* parent = nullptr);

  std::string_view DialogName() const override { return "CScaleDLG"; }
  int RunModal() override;

  NamedScale scale;

 private:
  void TryAccept();

  UiServices& ui_;
  QLineEdit* name_;
  QLineEdit* x_;
  QLineEdit* y_;
};

// "比例窗口": the named scales and the pair shown; "添加", "编辑" and
// "删除" work on the model's copies, OK leaves the outcome in Model().
class ScaleListDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  ScaleListDialog(UiServices& ui, ScaleListModel model, QWidget* parent = nullptr);

  std::string_view DialogName() const override { return "CScaleListDLG"; }
  int RunModal() override;

  const ScaleListModel& Model() const { return model_; }

 private:
  void Refill();
  void ShowPair();
  void AddEntry();
  void EditEntry();
  void DeleteEntry();

  UiServices& ui_;
  ScaleListModel model_;
  QComboBox* names_;
  QLineEdit* x_;
  QLineEdit* y_;
};

// The scale command of the measurement and capture windows: runs the list
// dialog on the shared scales and the session's pair. OK gives the shown
// pair to the session and the shared settings and writes the scales to the
// settings file (a failed write is reported); returns false on Cancel,
// which changes nothing.
bool RunScaleDialog(UiServices& ui, QWidget* parent, MeasureSettings& settings, const std::filesystem::path& file,
                    MeasurementSession& session);
