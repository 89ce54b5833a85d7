#include "platform/ui/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "platform/ui_services.h"

QDialogButtonBox* OkCancelButtons(QDialog& dialog, const char* ok, const char* cancel) {
  auto* box = new QDialogButtonBox(&dialog);
  QPushButton* okButton = box->addButton(QString::fromUtf8(ok), QDialogButtonBox::AcceptRole);
  okButton->setObjectName(kOkButton);
  okButton->setDefault(true);
  box->addButton(QString::fromUtf8(cancel), QDialogButtonBox::RejectRole)->setObjectName(kCancelButton);
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return box;
}

int DialogResult(int code) { return code == QDialog::Accepted ? kDialogOk : kDialogCancel; }

int RunDialog(QDialog& dialog) { return DialogResult(dialog.exec()); }
