// The windows in English (`ocularis --lang en`): menus, tips, messages and
// dialogs of each window kind read English, the mnemonics of each menu are
// unique, Qt's own texts follow the language, and every file the program
// writes is byte for byte the one it writes in Chinese.
#include "tests/support/english_ui.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "measure/ui/measurement_document.h"
#include "platform/ui/qt_string.h"
#include "tests/app/shell_fixture.h"
#include "users/login.h"
#include "users/ui/user_dialog_views.h"

namespace fs = std::filesystem;
using enum CommandId;

namespace {

// Chinese characters outside the few texts that stay in both languages
// (a language's own name in the language menu).
bool HasChinese(const QString& text) {
  QString rest = text;
  rest.remove(u'&');
  for (const char* kept : {"语言/Language", "Language/语言", "中文"}) rest.remove(QString::fromUtf8(kept));
  for (const QChar c : rest)
    if (c.unicode() >= 0x3000 && c.unicode() <= 0x9fff) return true;
  return false;
}

// The mnemonic letter of a menu text, lower case; 0 without one.
QChar Mnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'&') {
      if (text[i + 1] == u'&') {
        ++i;
        continue;
      }
      return text[i + 1].toLower();
    }
  return QChar();
}

// Every text of a menu, its submenus too; failures name the menu.
void CheckMenu(const QString& title, const QList<QAction*>& actions) {
  std::set<QChar> letters;
  std::set<QString> seen;
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    const QString text = a->text();
    EXPECT_FALSE(text.isEmpty()) << ToUtf8(title);
    EXPECT_FALSE(HasChinese(text)) << ToUtf8(title) << ": " << ToUtf8(text);
    EXPECT_FALSE(HasChinese(a->statusTip())) << ToUtf8(text) << ": " << ToUtf8(a->statusTip());
    EXPECT_FALSE(HasChinese(a->toolTip())) << ToUtf8(text) << ": " << ToUtf8(a->toolTip());
    // One item may stand twice (the same command under two numbers).
    if (const QChar m = Mnemonic(text); !m.isNull() && seen.insert(text.section(u'\t', 0, 0)).second) {
      EXPECT_TRUE(letters.insert(m).second) << ToUtf8(title) << ": mnemonic of " << ToUtf8(text) << " twice";
    }
    if (a->menu()) CheckMenu(text, a->menu()->actions());
  }
}

// Every text a dialog shows: caption, labels, buttons, group boxes, tabs,
// list entries; none Chinese, none empty where a label is meant to say
// something, none wider than the room it got.
void CheckDialog(QWidget* dialog) {
  ASSERT_NE(dialog, nullptr);
  const std::string caption = ToUtf8(dialog->windowTitle());
  EXPECT_FALSE(dialog->windowTitle().isEmpty());
  EXPECT_FALSE(HasChinese(dialog->windowTitle())) << caption;
  for (QLabel* l : dialog->findChildren<QLabel*>()) {
    EXPECT_FALSE(HasChinese(l->text())) << caption << ": " << ToUtf8(l->text());
    if (l->isVisible() && !l->text().isEmpty() && !l->wordWrap() && !l->hasScaledContents()) {
      EXPECT_GE(l->width(), l->minimumSizeHint().width()) << caption << ": clipped " << ToUtf8(l->text());
    }
  }
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    EXPECT_FALSE(HasChinese(b->text())) << caption << ": " << ToUtf8(b->text());
    if (b->isVisible() && !b->text().isEmpty()) {
      EXPECT_GE(b->width(), b->minimumSizeHint().width()) << caption << ": clipped " << ToUtf8(b->text());
    }
  }
  for (QGroupBox* g : dialog->findChildren<QGroupBox*>())
    EXPECT_FALSE(HasChinese(g->title())) << caption << ": " << ToUtf8(g->title());
  for (QTabWidget* t : dialog->findChildren<QTabWidget*>())
    for (int i = 0; i < t->count(); ++i) EXPECT_FALSE(HasChinese(t->tabText(i))) << caption;
  for (QComboBox* c : dialog->findChildren<QComboBox*>())
    for (int i = 0; i < c->count(); ++i)
      EXPECT_FALSE(HasChinese(c->itemText(i))) << caption << ": " << ToUtf8(c->itemText(i));
}

// Runs a modal dialog and checks it once it shows; then cancels it.
int CheckedAndCancelled(ModalDialog& dialog, int* checked) {
  QTimer::singleShot(0, [checked] {
    QWidget* shown = QApplication::activeModalWidget();
    CheckDialog(shown);
    ++*checked;
    if (shown) shown->close();
  });
  dialog.RunModal();
  return kDialogCancel;
}

class EnglishUiTest : public ShellTest {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("english_ui_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    before_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    ShellTest::TearDown();
    fs::current_path(before_);
    fs::remove_all(dir_);
  }
  void CheckMenuBar() {
    for (QAction* a : Frame().menuBar()->actions()) {
      EXPECT_FALSE(HasChinese(a->text())) << ToUtf8(a->text());
      CheckMenu(a->text(), a->menu()->actions());
    }
    CheckMenu(QStringLiteral("menu bar"), Frame().menuBar()->actions());
  }
  fs::path dir_, before_;
};

