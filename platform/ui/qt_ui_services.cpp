#include "platform/ui/qt_ui_services.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/ui/qt_string.h"

MessageAnswer QtUiServices::Message(std::string_view text, MessageButtons buttons, MessageIcon icon) {
  QMessageBox box(parent_);
  box.setWindowTitle(QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Ocularis")
                                                                      : QApplication::applicationDisplayName());
  box.setText(ToQString(text));
  switch (icon) {
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case MessageIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case MessageIcon::None:
      break;
  }
  if (buttons == MessageButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return MessageAnswer::Ok;
}

QStringList QtUiServices::TranslateFilter(std::string_view filter) {
  QStringList out;
  const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& desc = parts[i];
    if (desc.isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // The patterns always go in the trailing parentheses, where Qt reads them;
    // the chooser hides them, so the user sees the description as written.
    out << desc + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
  }
  return out;
}

std::optional<std::string> QtUiServices::RunFileDialog(const FileChooserRequest& request, bool save) {
  QFileDialog dialog(parent_, ToQString(request.title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = TranslateFilter(request.filter);
  if (!filters.isEmpty()) {
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
  }
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(ToQString(request.defaultExtension));
  if (!request.initialFolder.empty()) dialog.setDirectory(ToQString(request.initialFolder));
  if (!request.initialName.empty()) dialog.selectFile(ToQString(request.initialName));
  if (save && !request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtUiServices::ChooseOpenFile(const FileChooserRequest& request) {
  return RunFileDialog(request, false);
}

std::optional<std::string> QtUiServices::ChooseSaveFile(const FileChooserRequest& request) {
  return RunFileDialog(request, true);
}

std::optional<std::string> QtUiServices::ChooseFolder(std::string_view title, std::string_view initialFolder) {
  const QString dir = QFileDialog::getExistingDirectory(parent_, ToQString(title), ToQString(initialFolder));
  if (dir.isEmpty()) return std::nullopt;
  return dir.toStdString();
}

std::optional<std::uint32_t> QtUiServices::ChooseColour(std::uint32_t initial) {
  const QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                     static_cast<int>((initial >> 16) & 0xFF));
  const QColor chosen = QColorDialog::getColor(start, parent_);
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<std::uint32_t>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}
