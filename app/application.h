#pragma once
// The application object: start-up in its fixed order, the document kinds,
// the state every window shares, the commands no window handles, and the
// operations with which one window opens another. It is the last stop of
// every command; whatever needs it is given it by reference.
// Thread-bound: the user-interface thread.

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_settings.h"
#include "app/recent_file_list.h"
#include "shell/command_target.h"
#include "shell/ui/document_kind.h"
#include "users/user.h"

class CameraDirectory;
struct CaptureWindowContext;
struct ImageWindowContext;
struct MeasureWindowContext;
class MeasurementResultsDock;
class MeasuringDocument;
class MainWindow;
class Document;
class DocumentFrame;
class Picture;
class UiServices;

// The steps of start-up that reach outside the program, replaceable by tests.
struct StartupServices {
  // The media framework; false when it cannot be initialised.
  std::function<bool()> initMediaFramework;
  // Non-zero on success; the directory ends with '/'.
  std::function<int(const std::string& directory)> registerDataSource;
  std::function<std::optional<User>(UiServices&)> runLogin;
  std::function<void(UiServices&, const User& currentUser, QWidget* parent)> runUserManagement;
  // The folder of per-user configuration ($XDG_CONFIG_HOME); empty: none.
  std::filesystem::path configFolder;
  // The cameras a capture window chooses from; unset: the machine's (real
  // cameras, else the simulated one).
  std::function<std::unique_ptr<CameraDirectory>()> makeCameras;
  // The user guide (an HTML file) that F1 opens; empty: none.
  std::filesystem::path userGuide;
};

class Application : public CommandTarget {
 public:
  Application(UiServices& ui, StartupServices services);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  struct StartupResult {
    bool run = false;  // true: enter the event loop
    int exitCode = 0;  // when not running
  };
  // Start-up; args are the command-line arguments after the program name.
  // show: how the main window is shown at the end.
  StartupResult StartUp(const std::vector<std::string>& args, Qt::WindowStates show = Qt::WindowNoState);
  // At the end of a run: writes the recent-file list.
  void SaveRecentFiles();

  UiServices& Ui() const { return ui_; }
  MainWindow* Window() const { return window_.get(); }

  // Document kinds, in the order they were added: the order decides which
  // kind a file opens as.
  void AddDocumentKind(DocumentKind kind);
  const std::deque<DocumentKind>& DocumentKinds() const { return kinds_; }
  // The kind by its name ("Ocularis", "视屏捕捉", "静态测量"), byte for byte.
  const DocumentKind* FindKind(std::string_view name) const;

  // A new untitled document of a kind in a new window; nullptr on failure.
  Document* OpenNewDocument(const DocumentKind& kind);
  // Opens a file as the kind that claims it (else the first kind), or
  // activates the window already showing it. nullptr on failure.
  Document* OpenFile(const std::string& path);

  // Hand-over operations; each returns whether the target kind was found.
  bool OpenCaptureWindow(int mode);
  // A copy of a picture (either row order) into a new image window, as 24
  // bits per pixel. Written with the image document.
  bool OpenImage(const Picture& picture);
  // A copy of a picture (either row order) into a new measurement window.
  // Written with the measurement document.
  bool OpenMeasurement(const Picture& picture);

  const RecentFileList& RecentFiles() const { return recentFiles_; }

  // Shared state.
  AppSettings& Settings() { return settings_; }
  const std::filesystem::path& StartupDirectory() const { return startupDirectory_; }
  int CaptureOpenMode() const { return captureOpenMode_; }
  const std::optional<User>& CurrentUser() const { return currentUser_; }

 private:
  void RegisterDocumentKinds();
  // What each kind of window takes from the application, as it is made.
  ImageWindowContext ImageContext();
  CaptureWindowContext CaptureContext();
  MeasureWindowContext MeasureContext();
  // Every measuring window, as it is made: the results dock follows it.
  void FollowMeasuringWindow(MeasuringDocument& document, DocumentFrame& frame);
  // The cameras a capture window chooses from.
  std::unique_ptr<CameraDirectory> MakeCameras();
  // The "测量结果" dock, following the active measuring window.
  void CreateResultsDock();
  Document* OpenDocument(const DocumentKind& kind, const std::string* path);
  void ChooseAndOpenFile();
  void PickPictureToMeasure();
  void ShowAbout();
  void ShowUserGuide();
  // The View menu's language choice: writes [UI] LANGUAGE ("" the system's,
  // "zh_CN", "en") and tells the user it takes effect at the next start.
  void SaveUiLanguage(const char* code);
  void Quit();

  UiServices& ui_;
  StartupServices services_;
  AppSettings settings_;
  std::filesystem::path startupDirectory_;
  int captureOpenMode_ = 0;
  std::optional<User> currentUser_;
  // [UI] LANGUAGE of the settings file, as read at start-up and after each choice.
  std::string uiLanguage_;
  RecentFileList recentFiles_{4};
  std::string lastOpenPath_;
  // A deque: documents keep references to their kinds while more are added.
  std::deque<DocumentKind> kinds_;
  std::map<const DocumentKind*, int> untitledCount_;
  MeasurementResultsDock* results_ = nullptr;  // a child of the main window
  QMetaObject::Connection resultsFollow_;
  bool resultsHiddenByUser_ = false;
  // Declared last, destroyed first: the windows and their documents go before the kinds.
  std::unique_ptr<MainWindow> window_;
};
