/*
 * Implements the document/view layer. A CDocTemplate owns its documents and creates each one with
 * a frame and a view, and each view adds itself to its document's views_. Closing goes through the
 * frame's closeEvent, which asks SaveModified unless the close was already confirmed, then
 * detaches the view. When the last view detaches, the template removes the document, deferred to
 * the event loop. Titles flow from the document to each view's frame and to the main frame.
 */
#include "app/ui/doc_view.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <algorithm>
#include <filesystem>

#include "app/ui/main_frame.h"
#include "app/ui/win_app.h"
#include "app/command_table.h"
#include "platform/ui_services.h"

namespace {
std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Same file, whatever the spelling of the path.
bool SamePath(const std::string& a, const std::string& b) {
  std::error_code ec;
  // equivalent compares the actual files and fails when either is missing; the comparison of
  // normalised paths then lets a file that is not on disk still match.
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  // ASCII-only case folding, so "a.JPG" ends with ".jpg". An empty suffix never matches, so a type
  // without an extension claims no file as native.
  if (suffix.empty() || s.size() < suffix.size()) return false;
  return std::equal(suffix.rbegin(), suffix.rend(), s.rbegin(), [](char a, char b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
  });
}
// Walks up the parent widgets, because setWidget places the view inside its frame; a view not yet
// in a frame gives nullptr.
CMDIChildWnd* FrameOf(CView* view) {
  for (QWidget* w = view; w; w = w->parentWidget())
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(w)) return frame;
  return nullptr;
}
}  // namespace

// ---- CDocument ----

CDocument::CDocument() {
  // Asks once here, then closes every frame of the document without asking again.
  OnCommand(CommandId::FileClose, [this] {
    if (SaveModified()) OnCloseDocument();
  });
  OnCommand(CommandId::FileSaveAs, [this] { DoSaveAs(); });
}

CDocument::~CDocument() = default;

void CDocument::SetTitle(std::string title) {
  title_ = std::move(title);
  for (CView* v : views_)
    if (CMDIChildWnd* frame = FrameOf(v)) frame->setWindowTitle(QString::fromStdString(title_));
  if (CWinApp* app = AfxGetApp(); app && app->MainFrame()) app->MainFrame()->OnUpdateFrameTitle();
}

void CDocument::SetPathName(const std::string& path) {
  path_ = path;
  SetTitle(FileNameOf(path));
}

void CDocument::UpdateAllViews(CView* sender) {
  for (CView* v : views_)
    if (v != sender) v->OnUpdate(sender);
}

bool CDocument::OnOpenDocument(const std::string& path) {
  AfxGetApp()->Ui().Message("无法打开文件“" + path + "”。", MessageButtons::Ok, MessageIcon::Warning);
  return false;
}

bool CDocument::OnSaveDocument(const std::string& path) {
  AfxGetApp()->Ui().Message("无法保存文件“" + path + "”。", MessageButtons::Ok, MessageIcon::Warning);
  return false;
}

// True when unmodified or when the user answers No; only the Yes path, through Save As, can fail.
bool CDocument::SaveModified() {
  if (!modified_) return true;
  const std::string name = path_.empty() ? title_ : FileNameOf(path_);
  // Yes saves, No discards; the scripted and Qt services have no Cancel here.
  if (!AfxGetApp()->Ui().AskYesNo("是否保存对 " + name + " 的更改?")) return true;
  return DoSaveAs();
}

bool CDocument::DoSaveAs() {
  FileChooserRequest request;
  if (template_) {
    const std::string filterName = template_->GetDocString(DocStringIndex::FilterName);
    const std::string ext = template_->GetDocString(DocStringIndex::FilterExt);
    if (!filterName.empty() && !ext.empty()) {
      // With filter name "Images" and extension ".bmp", the filter is "Images|*.bmp||" and the
      // default extension is "bmp", because substr(1) drops the first character.
      request.filter = filterName + "|*" + ext + "||";
      request.defaultExtension = ext.substr(1);
    }
  }
  request.initialName = path_.empty() ? title_ : path_;
  auto path = AfxGetApp()->Ui().ChooseSaveFile(request);
  if (!path) return false;
  // The path, the modified flag and the recent list change only after a successful save.
  if (!OnSaveDocument(*path)) return false;
  SetPathName(*path);
  SetModifiedFlag(false);
  AfxGetApp()->AddToRecentFileList(*path);
  return true;
}

void CDocument::OnCloseDocument() {
  // The last frame to go destroys this document: nothing may touch it after.
  const std::vector<CView*> views = views_;
  for (CView* v : views)
    if (CMDIChildWnd* frame = FrameOf(v)) frame->CloseWithoutAsking();
}

// ---- CView ----

CView::CView(CDocument& doc) : doc_(&doc) { doc.views_.push_back(this); }

CView::~CView() { DetachFromDocument(); }

