#pragma once
// The about box: the program icon, its name and version, and OK.

#include <QCoreApplication>
#include <QDialog>

#include "platform/ui/dialog_buttons.h"
#include "platform/ui_services.h"

class AboutDialog : public QDialog, public ModalDialog {
  Q_DECLARE_TR_FUNCTIONS(AboutDialog)

 public:
  explicit AboutDialog(QWidget* parent = nullptr);
  std::string_view DialogName() const override { return "CAboutDlg"; }
  int RunModal() override { return RunDialog(*this); }
};
