#pragma once
// The image window's options dialog ("选项"): how many steps the undo
// history keeps. Refused text keeps the dialog open with the standard message.
// Thread-bound: the GUI thread.

#include <QDialog>

#include "platform/ui/dialog_buttons.h"
#include "platform/ui_services.h"

class QLineEdit;

inline constexpr const char* kUndoLevelField = "undoLevel";

class ImageOptionsDialog : public QDialog, public ModalDialog {
  Q_OBJECT
 public:
  ImageOptionsDialog(UiServices& ui, int undoLevel, QWidget* parent = nullptr);

  std::string_view DialogName() const override { return "ImageOptionsDlg"; }
  int RunModal() override { return RunDialog(*this); }

  // The level entered, after OK.
  int undoLevel;

 private:
  void TryAccept();

  UiServices& ui_;
  QLineEdit* field_;
};
