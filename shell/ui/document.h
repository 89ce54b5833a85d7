#pragma once
// The base of every document: a QObject owned by its window (the frame is
// its QObject parent), with a title, a path and a modified flag that it
// announces by signals, and the "save changes?" question. A document kind
// adds its data, its commands and their update rules, and emits
// CommandStateChanged when something an update rule reads has changed.
// Thread-bound: the user-interface thread.

#include <QObject>
#include <QString>
#include <string>

#include "platform/ui_services.h"
#include "shell/command_target.h"

struct DocumentKind;
class UiServices;

class Document : public QObject, public CommandTarget {
  Q_OBJECT

 public:
  Document(const DocumentKind& kind, UiServices& ui);
  ~Document() override;

  const DocumentKind& Kind() const { return kind_; }
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);
  const std::string& Path() const { return path_; }
  // Sets the path and, as the title, its file name.
  void SetPath(const std::string& path);
  bool IsModified() const { return modified_; }
  void SetModified(bool modified = true);

  // What a kind overrides.
  virtual bool NewFile() { return true; }
  // Reads a file; false (after telling the user) when it cannot.
  virtual bool LoadFile(const std::string& path);
  virtual bool SaveFile(const std::string& path);
  // Asks whether to save a modified document; false when the user cancels
  // or saving failed.
  virtual bool MaybeSave();
  // Saves where the document's data belongs; here Save As, false on cancel or failure.
  virtual bool Save() { return SaveAs(); }

 signals:
  void TitleChanged(const QString& title);
  void ModifiedChanged(bool modified);
  void PathChanged();
  // What the views show has changed.
  void Changed();
  // Menu items and buttons may need another enabled or checked state.
  void CommandStateChanged();
  // Long work: 0 … 100 while it runs, -1 when it has ended (the status bar's
  // first pane shows it).
  void ProgressChanged(int percent);
  // Text for the status bar's first pane (" " after an adjustment clears it).
  void StatusText(const QString& text);

 protected:
  UiServices& Ui() const { return ui_; }
  // Save As with SaveAsRequest's chooser; false on cancel or failure.
  bool SaveAs();
  // The Save As chooser: the kind's filter and extension, the document's name.
  virtual FileChooserRequest SaveAsRequest() const;
  // Tells the user that a file cannot be read.
  void ReportCannotOpen(const std::string& path);

 private:
  const DocumentKind& kind_;
  UiServices& ui_;
  std::string title_;
  std::string path_;
  bool modified_ = false;
};
