#pragma once
// The parameter dialogs of ten adjustment commands, each with a live preview
// (imaging/effect_dialog_model.h holds what each shows and computes). The
// preview works on a copy of the picture reduced to its area, so a slider
// step recomputes only that. Runs through the UI services, so scripts can
// answer it.
// Thread-bound: the GUI thread.

#include <QDialog>

#include "imaging/effect_dialog_model.h"
#include "platform/ui_services.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QSlider;

// Widget object names, for tests and accessibility tools.
inline constexpr const char* kEffectSliderNames[3] = {"value1", "value2", "value3"};
inline constexpr const char* kEffectValueLabelNames[3] = {"value1Label", "value2Label", "value3Label"};
inline constexpr const char* kEffectCheckBox = "flag";
inline constexpr const char* kEffectResetButton = "reset";
inline constexpr const char* kEffectPreviewArea = "preview";
// Radio button i is named "choice" followed by i.

class EffectDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  // The picture is read here and not kept: the dialog keeps its reduced copy.
  EffectDialog(const RasterImage& picture, const EffectDialogLayout& layout, QWidget* parent = nullptr);

  std::string_view DialogName() const override { return "DlgEffect"; }
  int RunModal() override;

  const EffectDialogLayout& Layout() const { return layout_; }
  // The values as the controls show them; after OK, what the command uses.
  const EffectValues& Values() const { return values_; }
  const RasterImage& Preview() const { return preview_; }
  const PreviewSource& Source() const { return source_; }

  // Back to the first values (the Reset button of the colour balance).
  void Reset();

 private:
  class PreviewArea;
  void Recompute();
  void ShowValues();

  const EffectDialogLayout& layout_;
  EffectValues values_;
  PreviewSource source_;
  RasterImage preview_;
  PreviewArea* area_ = nullptr;
  QSlider* sliders_[3] = {};
  QLabel* valueLabels_[3] = {};
  QButtonGroup* choices_ = nullptr;
  QCheckBox* check_ = nullptr;
};
