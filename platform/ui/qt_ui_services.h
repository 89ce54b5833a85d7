#pragma once
// The UI services on Qt widgets: QMessageBox, QFileDialog, QColorDialog,
// QDesktopServices.
// Thread-bound: the GUI thread.

#include <QString>
#include <QStringList>

#include "platform/ui/program_title.h"
#include "platform/ui_services.h"

class QWidget;

class QtUiServices : public UiServices {
 public:
  // title: of every message box (the program's main window's name).
  explicit QtUiServices(QWidget* parent = nullptr, QString title = QString::fromUtf8(kProgramTitle))
      : parent_(parent), title_(std::move(title)) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  MessageAnswer Message(std::string_view text, MessageButtons buttons, MessageIcon icon) override;
  std::optional<std::string> ChooseOpenFile(const FileChooserRequest& request) override;
  std::optional<std::string> ChooseSaveFile(const FileChooserRequest& request) override;
  std::optional<std::string> ChooseFolder(std::string_view title, std::string_view initialFolder) override;
  std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override;
  int RunDialog(ModalDialog& dialog) override { return dialog.RunModal(); }
  bool OpenUrl(std::string_view url) override;

  // "desc|*.a;*.b|desc2|*.c||" → {"desc (*.a *.b)", "desc2 (*.c)"}.
  static QStringList TranslateFilter(std::string_view filter);

 private:
  std::optional<std::string> RunFileDialog(const FileChooserRequest& request, bool save);
  QWidget* parent_;
  QString title_;
};
