/*
 * Implements the document base: setters that store the title, path and modified flag and announce
 * them by signal; a default load and save that only warn the user and fail; and the save flow, in
 * which SaveAs picks a file and writes it through the overridable SaveFile.
 */
#include "shell/ui/document.h"

#include <filesystem>

#include "platform/ui/qt_string.h"
#include "platform/ui_services.h"
#include "platform/ui_text.h"
#include "shell/ui/document_kind.h"

namespace {
std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }
}  // namespace

Document::Document(const DocumentKind& kind, UiServices& ui) : kind_(kind), ui_(ui) {
  // Every document answers Save As from construction; a kind can register its own handler to
  // replace this one.
  OnCommand(CommandId::FileSaveAs, [this] { SaveAs(); });
}

Document::~Document() = default;

void Document::SetTitle(std::string title) {
  title_ = std::move(title);
  emit TitleChanged(ToQString(title_));
}

void Document::SetPath(const std::string& path) {
  path_ = path;
  SetTitle(FileNameOf(path));
  emit PathChanged();
}

void Document::SetModified(bool modified) {
  // An unchanged flag emits nothing, so ModifiedChanged fires only on a real transition.
  if (modified == modified_) return;
  modified_ = modified;
  emit ModifiedChanged(modified_);
}

bool Document::LoadFile(const std::string& path) {
  ReportCannotOpen(path);
  return false;
}

bool Document::SaveFile(const std::string& path) {
  ui_.Message(FormatText(UiTr("Document", "无法保存文件“%1”。"), {path}), MessageButtons::Ok, MessageIcon::Warning);
  return false;
}

void Document::ReportCannotOpen(const std::string& path) {
  ui_.Message(FormatText(UiTr("Document", "无法打开文件“%1”。"), {path}), MessageButtons::Ok, MessageIcon::Warning);
}

bool Document::MaybeSave() {
  if (!modified_) return true;
  const std::string name = path_.empty() ? title_ : FileNameOf(path_);
  // Yes saves, No discards; the scripted and Qt services have no Cancel here.
  if (!ui_.AskYesNo(FormatText(UiTr("Document", "是否保存对 %1 的更改?"), {name}))) return true;
  return Save();
}

FileChooserRequest Document::SaveAsRequest() const {
  FileChooserRequest request;
  if (!kind_.filterName.empty() && !kind_.extension.empty()) {
    // Example: filterName "BMP files" and extension ".bmp" give "BMP files|*.bmp||" and default
    // extension "bmp"; the extension is kept with its leading dot.
    request.filter = kind_.filterName + "|*" + kind_.extension + "||";
    request.defaultExtension = kind_.extension.substr(1);
  }
  request.initialName = path_.empty() ? title_ : path_;
  return request;
}

bool Document::SaveAs() {
  auto path = ui_.ChooseSaveFile(SaveAsRequest());
  if (!path) return false;
  if (!SaveFile(*path)) return false;
  // The path and the modified flag change only after a successful write, so a failed save leaves
  // the document as it was.
  SetPath(*path);
  SetModified(false);
  return true;
}
