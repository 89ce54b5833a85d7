/*
 * Runs the start-up checks against COcularisApp through the ShellTest fixture. They cover the
 * order media framework, data source, login, with each failure stopping the later calls; the empty
 * first state; a command-line file; and the recent-file profile. Tests that start twice reset app
 * and settle in between, so the fixture's Frame refers to the new application.
 */
#include <unistd.h>

#include <QMdiArea>
#include <filesystem>

#include "app/menu_layout.h"
#include "app/ui/document_kind.h"
#include "tests/app/ui/shell_fixture.h"

TEST_F(ShellTest, StartupOrderAndExitPaths) {
  struct Case {
    const char* name;
    bool media, dataSource, login;
    bool run;
    int exitCode;
    std::vector<std::string> messages;
    std::vector<std::string> calls;  // data source call without its folder
  };
  // A media failure exits with 1 after its message. A data-source failure and a cancelled login
  // exit with 0, and only a successful login leaves run set.
  const Case cases[] = {
      {"media framework fails",
       false,
       true,
       true,
       false,
       1,
       {"OLE 初始化失败。请确保 OLE 库是正确的版本。"},
       {"media"}},
      {"data source fails", true, false, true, false, 0, {"数据库链接失败！"}, {"media", "datasource"}},
      {"login cancelled", true, true, false, false, 0, {}, {"media", "datasource", "login"}},
      {"login succeeds", true, true, true, true, 0, {}, {"media", "datasource", "login"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUiServices script;
    for (const auto& m : c.messages) script.ExpectMessage(m);
    std::vector<std::string> seen;
    bool hiddenDuringLogin = false;
    // Assigned after construction; runLogin reads it only during StartUp, which comes later.
    COcularisApp* starting = nullptr;
    StartupServices s;
    s.initMediaFramework = [&] {
      seen.push_back("media");
      return c.media;
    };
    s.registerDataSource = [&](const std::string&) {
      seen.push_back("datasource");
      return c.dataSource ? 1 : 0;
    };
    s.runLogin = [&](UiServices&) -> std::optional<UserSS> {
      seen.push_back("login");
      // True when the frame exists but is not yet shown while the login runs.
      hiddenDuringLogin = starting->MainFrame() && !starting->MainFrame()->isVisible();
      return c.login ? std::optional<UserSS>(UserSS{}) : std::nullopt;
    };
    COcularisApp a(script, s);
    starting = &a;
    const auto r = a.StartUp({});
    EXPECT_EQ(r.run, c.run);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(seen, c.calls);
    EXPECT_TRUE(script.Done());
    if (c.media && c.dataSource) {
      EXPECT_TRUE(hiddenDuringLogin);
    }
    EXPECT_EQ(a.MainFrame() && a.MainFrame()->isVisible(), c.run);
    EXPECT_EQ(a.CurrentUser().has_value(), c.run);
  }
}

TEST_F(ShellTest, StartsEmptyWithMenu129AndTheStartupFolder) {
  const auto r = Start();
  ASSERT_TRUE(r.run);
  EXPECT_TRUE(Frame().isVisible());
  EXPECT_EQ(Frame().CurrentMenu(), MenuId::Capture);
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(Frame().windowTitle(), "Lumetra Pro");
  const std::string cwd = std::filesystem::current_path().string();
  // The fixture logs the data source call with its folder: the working folder plus a trailing
  // slash.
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

  app.reset();
  Settle();
  const std::string missing = "/nonexistent/x.bmp";
  // A missing file gives this exact message, and start-up ends with a nonzero code without showing
  // the frame.
  ui.ExpectMessage("无法打开文件“" + missing + "”。");
  const auto r = Start({missing});
  EXPECT_FALSE(r.run);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(Frame().isVisible());
  EXPECT_TRUE(ui.Done());
}

TEST_F(ShellTest, RecentFilesLiveInTheUserProfileAcrossRuns) {
  const auto folder = std::filesystem::temp_directory_path() / ("profile_" + std::to_string(::getpid()));
  const std::string bmp = WritePicture("recent.bmp", "BMP");
  StartupServices s = Services();
  s.configFolder = folder;
  app = std::make_unique<COcularisApp>(ui, s);
  ASSERT_TRUE(app->StartUp({bmp}).run);
  // Saving writes the ini file under the configured folder; the second run, without arguments,
  // reads the list back from it.
  app->SaveRecentFiles();
  app.reset();
  Settle();
  EXPECT_TRUE(std::filesystem::exists(folder / "应用程序向导生成的本地应用程序" / "Lumetra Pro.ini"));

  app = std::make_unique<COcularisApp>(ui, s);
  ASSERT_TRUE(app->StartUp({}).run);
  EXPECT_EQ(app->RecentFiles().Entries(), std::vector<std::string>{bmp});
  std::filesystem::remove_all(folder);
}