TEST_F(EnglishUiTest, MenusAndTipsOfEveryWindowKindReadEnglishWithOneMnemonicPerLetter) {
  EnglishUi english;
  ASSERT_TRUE(Start().run);
  CheckMenuBar();  // no window: the capture window's bar
  Picture picture(40, 30, false);
  ASSERT_TRUE(app->OpenImage(picture));
  Settle();
  CheckMenuBar();
  ASSERT_TRUE(app->OpenMeasurement(picture));
  Settle();
  CheckMenuBar();
  EXPECT_FALSE(HasChinese(Frame().windowTitle())) << ToUtf8(Frame().windowTitle());
}

TEST_F(EnglishUiTest, MessagesAndTheCoresReasonsReadEnglish) {
  EnglishUi english;
  ASSERT_TRUE(Start().run);
  const std::string missing = (dir_ / "missing.bmp").string();
  const std::string notAPicture = (dir_ / "text.bmp").string();
  std::ofstream(notAPicture) << "not a picture";
  ui.ExpectMessage("").ExpectMessage("");
  app->OpenFile(missing);
  app->OpenFile(notAPicture);
  ASSERT_TRUE(ui.Done());
  ASSERT_EQ(ui.Messages().size(), 2u);
  for (const std::string& m : ui.Messages()) EXPECT_FALSE(HasChinese(ToQString(m))) << m;
  EXPECT_NE(ui.Messages()[1].find("text.bmp"), std::string::npos) << ui.Messages()[1];
}

TEST_F(EnglishUiTest, DialogsOfEachKindReadEnglishAndFitTheirTexts) {
  EnglishUi english;
  // The login window, before anything else.
  int checked = 0;
  LoginDialog login([](LoginDialog& d) { return ShowLoginView(d, nullptr); });
  CheckedAndCancelled(login, &checked);
  EXPECT_EQ(checked, 1);

  ASSERT_TRUE(Start().run);
  Picture picture(64, 48, false);
  ASSERT_TRUE(app->OpenImage(picture));
  Settle();
  for (const CommandId command : {ImageBrightness, ImageColourBalance, ImageRotate, ImageResize, ImageGauss}) {
    ui.ExpectDialog("", [&](ModalDialog& d) { return CheckedAndCancelled(d, &checked); });
    Frame().ExecuteCommand(command);
  }
  ASSERT_TRUE(app->OpenMeasurement(picture));
  Settle();
  for (const CommandId command : {Scale, MeasureOptions}) {
    ui.ExpectDialog("", [&](ModalDialog& d) { return CheckedAndCancelled(d, &checked); });
    Frame().ExecuteCommand(command);
  }
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(checked, 8);
}

TEST_F(EnglishUiTest, QtsOwnTextsFollowTheLanguage) {
  {
    EnglishUi english;
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  }
  ASSERT_EQ(InstallTranslations("ocularis", UiLanguage::kChinese, {}), "");
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  RemoveTranslations();
}

// The same measurement session saved as data and as a picture, once per
// language: the files are the same bytes.
TEST_F(EnglishUiTest, FilesWrittenInEnglishAreTheBytesWrittenInChinese) {
  auto writeAll = [&](const std::string& tag) {
    std::vector<std::string> files;
    Picture picture(64, 48, false);
    picture.Mat().setTo(cv::Scalar(10, 200, 90));
    EXPECT_TRUE(app->OpenMeasurement(picture));
    Settle();
    auto* doc = qobject_cast<MeasurementDocument*>(ActiveDoc());
    EXPECT_NE(doc, nullptr);
    if (!doc) return files;
    doc->Session().xScale = doc->Session().yScale = 0.5;
    for (const char* name : {"data.QMF", "picture.tif", "picture.bmp"}) files.push_back((dir_ / (tag + name)).string());
    ui.ExpectSaveFile(files[0]).ExpectSaveFile(files[1]).ExpectSaveFile(files[2]);
    Frame().ExecuteCommand(SaveMeasurementData);
    Frame().ExecuteCommand(SavePicture);
    Frame().ExecuteCommand(SavePicture);
    // The settings the dialogs and the language choice write, as they stand.
    const auto ok = [](ModalDialog&) { return kDialogOk; };
    ui.ExpectDialog("", ok).ExpectDialog("", ok).ExpectMessage("");
    Frame().ExecuteCommand(MeasureOptions);
    Frame().ExecuteCommand(Scale);
    Frame().ExecuteCommand(ViewLanguageChinese);
    EXPECT_TRUE(ui.Done());
    files.push_back((dir_ / (tag + "Ocularis.ini")).string());
    std::error_code ec;
    fs::rename(dir_ / "Ocularis.ini", files.back(), ec);
    EXPECT_FALSE(ec) << ec.message();
    return files;
  };
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  ASSERT_TRUE(Start().run);
  const auto chinese = writeAll("zh-");
  std::vector<std::string> chineseBytes;
  for (const auto& f : chinese) chineseBytes.push_back(bytes(f));
  {
    EnglishUi english;
    const auto inEnglish = writeAll("en-");
    ASSERT_EQ(inEnglish.size(), chinese.size());
    for (std::size_t i = 0; i < chinese.size(); ++i) {
      EXPECT_FALSE(bytes(inEnglish[i]).empty()) << inEnglish[i];
      EXPECT_EQ(bytes(inEnglish[i]), chineseBytes[i]) << inEnglish[i];
    }
  }
}

}  // namespace
