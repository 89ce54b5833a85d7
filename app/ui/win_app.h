#pragma once
// The application base: registered document types, opening files as
// documents, the main window and the UI services every window reports
// through. One instance per process (AfxGetApp).
// Thread-bound: the user-interface thread.

#include <memory>
#include <string>
#include <vector>

#include "app/command_target.h"
#include "app/ui/doc_view.h"

class UiServices;
class CMainFrame;

class CWinApp : public CommandTarget {
 public:
  explicit CWinApp(UiServices& ui);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  UiServices& Ui() const { return ui_; }
  CMainFrame* MainFrame() const { return mainFrame_.get(); }

  void AddDocTemplate(std::unique_ptr<CDocTemplate> t) { templates_.push_back(std::move(t)); }
  const std::vector<std::unique_ptr<CDocTemplate>>& DocTemplates() const { return templates_; }

  // Opens a file with the type that fits it best (registration order breaks
  // ties), or activates the window already showing it. nullptr on failure.
  CDocument* OpenDocumentFile(const std::string& path);
  virtual void AddToRecentFileList(const std::string& /*path*/) {}

  // Asks every modified document; false when one was cancelled.
  bool SaveAllModified();
  void CloseAllDocuments();

 protected:
  std::unique_ptr<CMainFrame> mainFrame_;

 private:
  UiServices& ui_;
  std::vector<std::unique_ptr<CDocTemplate>> templates_;
};

CWinApp* AfxGetApp();