void CView::DetachFromDocument() {
  // doc_ is cleared first, so a second call (closeEvent, then the destructor) returns here.
  if (!doc_) return;
  CDocument* doc = doc_;
  doc_ = nullptr;
  std::erase(doc->views_, this);
  if (doc->views_.empty() && doc->template_) doc->template_->RemoveDocument(doc);
}

void CView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Runs OnInitialUpdate on the first show only, and only while the view still has a document.
  if (!initialUpdateDone_ && doc_) {
    initialUpdateDone_ = true;
    OnInitialUpdate();
  }
}

// ---- CMDIChildWnd ----

CMDIChildWnd::CMDIChildWnd() {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(QIcon(QStringLiteral(":/icons/ocularis.svg")));
}

void CMDIChildWnd::SetView(CView* view) {
  view_ = view;
  setWidget(view);
}

void CMDIChildWnd::ShowInitial() {
  // The geometry is set before maximising, so restoring the window returns it to 640 x 480 at the
  // top-left.
  setGeometry(0, 0, 640, 480);
  showMaximized();
}

void CMDIChildWnd::CloseWithoutAsking() {
  closingConfirmed_ = true;
  close();
}

void CMDIChildWnd::closeEvent(QCloseEvent* e) {
  CDocument* doc = GetActiveDocument();
  if (!closingConfirmed_ && doc && !doc->SaveModified()) {
    e->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(e);
  // The base handler may have rejected the close; in that case the view stays attached.
  if (!e->isAccepted()) return;
  // The document goes now, not when the deferred delete of the window runs.
  if (view_) view_->DetachFromDocument();
}

// ---- CDocTemplate ----

CDocTemplate::CDocTemplate(CWinApp& app, MenuId resourceId, std::string docString, DocumentFactory doc, FrameFactory frame,
                           ViewFactory view)
    : app_(app),
      resourceId_(resourceId),
      docString_(std::move(docString)),
      makeDocument_(std::move(doc)),
      makeFrame_(std::move(frame)),
      makeView_(std::move(view)) {}

CDocTemplate::~CDocTemplate() = default;

std::string CDocTemplate::GetDocString(DocStringIndex index) const {
  std::size_t begin = 0;
  // The index counts the newlines to skip: for "A\nB\nC", index 2 gives "C". A field past the end
  // gives an empty string.
  for (int i = 0; i < static_cast<int>(index); ++i) {
    begin = docString_.find('\n', begin);
    if (begin == std::string::npos) return {};
    ++begin;
  }
  const std::size_t end = docString_.find('\n', begin);
  return docString_.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const std::string& path, CDocument** open) const {
  for (const auto& d : documents_)
    if (!d->GetPathName().empty() && SamePath(d->GetPathName(), path)) {
      if (open) *open = d.get();
      return Confidence::AlreadyOpen;
    }
  // Otherwise the extension decides; this method never returns No.
  if (EndsWithNoCase(path, GetDocString(DocStringIndex::FilterExt))) return Confidence::AttemptNative;
  return Confidence::MaybeForeign;
}

CDocument* CDocTemplate::OpenDocumentFile(const std::string* path) {
  CMainFrame* main = app_.MainFrame();
  if (!main || !makeDocument_ || !makeFrame_ || !makeView_) return nullptr;
  std::unique_ptr<CDocument> owned = makeDocument_();
  if (!owned) return nullptr;
  CDocument* doc = owned.get();
  doc->template_ = this;
  // The template owns the document before the frame and view exist. On failure, deleting the frame
  // destroys the view, whose detach removes the document again.
  documents_.push_back(std::move(owned));

  CMDIChildWnd* frame = makeFrame_();
  CView* view = makeView_(*doc);
  frame->SetView(view);
  if (path) {
    if (!doc->OnOpenDocument(*path)) {
      delete frame;  // takes the view and with it the document
      return nullptr;
    }
    doc->SetPathName(*path);
  } else {
    if (!doc->OnNewDocument()) {
      delete frame;
      return nullptr;
    }
    // Untitled names are numbered per template from 1, for example DocName "Image" gives "Image1"
    // and then "Image2"; the counter never goes back down.
    doc->SetTitle(GetDocString(DocStringIndex::DocName) + std::to_string(++untitledCount_));
  }
  main->AddChild(frame);
  frame->setWindowTitle(QString::fromStdString(doc->GetTitle()));
  frame->ShowInitial();
  main->OnUpdateFrameTitle();
  return doc;
}

std::vector<CDocument*> CDocTemplate::Documents() const {
  std::vector<CDocument*> out;
  for (const auto& d : documents_) out.push_back(d.get());
  return out;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
  auto it = std::find_if(documents_.begin(), documents_.end(), [doc](const auto& d) { return d.get() == doc; });
  if (it == documents_.end()) return;
  // Deleted from the event loop: the caller may be one of the document's own handlers.
  std::shared_ptr<CDocument> dying(it->release());
  documents_.erase(it);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [dying] {}, Qt::QueuedConnection);
}
