#pragma once
// The application object: start-up in its fixed order, the state every
// window shares, the commands no window handles, and the operations with
// which one window opens another.
// Thread-bound: the user-interface thread.

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_settings.h"
#include "app/recent_file_list.h"
#include "app/ui/win_app.h"
#include "users/user_record.h"

class Picture;

// The steps of start-up that reach outside the program, replaceable by tests.
struct StartupServices {
  // The media framework; false when it cannot be initialised.
  std::function<bool()> initMediaFramework;
  // Non-zero on success; the directory ends with '/'.
  std::function<int(const std::string& directory)> registerDataSource;
  std::function<std::optional<UserSS>(UiServices&)> runLogin;
  std::function<void(UiServices&, const UserSS& currentUser, QWidget* parent)> runUserManagement;
  // Folder of the per-user profile (recent files); empty: no profile.
  std::filesystem::path profileFolder;
};

class COcularisApp : public CWinApp {
 public:
  COcularisApp(UiServices& ui, StartupServices services);
  ~COcularisApp() override;

  struct StartupResult {
    bool run = false;  // true: enter the event loop
    int exitCode = 0;  // when not running
  };
  // Start-up; args are the command-line arguments after the program name.
  // show: how the main window is shown at the end.
  StartupResult InitInstance(const std::vector<std::string>& args, Qt::WindowStates show = Qt::WindowNoState);
  // At the end of a run: writes the recent-file list.
  void ExitInstance();

  // Document types by document name ("Ocularis", "视屏捕捉", "静态测量").
  CDocTemplate* FindDocumentType(std::string_view name) const;

  // Hand-over operations; each returns whether the target type was found.
  bool OpenCaptureWindow(int mode);
  // A complete BMP file in memory into a new image window. Written with the
  // image document.
  bool OpenImageDocumentFromBmp(const std::uint8_t* bytes, std::size_t length);
  // A 24-bit frame into a new measurement window (three copies). Written with
  // the measurement document.
  bool OpenMeasurementDocumentFromFrame(const Picture& frame);
  // Bottom-up 24-bit rows (stride 3 * width rounded up to 4) into a new
  // measurement window. Written with the measurement document.
  bool OpenMeasurementDocumentFromPixels(int width, int height, const std::uint8_t* rows);

  void AddToRecentFileList(const std::string& path) override;
  const RecentFileList& RecentFiles() const { return recentFiles_; }

  // Shared state.
  AppSettings& Settings() { return settings_; }
  const std::filesystem::path& StartupDirectory() const { return startupDirectory_; }
  SettingsFile Ini() const { return SettingsFile(startupDirectory_); }
  int CaptureOpenMode() const { return captureOpenMode_; }
  const std::optional<UserSS>& CurrentUser() const { return currentUser_; }

 private:
  void RegisterDocumentTypes();
  void OnFileOpen();
  void OnOpenPictureAndMeasure();
  void OnAppAbout();
  void OnAppExit();
  std::filesystem::path ProfileFile() const;

  StartupServices services_;
  AppSettings settings_;
  std::filesystem::path startupDirectory_;
  int captureOpenMode_ = 0;
  std::optional<UserSS> currentUser_;
  RecentFileList recentFiles_{4};
  std::string lastOpenPath_;
};

COcularisApp& OcularisApp();
