#include "platform/ui/qt_ui_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "platform/ui/qt_path.h"
#include "platform/ui/qt_string.h"

MessageAnswer QtUiServices::Message(std::string_view text, MessageButtons buttons, MessageIcon icon) {
  QMessageBox box(parent_);
  box.setWindowTitle(title_);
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

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A chooser that answers with the bytes on disk. Qt checks an existing file
// or folder by its name re-encoded, which a name that is not UTF-8 never
// survives: such a choice is taken here when it is found by its bytes.
class PathChooser : public QFileDialog {
 public:
  PathChooser(QWidget* parent, const QString& title, std::string proposed)
      : QFileDialog(parent, title), proposed_(std::move(proposed)) {}

  // What was chosen, as bytes (also when a desktop's own chooser answered).
  std::string Chosen() const { return PathFromQt(selectedFiles().value(0), proposed_); }

  void accept() override {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return QFileDialog::accept();
    const std::string chosen = PathFromQt(files.front(), proposed_);
    const QByteArray encoded = QFile::encodeName(files.front());
    if (chosen == std::string(encoded.constData(), static_cast<std::size_t>(encoded.size())) || !Exists(chosen))
      return QFileDialog::accept();  // Qt sees what is on disk: its own checks hold
    struct stat st;
    const bool isFolder = ::stat(chosen.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (isFolder != (fileMode() == Directory)) return QFileDialog::accept();
    if (acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite) &&
        QMessageBox::warning(
            this, windowTitle(),
            QCoreApplication::translate("QtUiServices", "“%1”已经存在。\n要替换它吗？").arg(PathToQt(chosen)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
    QDialog::accept();
  }

 private:
  std::string proposed_;
};

// A folder whose name Qt cannot hold (not UTF-8) is handed to the chooser as
// the link /proc/self/fd/N of an open descriptor, which Qt can name; paths
// that come back under the link are given the folder's own bytes again.
class FolderAlias {
 public:
  explicit FolderAlias(std::string folder) : folder_(std::move(folder)) {
    const QByteArray encoded = QFile::encodeName(PathToQt(folder_));
    if (folder_.empty() || std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size())) == folder_)
      return;
    fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) alias_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~FolderAlias() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderAlias(const FolderAlias&) = delete;
  FolderAlias& operator=(const FolderAlias&) = delete;

  // The folder as the chooser is given it.
  const std::string& Shown() const { return alias_.empty() ? folder_ : alias_; }
  std::string Back(std::string path) const {
    if (!alias_.empty() && (path == alias_ || path.starts_with(alias_ + "/"))) path.replace(0, alias_.size(), folder_);
    return path;
  }

 private:
  std::string folder_;
  std::string alias_;
  int fd_ = -1;
};

}  // namespace

std::optional<std::string> QtUiServices::RunFileDialog(const FileChooserRequest& request, bool save) {
  // The folder the chooser starts in, and the name it proposes there.
  std::string folder = request.initialFolder, name = request.initialName;
  if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) {
    folder = slash == 0 ? "/" : name.substr(0, slash);
    name.erase(0, slash + 1);
  }
  const FolderAlias start(folder);
  // Accepted unchanged, a proposed name keeps its bytes.
  const std::string proposed = name.empty() ? std::string() : start.Shown() + "/" + name;
  PathChooser dialog(parent_, ToQString(request.title), proposed);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = TranslateFilter(request.filter);
  if (!filters.isEmpty()) {
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
  }
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(ToQString(request.defaultExtension));
  if (!folder.empty()) dialog.setDirectory(PathToQt(start.Shown()));
  if (!name.empty()) dialog.selectFile(PathToQt(name));
  if (save && !request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return start.Back(dialog.Chosen());
}

std::optional<std::string> QtUiServices::ChooseOpenFile(const FileChooserRequest& request) {
  return RunFileDialog(request, false);
}

std::optional<std::string> QtUiServices::ChooseSaveFile(const FileChooserRequest& request) {
  return RunFileDialog(request, true);
}

std::optional<std::string> QtUiServices::ChooseFolder(std::string_view title, std::string_view initialFolder) {
  const FolderAlias start{std::string(initialFolder)};
  PathChooser dialog(parent_, ToQString(title), start.Shown());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!initialFolder.empty()) dialog.setDirectory(PathToQt(start.Shown()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return start.Back(dialog.Chosen());
}

std::optional<std::uint32_t> QtUiServices::ChooseColour(std::uint32_t initial) {
  const QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                     static_cast<int>((initial >> 16) & 0xFF));
  const QColor chosen = QColorDialog::getColor(start, parent_);
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<std::uint32_t>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}

bool QtUiServices::OpenUrl(std::string_view url) {
  return QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray(url.data(), static_cast<qsizetype>(url.size()))));
}
