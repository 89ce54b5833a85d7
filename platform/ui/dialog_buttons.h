#pragma once
// The OK and Cancel buttons of the dialogs, with their own texts.
// Thread-bound: the GUI thread.

#include <QString>

class QDialog;
class QDialogButtonBox;

// Object names of the two buttons, for tests and accessibility tools.
inline constexpr const char* kOkButton = "ok";
inline constexpr const char* kCancelButton = "cancel";

// OK is the default button; Cancel rejects the dialog. OK is left to the
// caller to connect, since a dialog may refuse its fields and stay open.
// The texts are shown as given: the caller translates them (tr("确定")).
QDialogButtonBox* OkCancelButtons(QDialog& dialog, const QString& ok, const QString& cancel);

// A dialog's result code (QDialog::Accepted or not) as the UI services
// report it: kDialogOk or kDialogCancel.
int DialogResult(int code);
// The dialog run modally; its end as DialogResult gives it.
int RunDialog(QDialog& dialog);
