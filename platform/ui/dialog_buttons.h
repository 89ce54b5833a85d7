#pragma once
// The OK and Cancel buttons of the dialogs, with their own texts.
// Thread-bound: the GUI thread.

class QDialog;
class QDialogButtonBox;

// Object names of the two buttons, for tests and accessibility tools.
inline constexpr const char* kOkButton = "ok";
inline constexpr const char* kCancelButton = "cancel";

// OK is the default button; Cancel rejects the dialog. OK is left to the
// caller to connect, since a dialog may refuse its fields and stay open.
QDialogButtonBox* OkCancelButtons(QDialog& dialog, const char* ok, const char* cancel);

// A dialog's result code (QDialog::Accepted or not) as the UI services
// report it: kDialogOk or kDialogCancel.
int DialogResult(int code);
// The dialog run modally; its end as DialogResult gives it.
int RunDialog(QDialog& dialog);
