#pragma once
// "图像缩放": the target size of the resize command, over ResizeDialogModel,
// which holds its rules. Runs through the UI services, so scripts can answer it.
// Thread-bound: the GUI thread.

#include <QDialog>

#include "imaging/resize_dialog_model.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui_services.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

// Widget object names, for tests and accessibility tools.
inline constexpr const char* kResizeWidthField = "width";
inline constexpr const char* kResizeHeightField = "height";
inline constexpr const char* kResizePercentXField = "percentX";
inline constexpr const char* kResizePercentYField = "percentY";
inline constexpr const char* kResizeGoodButton = "qualityGood";
inline constexpr const char* kResizeBestButton = "qualityBest";
inline constexpr const char* kResizeLockBox = "lockAspect";

class ResizeDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  ResizeDialog(UiServices& ui, int width, int height, QWidget* parent = nullptr);

  std::string_view DialogName() const override { return "DlgImgSize"; }
  int RunModal() override;

  // After OK: the target size, clamped to 1 … 10000, and the quality.
  int TargetWidth() const { return target_.width; }
  int TargetHeight() const { return target_.height; }
  int Interpolation() const { return model_.quality; }

 private:
  // Every field as shown, or nothing when one of them is not a whole number
  // (then the one that is not in *bad).
  std::optional<ResizeFields> Read(QLineEdit** bad = nullptr) const;
  void Show();
  void OnEdited(ResizeField changed);
  void TryAccept();

  UiServices& ui_;
  ResizeDialogModel model_;
  ResizeDialogModel::Outcome target_;
  bool showing_ = false;
  QLineEdit* fields_[4];
  QRadioButton* good_;
  QRadioButton* best_;
  QCheckBox* lock_;
};
