#pragma once
// The document/view layer of the main program on Qt widgets: document types
// (templates) create a document, its child frame and its one view; a document
// knows its title, path, modified flag and views. Thin: it only gives the
// windows a common shape and puts them into the command chain.
// Thread-bound: the user-interface thread.

#include <QMdiSubWindow>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_target.h"
#include "app/menu_layout.h"

class CDocTemplate;
class CView;
class CMDIChildWnd;
class CWinApp;

class CDocument : public CommandTarget {
 public:
  CDocument();
  ~CDocument() override;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  CDocTemplate* GetDocTemplate() const { return template_; }
  const std::string& GetTitle() const { return title_; }
  void SetTitle(std::string title);
  const std::string& GetPathName() const { return path_; }
  // Sets the path and, as a title, its file name.
  void SetPathName(const std::string& path);
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }

  const std::vector<CView*>& Views() const { return views_; }
  void UpdateAllViews(CView* sender = nullptr);

  // Overridables of the document kinds.
  virtual bool OnNewDocument() { return true; }
  virtual bool OnOpenDocument(const std::string& path);
  virtual bool OnSaveDocument(const std::string& path);
  // Asks whether to save a modified document; false when the user cancels
  // or saving failed.
  virtual bool SaveModified();

  // Closes every frame of the document; the document is destroyed with its
  // last view.
  void OnCloseDocument();

 protected:
  // Save As with the type's filter and extension; false on cancel or failure.
  bool DoSaveAs();

 private:
  friend class CDocTemplate;
  friend class CView;
  CDocTemplate* template_ = nullptr;
  std::string title_;
  std::string path_;
  bool modified_ = false;
  std::vector<CView*> views_;
};

class CView : public QWidget, public CommandTarget {
 public:
  explicit CView(CDocument& doc);
  ~CView() override;
  CDocument* GetDocument() const { return doc_; }
  // Leaves the document; the document goes with its last view.
  void DetachFromDocument();

  // Called once when the window is first shown.
  virtual void OnInitialUpdate() { OnUpdate(nullptr); }
  virtual void OnUpdate(CView* /*sender*/) { update(); }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  CDocument* doc_;
  bool initialUpdateDone_ = false;
};

// A document window inside the main window.
class CMDIChildWnd : public QMdiSubWindow, public CommandTarget {
 public:
  CMDIChildWnd();
  CView* GetActiveView() const { return view_; }
  CDocument* GetActiveDocument() const { return view_ ? view_->GetDocument() : nullptr; }
  void SetView(CView* view);
  // Normal (restored) placement and the initial maximised show.
  virtual void ShowInitial();
  // Closes without the "save changes?" question (already asked).
  void CloseWithoutAsking();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  CView* view_ = nullptr;
  bool closingConfirmed_ = false;
};

enum class DocStringIndex { WindowTitle, DocName, FileNewName, FilterName, FilterExt, RegFileTypeId, RegFileTypeName };

class CDocTemplate {
 public:
  using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
  using FrameFactory = std::function<CMDIChildWnd*()>;
  using ViewFactory = std::function<CView*(CDocument&)>;

  CDocTemplate(CWinApp& app, MenuId resourceId, std::string docString, DocumentFactory doc, FrameFactory frame,
               ViewFactory view);
  ~CDocTemplate();

  MenuId ResourceId() const { return resourceId_; }
  const std::string& DocString() const { return docString_; }
  std::string GetDocString(DocStringIndex index) const;
  CWinApp& App() const { return app_; }

  enum class Confidence { No, MaybeForeign, AttemptNative, AlreadyOpen };
  // How well this type fits a file; for an open file, the document showing it.
  Confidence MatchDocType(const std::string& path, CDocument** open) const;

  // A new untitled document (no path) or the document of a file. Creates
  // document, frame and view and shows the window; nullptr on failure (a
  // file that cannot be read reports it first).
  CDocument* OpenDocumentFile(const std::string* path);

  std::vector<CDocument*> Documents() const;
  // Destroys a document whose last view has gone.
  void RemoveDocument(CDocument* doc);

 private:
  CWinApp& app_;
  MenuId resourceId_;
  std::string docString_;
  DocumentFactory makeDocument_;
  FrameFactory makeFrame_;
  ViewFactory makeView_;
  int untitledCount_ = 0;
  std::vector<std::unique_ptr<CDocument>> documents_;
};
