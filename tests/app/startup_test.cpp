/*
 * Drives the shell application's start-up through the ShellTest fixture and checks its call order,
 * its exit paths and what the first window shows. StartUp calls the injected StartupServices in a
 * fixed order: media framework, data source, login. Each failure stops the later calls. The
 * fixture's Start, Frame, ActiveDoc and WindowCount wrap one Application held in app, so a test
 * that starts more than once resets app and settles before the next start. Other tests follow
 * command-line files into image or measurement windows, the recent-file profile across runs, the
 * fit zoom of a large picture, keyboard focus and file names that are not UTF-8.
 */
#include <unistd.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <filesystem>
#include <utility>

#include "imaging/ui/image_document.h"
#include "imaging/zoom.h"
#include "shell/menu_layout.h"
#include "shell/ui/document_kind.h"
#include "tests/app/shell_fixture.h"

TEST_F(ShellTest, StartupOrderAndExitPaths) {
  // One start-up scenario: the three service results to inject, the expected StartUp result, the
  // messages the scripted UI must see, and the services that must be called, in order.
  struct Case {
    const char* name;
    bool media, dataSource, login;
    bool run;
    int exitCode;
    std::vector<std::string> messages;
    std::vector<std::string> calls;  // data source call without its folder
  };
  // A failure stops every later service. A media failure calls only media and exits with 1. A
  // data-source failure stops before login and exits with 0. A cancelled login also exits with 0,
  // but shows no message.
  const Case cases[] = {
      {"media framework fails",
       false,
       true,
       true,
       false,
       1,
       {"无法初始化 GStreamer 多媒体框架。请确认 GStreamer 已正确安装。"},
       {"media"}},
      {"data source fails", true, false, true, false, 0, {"数据库链接失败！"}, {"media", "datasource"}},
      {"login cancelled", true, true, false, false, 0, {}, {"media", "datasource", "login"}},
      {"login succeeds", true, true, true, true, 0, {}, {"media", "datasource", "login"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh script, so queued messages cannot carry over; Done() later checks
    // that every queued message was used.
    ScriptedUiServices script;
    for (const auto& m : c.messages) script.ExpectMessage(m);
    std::vector<std::string> seen;
    bool hiddenDuringLogin = false;
    // This is assigned only after the Application is built, but runLogin reads it. StartUp runs
    // after the assignment, so the lambda never sees null.
    Application* starting = nullptr;
    StartupServices s;
    s.initMediaFramework = [&] {
      seen.push_back("media");
      return c.media;
    };
    s.registerDataSource = [&](const std::string&) {
      seen.push_back("datasource");
      // The data source service answers with an int; here 1 stands for success and 0 for failure.
      return c.dataSource ? 1 : 0;
    };
    s.runLogin = [&](UiServices&) -> std::optional<User> {
      seen.push_back("login");
      // Records whether the main window already exists but is still hidden while the login runs.
      hiddenDuringLogin = starting->Window() && !starting->Window()->isVisible();
      return c.login ? std::optional<User>(User{}) : std::nullopt;
    };
    Application a(script, s);
    starting = &a;
    const auto r = a.StartUp({});
    EXPECT_EQ(r.run, c.run);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(seen, c.calls);
    EXPECT_TRUE(script.Done());
    // Only cases that reach the login can have set the flag.
    if (c.media && c.dataSource) {
      EXPECT_TRUE(hiddenDuringLogin);
    }
    // The window is shown, and a user is stored, exactly when StartUp reports run.
    EXPECT_EQ(a.Window() && a.Window()->isVisible(), c.run);
    EXPECT_EQ(a.CurrentUser().has_value(), c.run);
  }
}

TEST_F(ShellTest, StartsEmptyWithMenu129AndTheStartupFolder) {
  // Starting with no arguments gives no document windows and the capture menu. The fixture's calls
  // log records the data source call with its folder: the working folder plus a trailing slash.
  const auto r = Start();
  ASSERT_TRUE(r.run);
  EXPECT_TRUE(Frame().isVisible());
  EXPECT_EQ(Frame().CurrentMenu(), MenuId::Capture);
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(Frame().windowTitle(), "Lumetra Pro");
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(calls, (std::vector<std::string>{"media", "datasource " + cwd + "/", "login"}));
  EXPECT_EQ(app->StartupDirectory(), std::filesystem::current_path());
}

TEST_F(ShellTest, CommandLineFileOpensAsImageWindowOrEndsStartup) {
  const std::string bmp = WritePicture("arg.bmp", "BMP");
  ASSERT_TRUE(Start({bmp}).run);
  ASSERT_EQ(WindowCount(), 1);
  const Document* doc = ActiveDoc();
  EXPECT_EQ(doc->Kind().name, "Ocularis");
  EXPECT_EQ(doc->Path(), bmp);
  EXPECT_EQ(Frame().CurrentMenu(), MenuId::Image);
  EXPECT_EQ(app->RecentFiles().Entries(), std::vector<std::string>{bmp});

  // Drop the first application before starting again, so that Frame and app refer to the new one.
  app.reset();
  Settle();
  const std::string missing = "/nonexistent/x.bmp";
  ui.ExpectMessage("");  // the image window's message 39002, naming the file
  const auto r = Start({missing});
  // rfind at position 0 tests for a prefix: the message must begin with the read-error text that
  // names the path, and the rest of it is not pinned.
  EXPECT_EQ(ui.Messages().back().rfind("无法读取图像文件“" + missing + "”：", 0), 0u) << ui.Messages().back();
  // A file that fails to open ends start-up with a nonzero code, and the main window is never
  // shown.
  EXPECT_FALSE(r.run);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(Frame().isVisible());
  EXPECT_TRUE(ui.Done());
}

// What a file session hands over on a double click: a measurement file, its
// extension in either case, opens in a measurement window after the login.
TEST_F(ShellTest, CommandLineMeasurementFileOpensInAMeasurementWindow) {
  const auto copy = [&](const std::string& name) {
    // Each copy is named with the process id as a prefix, so concurrent runs in one temp folder do
    // not share files; tempFiles collects the paths for the fixture.
    const auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
    std::filesystem::copy_file(OCULARIS_TEST_DATA_DIR "/measure/sample.qmf", path,
                               std::filesystem::copy_options::overwrite_existing);
    tempFiles.push_back(path.string());
    return path.string();
  };
  const std::string lower = copy("lower.qmf"), upper = copy("UPPER.QMF"), dashed = copy("-dashed.qmf");
  // The third argument list puts "--" before a name that starts with a dash, so the name is taken
  // as a file. args.back() is always the file, and the checks compare against it.
  for (const auto& args : std::vector<std::vector<std::string>>{{lower}, {upper}, {"--", dashed}}) {
    SCOPED_TRACE(args.back());
    ASSERT_TRUE(Start(args).run);
    ASSERT_EQ(WindowCount(), 1);
    EXPECT_EQ(ActiveDoc()->Kind().name, "静态测量");
    EXPECT_EQ(ActiveDoc()->Path(), args.back());
    EXPECT_EQ(Frame().CurrentMenu(), MenuId::Measurement);
    app.reset();
    Settle();
  }
}

TEST_F(ShellTest, RecentFilesLiveInTheProgramsConfigFolderAcrossRuns) {
  const auto folder = std::filesystem::temp_directory_path() / ("config_" + std::to_string(::getpid()));
  const auto profile = folder / "Ocularis" / "profile.ini";
  const auto oldProfile = folder / "应用程序向导生成的本地应用程序" / "Lumetra Pro.ini";
  const std::string bmp = WritePicture("recent.bmp", "BMP");
  StartupServices s = Services();
  s.configFolder = folder;
  // One run: start with args, take the recent list before saving it, then save, destroy the
  // application and settle, so each call starts from what the previous one wrote.
  const auto run = [&](std::vector<std::string> args) {
    app = std::make_unique<Application>(ui, s);
    EXPECT_TRUE(app->StartUp(args).run);
    const std::vector<std::string> entries = app->RecentFiles().Entries();
    app->SaveRecentFiles();
    app.reset();
    Settle();
    return entries;
  };

  // The list of an earlier version is read once, where that version kept it.
  RecentFileList old(4);
  old.Add("/old.bmp");
  ASSERT_TRUE(old.Save(oldProfile));
  // The command-line file goes in front of the entry read from oldProfile, and the program's own
  // profile file exists afterwards.
  EXPECT_EQ(run({bmp}), (std::vector<std::string>{bmp, "/old.bmp"}));
  EXPECT_TRUE(std::filesystem::exists(profile));

  // From then on the program's own file counts.
  RecentFileList changedOld(4);
  changedOld.Add("/other.bmp");
  ASSERT_TRUE(changedOld.Save(oldProfile));
  // oldProfile now lists another file, yet the list still equals the first run's, so once profile
  // exists oldProfile is not read again.
  EXPECT_EQ(run({}), (std::vector<std::string>{bmp, "/old.bmp"}));
  std::filesystem::remove_all(folder);
}

// A picture on the command line (a double click in the file session) is
// fitted into the document area at the size the area has once the main
// window is shown, not into the area of a window not yet laid out.
TEST_F(ShellTest, CommandLinePictureIsFittedIntoTheShownDocumentArea) {
  const std::string bmp = WritePicture("large.bmp", "BMP", 1600, 1200);
  // Covers a normal and a maximised first show. The expected zoom is computed from the viewport
  // size read after Settle, so a fit computed against an earlier, smaller area would fail the
  // check.
  for (const Qt::WindowStates show : {Qt::WindowStates(Qt::WindowNoState), Qt::WindowStates(Qt::WindowMaximized)}) {
    SCOPED_TRACE(static_cast<int>(show));
    ui.AnswerAlways("CDeviceSDLG", [](ModalDialog&) { return kDialogOk; });
    app = std::make_unique<Application>(ui, Services());
    ASSERT_TRUE(app->StartUp({bmp}, show).run);
    Settle();
    auto* image = qobject_cast<ImageDocument*>(ActiveDoc());
    ASSERT_NE(image, nullptr);
    const QSize area = Frame().MdiArea()->viewport()->size();
    EXPECT_EQ(image->Zoom(), zoom::InitialFit(1600, 1200, area.width(), area.height()))
        << area.width() << " x " << area.height();
    // The largest step that fits: the picture fills the area in one direction.
    const int larger = zoom::ZoomIn(image->Zoom());
    EXPECT_TRUE(zoom::ZoomedSize(1600, larger) > area.width() || zoom::ZoomedSize(1200, larger) > area.height());
    // Rules out a degenerate, tiny area, for which a tiny fit would also pass the two checks
    // above.
    EXPECT_GT(area.width(), 400);
    app.reset();
    Settle();
  }
}

// Without a window session nobody hands the keyboard on after the login:
// the main window takes it, so its keys work at once.
TEST_F(ShellTest, MainWindowHasTheKeyboardAfterTheLogin) {
  ASSERT_TRUE(Start().run);
  // Waits up to 2000 ms for the frame to become the active window before any key is sent.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), 2000));
  QWidget* active = QApplication::activeWindow();
  ASSERT_EQ(active, &Frame());
  // Ctrl+N, sent to the active window, opens a new capture document numbered 1.
  QTest::keyClick(active, Qt::Key_N, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(WindowCount(), 1);
  EXPECT_EQ(ActiveDoc()->Title(), "视频捕捉1");
}

// File names are bytes: one that is not UTF-8 opens by its own bytes.
TEST_F(ShellTest, CommandLineNamesThatAreNotUtf8OpenAsGiven) {
  // Moves a file into the temp folder under a pid-prefixed name that may hold raw bytes that are
  // not UTF-8, and records the new path in tempFiles.
  const auto rename = [&](const std::string& from, const std::string& name) {
    const std::string to =
        (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
    std::filesystem::rename(from, to);
    tempFiles.push_back(to);
    return to;
  };
  const std::string picture = rename(WritePicture("plain.bmp", "BMP"), "pic\xff.bmp");
  const std::string qmfCopy =
      (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_m.qmf")).string();
  std::filesystem::copy_file(OCULARIS_TEST_DATA_DIR "/measure/sample.qmf", qmfCopy,
                             std::filesystem::copy_options::overwrite_existing);
  // The measurement copy also carries an upper-case extension, so both the byte handling and the
  // case-blind extension match are exercised.
  const std::string measurements = rename(qmfCopy, "m\xfe\xff.QMF");
  for (const auto& [path, kind] : {std::pair{picture, "Ocularis"}, std::pair{measurements, "静态测量"}}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(Start({path}).run);
    ASSERT_EQ(WindowCount(), 1);
    EXPECT_EQ(ActiveDoc()->Kind().name, kind);
    EXPECT_EQ(ActiveDoc()->Path(), path);
    // The streamed operand runs only when the check fails, that is, when Messages() is non-empty,
    // so back() is never called on an empty list.
    EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().back();
    app.reset();
    Settle();
  }
}
