#include "app/application.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <opencv2/core.hpp>

#include "app/about_dialog.h"
#include "app/command_line.h"
#include "capture/default_cameras.h"
#include "capture/ui/capture_window_kind.h"
#include "imaging/image_threads.h"
#include "imaging/ui/image_window_kind.h"
#include "measure/still_picture.h"
#include "measure/ui/measurement_document.h"
#include "measure/ui/measurement_results_dock.h"
#include "measure/ui/measurement_window_kind.h"
#include "platform/picture.h"
#include "platform/picture_file.h"
#include "platform/reasons.h"
#include "platform/ui_services.h"
#include "platform/ui_text.h"
#include "shell/ui/document_frame.h"
#include "shell/ui/main_window.h"

namespace {
// The pictures the open choosers offer: the descriptions are the user's, the
// patterns the chooser's.
std::string PictureFilter() {
  return UiTr("Application", "Image File (*.bmp, *.jpg)") + "|*.bmp; *.jpg; *.jpeg|" +
         UiTr("Application", "Windows Bitmap (*.bmp)") + "|*.bmp|" + UiTr("Application", "JPEG File (*.jpg;*.jpeg)") +
         "|*.jpg; *.jpeg||";
}

// The values of [UI] LANGUAGE that the View menu's language items write.
struct LanguageChoice {
  CommandId id;
  const char* code;
};
constexpr LanguageChoice kLanguageChoices[] = {{CommandId::ViewLanguageSystem, ""},
                                               {CommandId::ViewLanguageChinese, "zh_CN"},
                                               {CommandId::ViewLanguageEnglish, "en"}};
constexpr std::string_view kImageKind = kImageKindName;
constexpr std::string_view kCaptureKind = kCaptureKindName;
constexpr std::string_view kMeasurementKind = kMeasurementKindName;

// The recent-file list, and where earlier versions kept it.
std::filesystem::path RecentFilesProfile(const std::filesystem::path& config) {
  return config / "Ocularis" / "profile.ini";
}
std::filesystem::path OldRecentFilesProfile(const std::filesystem::path& config) {
  return config / "应用程序向导生成的本地应用程序" / "Lumetra Pro.ini";
}

// A "file://" URL of a path, its bytes outside the unreserved ones escaped
// (the path need not be UTF-8).
std::string FileUrl(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
        std::string_view("-._~/").find(c) != std::string_view::npos) {
      url += c;
    } else {
      url += '%';
      url += kHex[b >> 4];
      url += kHex[b & 0xF];
    }
  }
  return url;
}

