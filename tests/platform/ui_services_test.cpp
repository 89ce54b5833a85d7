/*
 * Tests the UI-service layer. ScriptedUiServices answers prompts from expectations queued in
 * advance and records what was asked, and it reports a failure when a prompt arrives unexpected,
 * differs from its expectation, or never comes. QtUiServices is checked on filter translation and
 * on its choosers and message boxes, driven through a real Qt event loop. Path conversion to and
 * from Qt strings must keep bytes that are not UTF-8.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/ui/program_title.h"
#include "platform/ui/qt_path.h"
#include "platform/ui/qt_ui_services.h"
#include "tests/support/scripted_ui_services.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widget_driver.h"

namespace {
// The dialog's own RunModal cancels, so a kDialogOk result and the filled field show that the
// scripted handler ran in its place.
struct NamedDialog : ModalDialog {
  std::string_view DialogName() const override { return "CLoginDlg"; }
  int RunModal() override { return kDialogCancel; }
  std::string field;
};
}  // namespace

TEST(ScriptedUiServices, AnswersInOrderAndRecordsMessages) {
  ScriptedUiServices ui;
  // The expectations are consumed in the order queued, and each chained call returns the same
  // object.
  ui.ExpectMessage("删除?", MessageAnswer::No)
      .ExpectSaveFile("/tmp/a.bmp")
      .ExpectDialog("CLoginDlg",
                    [](ModalDialog& d) {
                      static_cast<NamedDialog&>(d).field = "filled";
                      return kDialogOk;
                    })
      .ExpectColour(0x00112233u);
  EXPECT_FALSE(ui.AskYesNo("删除?"));
  EXPECT_EQ(ui.ChooseSaveFile({.title = "保存", .filter = "", .defaultExtension = "bmp"}), "/tmp/a.bmp");
  NamedDialog dialog;
  EXPECT_EQ(ui.RunDialog(dialog), kDialogOk);
  EXPECT_EQ(dialog.field, "filled");
  EXPECT_EQ(ui.ChooseColour(0), 0x00112233u);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"删除?"});
  EXPECT_EQ(ui.FileRequests().at(0).defaultExtension, "bmp");
}

// Each block must report exactly one non-fatal failure whose text contains the quoted message. The
// last block never uses its expectation, and ending the block reports it.
TEST(ScriptedUiServices, UnexpectedPromptsFailTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedUiServices ui;
        EXPECT_EQ(ui.Message("surprise", MessageButtons::YesNo, MessageIcon::None), MessageAnswer::No);
      },
      "unexpected message: surprise");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedUiServices ui;
        ui.ExpectMessage("expected text");
        ui.Info("other text");
      },
      "expected message 'expected text', got 'other text'");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedUiServices ui;
        ui.ExpectOpenFile("/x");
        EXPECT_FALSE(ui.ChooseFolder("t", ""));
      },
      "expected a open-file chooser");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedUiServices ui;
        ui.ExpectMessage("never shown");
      },
      "never came");
}

// Pipe-separated pairs of description and patterns become "description (patterns)". The
// description is kept as written, semicolons and blanks between patterns become single spaces, and
// the trailing "||" adds no empty entry.
TEST(QtUiServices, ClassicFiltersBecomeQtFilters) {
  EXPECT_EQ(
      QtUiServices::TranslateFilter(
          "Image File (*.bmp, *.jpg)|*.bmp; *.jpg; *.jpeg|Windows Bitmap (*.bmp)|*.bmp|JPEG File (*.jpg;*.jpeg)|*.jpg; "
          "*.jpeg||"),
      QStringList({"Image File (*.bmp, *.jpg) (*.bmp *.jpg *.jpeg)", "Windows Bitmap (*.bmp) (*.bmp)",
                   "JPEG File (*.jpg;*.jpeg) (*.jpg *.jpeg)"}));
  EXPECT_EQ(QtUiServices::TranslateFilter("测量图形文件|*.QMF||"), QStringList({"测量图形文件 (*.QMF)"}));
  EXPECT_TRUE(QtUiServices::TranslateFilter("").isEmpty());
}

namespace {

// The shared test application (it also keeps the font caches Qt leaves to
// the process end out of the leak reports).
void EnsureApplication() { TestApp(); }

// Creates a one-byte file at the given path.
void Touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }

// Runs `act` on the modal window that the next call opens, once it is up.
void WhenModalOpens(std::function<void(QWidget&)> act) {
  // A zero-delay timer runs once the modal dialog's own event loop processes events. If no modal
  // window is active by then, nothing happens.
  QTimer::singleShot(0, [act = std::move(act)] {
    if (QWidget* w = QApplication::activeModalWidget()) act(*w);
  });
}

}  // namespace

// Names that are not UTF-8 come back from the widgets with their bytes.
TEST(QtPath, NamesThatAreNotUtf8KeepTheirBytes) {
  // The folder name holds 0xfe, which is not valid UTF-8, so every path below also starts with
  // bytes Qt cannot decode exactly.
  TempDir dir;
  const std::string folder = (dir / "d\xfe").string();
  std::filesystem::create_directory(folder);
  Touch(folder + "/pic\xff.bmp");
  Touch(folder + "/\xe5\x9b\xbe.bmp");  // 图.bmp, plain UTF-8
  Touch(folder + "/a\xfe");             // two names that show alike
  Touch(folder + "/a\xff");
  // Produces the text a widget would show for these raw bytes.
  const auto shown = [](const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); };
  struct Case {
    const char* name;
    std::string chosen;  // what the widget hands back, as bytes before Qt saw them
    std::string known;
    std::string expected;
  };
  const Case cases[] = {
      {"existing file in a folder that is not UTF-8", folder + "/pic\xff.bmp", "", folder + "/pic\xff.bmp"},
      {"UTF-8 name", folder + "/\xe5\x9b\xbe.bmp", "", folder + "/\xe5\x9b\xbe.bmp"},
      {"new name in such a folder: typed as shown", folder + "/new.bmp", "", folder + "/new.bmp"},
      {"the folder itself", folder, "", folder},
      {"a proposed new name accepted unchanged", folder + "/out\xff.qmf", folder + "/out\xff.qmf",
       folder + "/out\xff.qmf"},
      {"two entries show alike: neither is guessed", folder + "/a\xff", "", folder + "/a\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument is a name the caller proposed, and it comes back with its bytes when the
    // widget returns its shown form. Entries that show alike are not resolved, so the result is
    // the shown text's own bytes.
    EXPECT_EQ(PathFromQt(shown(c.chosen), c.known), c.expected);
  }
  EXPECT_EQ(PathToQt(folder + "/pic\xff.bmp"), shown(folder + "/pic\xff.bmp"));
}

// The choosers return the bytes on disk, proposed names included.
TEST(QtUiServices, ChoosersKeepNamesThatAreNotUtf8) {
  // Each chooser below is accepted as soon as it opens, so it must return the preset name with its
  // original bytes.
  EnsureApplication();
  TempDir dir;
  const std::string folder = (dir / "d\xfe").string();
  std::filesystem::create_directory(folder);
  const std::string file = folder + "/pic\xff.bmp";
  Touch(file);
  QtUiServices ui;

  WhenModalOpens([](QWidget& w) { static_cast<QDialog&>(w).accept(); });
  FileChooserRequest open;
  open.initialName = file;
  open.overwritePrompt = false;
  EXPECT_EQ(ui.ChooseOpenFile(open), file);

  WhenModalOpens([](QWidget& w) { static_cast<QDialog&>(w).accept(); });
  FileChooserRequest save;
  save.initialFolder = folder;
  save.initialName = "out\xff.qmf";
  EXPECT_EQ(ui.ChooseSaveFile(save), folder + "/out\xff.qmf");

  WhenModalOpens([](QWidget& w) { static_cast<QDialog&>(w).accept(); });
  EXPECT_EQ(ui.ChooseFolder("文件夹", folder), folder);
}

// Message boxes carry the main window's name.
TEST(QtUiServices, MessageBoxesAreTitledAsTheProgram) {
  EnsureApplication();
  QString title;
  // Captures the title and closes the box, so Info returns and the test can go on.
  WhenModalOpens([&](QWidget& w) {
    title = w.windowTitle();
    static_cast<QDialog&>(w).done(QMessageBox::Ok);
  });
  QtUiServices ui;
  ui.Info("你好");
  EXPECT_EQ(title.toStdString(), "Lumetra Pro");
  EXPECT_EQ(title.toStdString(), kProgramTitle);
}
