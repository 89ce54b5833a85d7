/*
 * Implements the ShellTest fixture. One QApplication is shared by every suite. Start builds an
 * Application over scripted dialog answers and logging start-up services. TearDown destroys it,
 * drains deferred deletions and removes the pictures written by WritePicture. Services appends
 * each call to `calls` in order, and its camera factory reads `cameras` and `cameraCount`, so
 * tests set those before Start.
 */
#include "tests/app/shell_fixture.h"

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <filesystem>

#include "shell/ui/document.h"

// The font configuration library keeps its caches for the life of the
// process; the leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

void ShellTest::SetUpTestSuite() {
  // Static because QApplication needs argc and argv to stay valid for its whole life; later suites
  // reuse the existing instance.
  static int argc = 1;
  static char name[] = "test_app_shell";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

void ShellTest::TearDown() {
  // The application goes first so widgets it hands to deleteLater are deleted here, not during the
  // next test.
  app.reset();
  Settle();
  for (const auto& f : tempFiles) std::filesystem::remove(f);
}

void ShellTest::Settle() {
  // Deletes are flushed again after processing events, since queued calls may schedule more.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

StartupServices ShellTest::Services(int right) {
  StartupServices s;
  s.initMediaFramework = [this] {
    calls.push_back("media");
    return true;
  };
  s.registerDataSource = [this](const std::string& dir) {
    calls.push_back("datasource " + dir);
    return 1;
  };
  s.runLogin = [this, right](UiServices&) -> std::optional<User> {
    calls.push_back("login");
    User u;
    u.userId = 1;
    u.name = "admin";
    u.right = right;
    return u;
  };
  s.runUserManagement = [this](UiServices&, const User& u, QWidget*) { calls.push_back("management " + u.name); };
  s.makeCameras = [this] {
    auto directory = std::make_unique<CameraDirectory>();
    directory->Add(std::make_unique<FakeCameraBackend>(cameraCount, cameras));
    return directory;
  };
  return s;
}

Application::StartupResult ShellTest::Start(std::vector<std::string> args, int right) {
  // That dialog is answered OK each time, so start-up never blocks.
  ui.AnswerAlways("CDeviceSDLG", [](ModalDialog&) { return kDialogOk; });
  app = std::make_unique<Application>(ui, Services(right));
  auto r = app->StartUp(args);
  Settle();
  return r;
}

std::string ShellTest::WritePicture(const std::string& name, const char* format, int width, int height) {
  // The process id prefix keeps parallel runs from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 30));
  EXPECT_TRUE(image.save(QString::fromStdString(path.string()), format));
  tempFiles.push_back(path.string());
  return path.string();
}

int ShellTest::WindowCount() { return static_cast<int>(Frame().Documents().size()); }
