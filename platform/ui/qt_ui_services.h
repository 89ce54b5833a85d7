#pragma once
// The UI services on Qt widgets: QMessageBox, QFileDialog, QColorDialog.
// Thread-bound: the GUI thread.

#include <QString>
#include <QStringList>

#include "platform/ui_services.h"

class QWidget;

class QtUiServices : public UiServices {
 public:
  explicit QtUiServices(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  MessageAnswer Message(std::string_view text, MessageButtons buttons, MessageIcon icon) override;
  std::optional<std::string> ChooseOpenFile(const FileChooserRequest& request) override;
  std::optional<std::string> ChooseSaveFile(const FileChooserRequest& request) override;
  std::optional<std::string> ChooseFolder(std::string_view title, std::string_view initialFolder) override;
  std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override;
  int RunDialog(ModalDialog& dialog) override { return dialog.RunModal(); }

  // "desc|*.a;*.b|desc2|*.c||" → {"desc (*.a *.b)", "desc2 (*.c)"}.
  static QStringList TranslateFilter(std::string_view filter);

 private:
  std::optional<std::string> RunFileDialog(const FileChooserRequest& request, bool save);
  QWidget* parent_;
};
