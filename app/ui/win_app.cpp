/*
 * Holds the process's one application object, which AfxGetApp returns, together with its document
 * templates and main window. Opening a file asks every template how well it matches, then either
 * reuses a document already open or opens the file with the best-matching template. Saving and
 * closing walk each template's documents in registration order.
 */
#include "app/ui/win_app.h"

#include "app/ui/main_frame.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

CWinApp::CWinApp(UiServices& ui) : ui_(ui) { g_app = this; }

CWinApp::~CWinApp() {
  // Windows first (their views leave their documents), then the types.
  mainFrame_.reset();
  templates_.clear();
  // The global is cleared only while it still points here, so an instance constructed later stays
  // registered.
  if (g_app == this) g_app = nullptr;
}

CDocument* CWinApp::OpenDocumentFile(const std::string& path) {
  CDocTemplate* best = nullptr;
  auto bestConfidence = CDocTemplate::Confidence::No;
  for (const auto& t : templates_) {
    CDocument* open = nullptr;
    const auto c = t->MatchDocType(path, &open);
    if (c == CDocTemplate::Confidence::AlreadyOpen) {
      if (mainFrame_) mainFrame_->ActivateDocument(open);
      AddToRecentFileList(open->GetPathName());
      return open;
    }
    if (c > bestConfidence) {  // strictly better: the first registered wins ties
      bestConfidence = c;
      best = t.get();
    }
  }
  // No template matched above No, so nothing is opened.
  if (!best) return nullptr;
  CDocument* doc = best->OpenDocumentFile(&path);
  if (doc) AddToRecentFileList(doc->GetPathName());
  return doc;
}

bool CWinApp::SaveAllModified() {
  for (const auto& t : templates_)
    for (CDocument* d : t->Documents())
      if (!d->SaveModified()) return false;
  return true;
}

void CWinApp::CloseAllDocuments() {
  for (const auto& t : templates_)
    for (CDocument* d : t->Documents()) d->OnCloseDocument();
}
