#pragma once
// The about box: the program icon, its name and version, and OK.

#include <QDialog>

#include "platform/ui/dialog_buttons.h"
#include "platform/ui_services.h"

class AboutDialog : public QDialog, public ModalDialog {
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
  std::string_view DialogName() const override { return "CAboutDlg"; }
  int RunModal() override { return RunDialog(*this); }
};