// The window system gives a newly shown window its size (a window session
// maximises it, adds its frame) once the window is mapped: waits until then,
// at most a second, and lays the window out at that size.
void SettleWindowSize(QWidget& window) {
  if (QWindow* handle = window.windowHandle()) {
    QDeadlineTimer deadline(1000);
    QTimer wake;
    wake.start(50);  // WaitForMoreEvents returns at least this often
    while (!handle->isExposed() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (QLayout* layout = window.layout()) layout->activate();
}

// Same file, whatever the spelling of the path.
bool SamePath(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}
}  // namespace

Application::Application(UiServices& ui, StartupServices services) : ui_(ui), services_(std::move(services)) {
  OnCommand(CommandId::AppAbout, [this] { ShowAbout(); });
  OnCommand(CommandId::HelpGuide, [this] { ShowUserGuide(); });
  OnCommand(CommandId::FileNew, [] {});  // creates nothing: the program starts empty
  OnCommand(CommandId::FileOpen, [this] { ChooseAndOpenFile(); });
  OnCommand(CommandId::AppExit, [this] { Quit(); });
  OnCommand(CommandId::OpenCapture, [this] { OpenCaptureWindow(0); });
  OnCommand(CommandId::OpenCaptureDefault, [this] { OpenCaptureWindow(1); });
  OnCommand(CommandId::OpenPictureAndMeasure, [this] { PickPictureToMeasure(); });
  OnCommand(CommandId::UserManagement, [this] {
    if (currentUser_ && services_.runUserManagement) services_.runUserManagement(Ui(), *currentUser_, Window());
  });
  OnUpdate(CommandId::UserManagement, [this](CommandState& s) {
    s.Enable(currentUser_ && currentUser_->right == kRightAdministrator && services_.runUserManagement);
  });
  for (const LanguageChoice& choice : kLanguageChoices) {
    OnCommand(choice.id, [this, code = choice.code] { SaveUiLanguage(code); });
    OnUpdate(choice.id, [this, code = choice.code](CommandState& s) {
      s.Enable(!settings_.file.empty());
      s.Check(!settings_.file.empty() && uiLanguage_ == code);
    });
  }
}

Application::~Application() = default;

// One line per kind; the order decides which kind a file opens as.
void Application::RegisterDocumentKinds() {
  const MeasuringWindowMade follow = std::bind_front(&Application::FollowMeasuringWindow, this);
  AddDocumentKind(ImageWindowKind(Ui(), std::bind_front(&Application::ImageContext, this)));
  AddDocumentKind(CaptureWindowKind(Ui(), std::bind_front(&Application::CaptureContext, this), follow));
  AddDocumentKind(MeasurementWindowKind(Ui(), std::bind_front(&Application::MeasureContext, this), follow));
}

void Application::FollowMeasuringWindow(MeasuringDocument& made, DocumentFrame& frame) {
  // The results stop showing a window's measurements before they go.
  QObject::connect(&frame, &QObject::destroyed, results_, [this, document = &made] {
    if (results_->Session() == &document->Session()) results_->ShowSession(nullptr);
  });
}

Application::StartupResult Application::StartUp(const std::vector<std::string>& args, Qt::WindowStates show) {
  constexpr StartupResult kFailed{false, 1};
  if (!services_.initMediaFramework || !services_.initMediaFramework()) {
    Ui().Message(UiTr("Application", "无法初始化 GStreamer 多媒体框架。请确认 GStreamer 已正确安装。"),
                 MessageButtons::Ok, MessageIcon::Error);
    return kFailed;
  }
  if (!services_.configFolder.empty()) {
    const auto profile = RecentFilesProfile(services_.configFolder);
    recentFiles_.Load(std::filesystem::exists(profile) ? profile : OldRecentFilesProfile(services_.configFolder));
  }

  RegisterDocumentKinds();

  window_ = std::make_unique<MainWindow>(*this);
  if (!window_->Create()) {
    window_.reset();
    return kFailed;
  }
  CreateResultsDock();
  // Hidden until the login and the settings are done.

  std::error_code ec;
  startupDirectory_ = std::filesystem::current_path(ec);
  settings_ = AppSettings(startupDirectory_);
  std::string directory = startupDirectory_.string();
  if (directory.empty() || directory.back() != '/') directory += '/';

  if (!services_.registerDataSource || services_.registerDataSource(directory) == 0) {
    Ui().Message(UiTr("Application", "数据库链接失败！"), MessageButtons::Ok, MessageIcon::Warning);
    return {false, 0};
  }
  std::optional<User> user = services_.runLogin ? services_.runLogin(Ui()) : std::nullopt;
  if (!user) return {false, 0};
  currentUser_ = std::move(user);

  settings_.ReadAtStartUp();
  uiLanguage_ = ReadUiLanguageSetting(settings_.file);
  ApplyImageThreadsSetting(settings_.imageThreads);

  // Shown before the command line's file opens: a picture is fitted into the
  // document area, which has its real size only once the window has its own.
  if (show & Qt::WindowMaximized)
    if (const QScreen* screen = window_->screen()) window_->setGeometry(screen->availableGeometry());
  window_->setWindowState(show);
  window_->show();
  SettleWindowSize(*window_);

  // The command line: a file to open, or nothing (New creates no window).
  const std::string file = ParseOcularisCommandLine(args).file;
  if (file.empty()) {
    window_->ExecuteCommand(CommandId::FileNew);
  } else if (!OpenFile(file)) {
    window_->hide();
    return kFailed;
  }

  window_->repaint();
  window_->UpdateActions();
  // The login window had the keyboard; without a window session nobody hands
  // it on, and the program's keys (Ctrl+N) would reach no window.
  window_->raise();
  window_->activateWindow();
  return {true, 0};
}

void Application::SaveRecentFiles() {
  if (!services_.configFolder.empty()) recentFiles_.Save(RecentFilesProfile(services_.configFolder));
}

void Application::AddDocumentKind(DocumentKind kind) { kinds_.push_back(std::move(kind)); }

const DocumentKind* Application::FindKind(std::string_view name) const {
  for (const DocumentKind& kind : kinds_)
    if (kind.name == name) return &kind;
  return nullptr;
}

Document* Application::OpenNewDocument(const DocumentKind& kind) { return OpenDocument(kind, nullptr); }

Document* Application::OpenFile(const std::string& path) {
  if (!window_ || kinds_.empty()) return nullptr;
  for (Document* open : window_->Documents())
    if (!open->Path().empty() && SamePath(open->Path(), path)) {
      window_->Activate(*open);
      recentFiles_.Add(open->Path());
      return open;
    }
  const auto claiming =
      std::find_if(kinds_.begin(), kinds_.end(), [&](const DocumentKind& k) { return k.Claims(path); });
  return OpenDocument(claiming != kinds_.end() ? *claiming : kinds_.front(), &path);
}

Document* Application::OpenDocument(const DocumentKind& kind, const std::string* path) {
  if (!window_ || !kind.makeWindow) return nullptr;
  DocumentFrame* frame = kind.makeWindow(kind);
  if (!frame) return nullptr;
  Document& document = frame->GetDocument();
  // A document that takes a file's name puts it at the top of the recent files.
  QObject::connect(&document, &Document::PathChanged, &document,
                   [this, &document] { recentFiles_.Add(document.Path()); });
  if (!(path ? document.LoadFile(*path) : document.NewFile())) {
    delete frame;  // and with it the document
    return nullptr;
  }
  if (path) {
    document.SetPath(*path);
  } else {
    //: A new document's title: the name of its kind (%1) and a running number (%2).
    document.SetTitle(
        FormatText(UiTr("Application", "%1%2"), {kind.ShownName(), std::to_string(++untitledCount_[&kind])}));
  }
  window_->AddDocumentWindow(frame);
  return &document;
}

bool Application::OpenCaptureWindow(int mode) {
  captureOpenMode_ = mode;
  const DocumentKind* kind = FindKind(kCaptureKind);
  if (!kind) return false;
  OpenNewDocument(*kind);
  return true;
}

void Application::ChooseAndOpenFile() {
  FileChooserRequest request;
  request.filter = PictureFilter();
  request.initialName = lastOpenPath_;
  request.overwritePrompt = false;
  auto path = Ui().ChooseOpenFile(request);
  if (!path) return;
  lastOpenPath_ = *path;
  OpenFile(*path);
}

void Application::CreateResultsDock() {
  results_ = new MeasurementResultsDock(Ui(), window_.get());
  results_->hide();  // until a measuring window is first active
  window_->addDockWidget(Qt::RightDockWidgetArea, results_);
  QObject::connect(window_.get(), &MainWindow::ActiveDocumentChanged, results_, [this](Document* document) {
    QObject::disconnect(resultsFollow_);
    auto* measuring = qobject_cast<MeasuringDocument*>(document);
    results_->ShowSession(measuring ? &measuring->Session() : nullptr);
    if (!measuring) return;
    resultsFollow_ = QObject::connect(measuring, &MeasuringDocument::MeasurementsChanged, results_,
                                      &MeasurementResultsDock::Refresh);
    if (resultsHiddenByUser_ || results_->isVisible()) return;
    results_->show();
    window_->resizeDocks({results_}, {480}, Qt::Horizontal);
  });
  OnCommand(CommandId::ViewResults, [this] {
    resultsHiddenByUser_ = results_->isVisible();
    results_->setVisible(!resultsHiddenByUser_);
  });
  OnUpdate(CommandId::ViewResults, [this](CommandState& s) { s.Check(results_->isVisible()); });
}

std::unique_ptr<CameraDirectory> Application::MakeCameras() {
  return services_.makeCameras ? services_.makeCameras() : MakeDefaultCameras();
}

ImageWindowContext Application::ImageContext() {
  ImageWindowContext context;
  context.openMeasurement = [this](const Picture& picture) { return OpenMeasurement(picture); };
  return context;
}

CaptureWindowContext Application::CaptureContext() {
  CaptureWindowContext context;
  context.measure = MeasureContext();
  context.settings = &settings_.capture;
  context.settingsFile = settings_.file;
  context.openMode = captureOpenMode_;
  context.makeCameras = [this] { return MakeCameras(); };
  context.openMeasurement = [this](const Picture& picture) { return OpenMeasurement(picture); };
  return context;
}

MeasureWindowContext Application::MeasureContext() {
  MeasureWindowContext context;
  context.settings = &settings_.measure;
  context.settingsFile = settings_.file;
  context.openImage = [this](const Picture& picture) { return OpenImage(picture); };
  return context;
}

void Application::PickPictureToMeasure() {
  FileChooserRequest request;
  request.filter = PictureFilter();
  request.defaultExtension = "jpg";
  request.overwritePrompt = false;
  auto path = Ui().ChooseOpenFile(request);
  if (!path) return;
  const DocumentKind* kind = FindKind(kMeasurementKind);
  if (!kind) return;
  // Read first: a picture that cannot be read opens no empty window.
  cv::Mat upright;
  std::string error;
  if (!ReadPictureFileBgr(*path, upright, &error)) {
    Ui().Message(FormatText(UiTr("Application", "无法打开图片“%1”：%2"), {*path, ReasonForUser(error)}),
                 MessageButtons::Ok, MessageIcon::Warning);
    return;
  }
  // Taken as decoded (a large picture is not copied); the window turns it
  // into its own row order where it lies.
  Picture picture = Picture::FromMat(std::move(upright), false);
  if (auto* document = qobject_cast<MeasurementDocument*>(OpenNewDocument(*kind)))
    document->AttachPicture(std::move(picture));
}

bool Application::OpenImage(const Picture& picture) {
  const DocumentKind* kind = FindKind(kImageKind);
  if (!kind) return false;
  // The window is made first and fits itself to no picture; the picture then
  // arrives at actual size.
  if (auto* document = qobject_cast<ImageDocument*>(OpenNewDocument(*kind))) document->LoadPicture(picture);
  return true;
}

bool Application::OpenMeasurement(const Picture& picture) {
  const DocumentKind* kind = FindKind(kMeasurementKind);
  if (!kind) return false;
  if (auto* document = qobject_cast<MeasurementDocument*>(OpenNewDocument(*kind))) document->AttachPicture(picture);
  return true;
}

void Application::ShowAbout() {
  AboutDialog dialog(Window());
  Ui().RunDialog(dialog);
}

void Application::ShowUserGuide() {
  const std::filesystem::path& guide = services_.userGuide;
  std::error_code ec;
  if (guide.empty() || !std::filesystem::is_regular_file(guide, ec)) {
    Ui().Message(FormatText(UiTr("Application", "找不到用户指南“%1”。请重新安装本程序。"), {guide.string()}),
                 MessageButtons::Ok, MessageIcon::Warning);
    return;
  }
  if (!Ui().OpenUrl(FileUrl(guide.string())))
    Ui().Message(
        FormatText(UiTr("Application", "无法打开用户指南“%1”：没有找到显示网页的程序。请用浏览器打开这个文件。"),
                   {guide.string()}),
        MessageButtons::Ok, MessageIcon::Warning);
}

void Application::SaveUiLanguage(const char* code) {
  const bool saved = WriteUiLanguageSetting(settings_.file, code);
  // The ticks show what the file holds now, whatever became of the write.
  uiLanguage_ = ReadUiLanguageSetting(settings_.file);
  if (!saved) {
    Ui().Message(FormatText(UiTr("Application", "无法将界面语言保存到文件“%1”。"), {settings_.file.string()}),
                 MessageButtons::Ok, MessageIcon::Warning);
    return;
  }
  Ui().Info(UiTr("Application", "界面语言将在下次启动时更改。"));
}

void Application::Quit() {
  if (Window()) Window()->close();  // asks every unsaved document
}
