/*
 * Implements the application object. The constructor registers the application-level command
 * handlers. InitInstance runs start-up in a fixed order: media framework, recent-file profile,
 * document types, main frame, data source at the working directory, login, settings from the ini
 * file, then the command-line file, and only at the end shows the main frame. Each failure returns
 * a StartupResult that keeps the event loop from starting. The window-opening helpers look up a
 * document type by name and open a new document of it without a file.
 */
#include "app/ui/ocularis_app.h"

#include <QMdiArea>

#include "app/ui/about_dialog.h"
#include "app/ui/child_frame.h"
#include "app/ui/document_kinds.h"
#include "app/ui/main_frame.h"
#include "app/menu_layout.h"
#include "app/command_table.h"
#include "platform/ui_services.h"

namespace {
constexpr const char* kOleInitFailed = "OLE 初始化失败。请确保 OLE 库是正确的版本。";
constexpr const char* kDataSourceFailed = "数据库链接失败！";
constexpr const char* kProfileKey = "应用程序向导生成的本地应用程序";
constexpr const char* kAppTitle = "Lumetra Pro";
constexpr const char* kPictureFilter =
    "Image File (*.bmp, *.jpg)|*.bmp; *.jpg; *.jpeg|Windows Bitmap (*.bmp)|*.bmp|JPEG File (*.jpg;*.jpeg)|*.jpg; "
    "*.jpeg||";

// Document strings are newline-separated fields read through GetDocString; FindDocumentType
// matches the DocName field, and the second field of the capture string has the same text as
// kCaptureTypeName.
constexpr const char* kImageDocString = "Lumetra Pro\nOcularis\nOcularis\n\n\nOcularis.Document\nOcularis.Document";
constexpr const char* kCaptureDocString = "Lumetra Pro\n视屏捕捉\n视屏捕捉\n\n\nOcuGrab.Document\nOcuGrab.Document";
constexpr const char* kMeasureDocString =
    "Lumetra Pro\n静态测量\n静态测量\n测量图形文件(*.QMF)\n.QMF\nOcuGauge.Document\nOcuGauge.Document";
constexpr std::string_view kCaptureTypeName = "视屏捕捉";
constexpr std::string_view kMeasureTypeName = "静态测量";
}  // namespace

// Valid only while the current application object is a COcularisApp; static_cast performs no
// check.
COcularisApp& OcularisApp() { return *static_cast<COcularisApp*>(AfxGetApp()); }

COcularisApp::COcularisApp(UiServices& ui, StartupServices services) : CWinApp(ui), services_(std::move(services)) {
  OnCommand(CommandId::AppAbout, [this] { OnAppAbout(); });
  OnCommand(CommandId::FileNew, [] {});  // creates nothing: the program starts empty
  OnCommand(CommandId::FileOpen, [this] { OnFileOpen(); });
  OnCommand(CommandId::AppExit, [this] { OnAppExit(); });
  OnCommand(CommandId::OpenCapture, [this] { OpenCaptureWindow(0); });
  OnCommand(CommandId::OpenCaptureDefault, [this] { OpenCaptureWindow(1); });
  OnCommand(CommandId::OpenPictureAndMeasure, [this] { OnOpenPictureAndMeasure(); });
  // Runs only when a user is logged in and a user-management step is provided.
  OnCommand(CommandId::UserManagement, [this] {
    if (currentUser_ && services_.runUserManagement) services_.runUserManagement(Ui(), *currentUser_, MainFrame());
  });
  OnUpdate(CommandId::UserManagement, [this](CommandState& ui) {
    // Enabled only for a logged-in user whose m_Right is 0, and only when the management step
    // exists.
    ui.Enable(currentUser_ && currentUser_->m_Right == 0 && services_.runUserManagement);
  });
}

COcularisApp::~COcularisApp() = default;

// An empty profile folder switches off loading and saving of the recent files; otherwise the file
// sits in a subfolder named by kProfileKey and takes the title plus .ini as its name.
std::filesystem::path COcularisApp::ProfileFile() const {
  if (services_.profileFolder.empty()) return {};
  return services_.profileFolder / kProfileKey / (std::string(kAppTitle) + ".ini");
}

// Registration order is the order DocTemplates lists and FindDocumentType searches. Each template
// pairs a menu resource and document string with factories for document, frame and view; only the
// measurement type uses a CStaticChild frame.
void COcularisApp::RegisterDocumentTypes() {
  AddDocTemplate(std::make_unique<CDocTemplate>(
      *this, MenuId::Image, kImageDocString, [] { return std::make_unique<CMy008Doc>(); },
      [] { return new CChildFrame; }, [](CDocument& d) { return new CMy008View(d); }));
  AddDocTemplate(std::make_unique<CDocTemplate>(
      *this, MenuId::Capture, kCaptureDocString, [] { return std::make_unique<CCapDoc>(); },
      [] { return new CChildFrame; }, [](CDocument& d) { return new CCapView(d); }));
  AddDocTemplate(std::make_unique<CDocTemplate>(
      *this, MenuId::Measurement, kMeasureDocString, [] { return std::make_unique<CStaticMeasure>(); },
      [] { return new CStaticChild; }, [](CDocument& d) { return new CStaticMeasurView(d); }));
}

