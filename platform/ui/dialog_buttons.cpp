/*
 * Builds the dialogs' OK and Cancel buttons, each named for lookup, and turns the end of a modal
 * run into kDialogOk or kDialogCancel.
 */
#include "platform/ui/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "platform/ui_services.h"

QDialogButtonBox* OkCancelButtons(QDialog& dialog, const QString& ok, const QString& cancel) {
  auto* box = new QDialogButtonBox(&dialog);
  QPushButton* okButton = box->addButton(ok, QDialogButtonBox::AcceptRole);
  okButton->setObjectName(kOkButton);
  okButton->setDefault(true);
  box->addButton(cancel, QDialogButtonBox::RejectRole)->setObjectName(kCancelButton);
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return box;
}

// Every code other than QDialog::Accepted counts as Cancel, including Rejected and any custom
// value passed to done().
int DialogResult(int code) { return code == QDialog::Accepted ? kDialogOk : kDialogCancel; }

int RunDialog(QDialog& dialog) { return DialogResult(dialog.exec()); }