COcularisApp::StartupResult COcularisApp::InitInstance(const std::vector<std::string>& args, Qt::WindowStates show) {
  // Exit code 1 is for failures of the program itself; a failed data source or an unfinished login
  // ends with code 0.
  constexpr StartupResult kFailed{false, 1};
  // The component object system of the original platform is the media framework here.
  if (!services_.initMediaFramework || !services_.initMediaFramework()) {
    Ui().Message(kOleInitFailed, MessageButtons::Ok, MessageIcon::Error);
    return kFailed;
  }
  // Without a profile path, no recent files are loaded.
  if (const auto profile = ProfileFile(); !profile.empty()) recentFiles_.Load(profile);

  RegisterDocumentTypes();

  mainFrame_ = std::make_unique<CMainFrame>(*this);
  // If the frame cannot build its tool bars or menus, it is destroyed and start-up ends.
  if (!mainFrame_->Create()) {
    mainFrame_.reset();
    return kFailed;
  }
  // Hidden until the login and the settings are done.

  std::error_code ec;
  // ec takes any error, leaving an empty path, which the next lines turn into a directory of just
  // '/'.
  startupDirectory_ = std::filesystem::current_path(ec);
  std::string directory = startupDirectory_.string();
  // The data source expects a trailing '/', e.g. /data/app becomes /data/app/.
  if (directory.empty() || directory.back() != '/') directory += '/';

  // A missing step counts as failure, as does a result of 0.
  if (!services_.registerDataSource || services_.registerDataSource(directory) == 0) {
    Ui().Message(kDataSourceFailed, MessageButtons::Ok, MessageIcon::Warning);
    return {false, 0};
  }
  std::optional<UserSS> user = services_.runLogin ? services_.runLogin(Ui()) : std::nullopt;
  // A cancelled or failed login ends start-up quietly with code 0.
  if (!user) return {false, 0};
  currentUser_ = std::move(user);

  // Ini reads from startupDirectory_, so it must come after that is set above.
  const SettingsFile ini = Ini();
  ini.ReadScales(settings_);
  ini.ReadDrawingDefaults(settings_);

  // The command line: a file to open, or nothing (New creates no window).
  const auto file =
      std::find_if(args.begin(), args.end(), [](const std::string& a) { return !a.empty() && a[0] != '-'; });
  if (file == args.end()) {
    // Routed like the menu command, whose handler does nothing, so the program starts with no
    // document window.
    mainFrame_->ExecuteCommand(CommandId::FileNew);
  } else if (!OpenDocumentFile(*file)) {
    return kFailed;
  }

  // repaint and UpdateCommandUI give a drawn window with current states at once, without waiting
  // for the event loop or the idle timer.
  mainFrame_->setWindowState(show);
  mainFrame_->show();
  mainFrame_->repaint();
  mainFrame_->UpdateCommandUI();
  return {true, 0};
}

void COcularisApp::ExitInstance() {
  if (const auto profile = ProfileFile(); !profile.empty()) recentFiles_.Save(profile);
}

// Linear search by document name; null when no type has that name.
CDocTemplate* COcularisApp::FindDocumentType(std::string_view name) const {
  for (const auto& t : DocTemplates())
    if (t->GetDocString(DocStringIndex::DocName) == name) return t.get();
  return nullptr;
}

bool COcularisApp::OpenCaptureWindow(int mode) {
  // The mode is stored before the window opens, so CaptureOpenMode already reports it while the
  // new window is being created.
  captureOpenMode_ = mode;
  CDocTemplate* type = FindDocumentType(kCaptureTypeName);
  if (!type) return false;
  // nullptr asks the template for a new document without a file.
  type->OpenDocumentFile(nullptr);
  return true;
}

void COcularisApp::AddToRecentFileList(const std::string& path) { recentFiles_.Add(path); }

void COcularisApp::OnFileOpen() {
  FileChooserRequest request;
  request.filter = kPictureFilter;
  // The chooser starts at the path last picked in this dialog.
  request.initialName = lastOpenPath_;
  request.overwritePrompt = false;
  auto path = Ui().ChooseOpenFile(request);
  if (!path) return;
  lastOpenPath_ = *path;
  OpenDocumentFile(*path);
}

void COcularisApp::OnOpenPictureAndMeasure() {
  FileChooserRequest request;
  request.filter = kPictureFilter;
  request.defaultExtension = "jpg";
  request.overwritePrompt = false;
  auto path = Ui().ChooseOpenFile(request);
  if (!path) return;
  CDocTemplate* type = FindDocumentType(kMeasureTypeName);
  if (!type) return;
  // The measurement window opens first and the picture is then attached to its document; if the
  // cast fails nothing is attached.
  if (auto* doc = dynamic_cast<CStaticMeasure*>(type->OpenDocumentFile(nullptr))) doc->AttachPictureFile(*path);
}

void COcularisApp::OnAppAbout() {
  CAboutDlg dialog(MainFrame());
  Ui().RunDialog(dialog);
}

void COcularisApp::OnAppExit() {
  // close() goes through CMainFrame::closeEvent, so unsaved documents are asked about and the exit
  // can be cancelled.
  if (MainFrame()) MainFrame()->close();  // asks every unsaved document
}
