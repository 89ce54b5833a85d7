#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "app/about_dialog.h"
#include "shell/command_table.h"
#include "shell/menu_layout.h"
#include "shell/ui/document_view.h"
#include "shell/ui/proportional_frame.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/temp_dir.h"

namespace {
// "title: id text | - | sub[id text | ...]" for every item of a menu.
std::string Render(QMenu* menu) {
  std::string out;
  for (QAction* a : menu->actions()) {
    if (!out.empty()) out += " | ";
    if (a->isSeparator())
      out += "-";
    else if (a->menu())
      out += a->text().toStdString() + "[" + Render(a->menu()) + "]";
    else
      out += std::to_string(a->data().toInt()) + " " + a->text().toStdString();
  }
  return out;
}

std::vector<std::string> RenderMenuBar(QMenuBar* bar) {
  std::vector<std::string> out;
  for (QAction* a : bar->actions()) out.push_back(a->text().toStdString() + ": " + Render(a->menu()));
  return out;
}

const std::string kMeasure =
    "测量(&D): 32846 比例尺... | - | 32871 选择 | - | 32828 添加水平线 | 32829 添加垂直线 | - | 32830 直线 | "
    "32831 多段线 | 圆[32832 圆心半径 | 32833 两点圆 | 32834 三点圆 | 32835 多点圆] | - | 32839 垂直间距测量 | "
    "32840 水平间距测量 | 32841 直线间距测量 | 32849 角度测量 | - | 32873 选项...";
const std::string kLanguage = "语言/Language[32970 跟随系统 | 32971 中文 | 32972 English]";
const std::string kView = "视图(&V): 59392 工具栏(&T) | 59393 状态栏(&S) | 32960 测量结果(&R) | - | " + kLanguage;
const std::string kWindow = "窗口(&W): 57650 层叠(&C) | 57651 平铺(&T) | 57649 排列图标(&A)";
const std::string kUsers = "用户管理(&W): 32783 用户管理...";
const std::string kHelp = "帮助(&H): 57670 用户指南(&H)\tF1 | - | 57664 关于 Ocularis(&A)...";

const std::vector<std::string> kMenu129 = {
    "文件(&F): 32800 打开捕捉窗口(&N)\tCtrl+N | 32908 打开捕捉窗口(&N)\tCtrl+N | - | 57601 打开(&O)...\tCtrl+O | - | "
    "32933 打开图片并测量 | - | 32941 打开测量数据 | 32942 保存测量数据 | - | 57602 关闭(&C) | - | 57665 退出(&X)",
    "捕捉(&C): 32786 捕捉并处理 | 32787 捕捉并保存 | 32928 捕捉并测量 | - | 32792 自动捕捉设置... | 32795 开启自动捕捉 "
    "| "
    "32794 关闭自动捕捉",
    "视频设置(&S): 32798 Pin设置... | 32799 Filter设置...",
    "消除噪点(&E): 32779 轻微 | 32780 强力 | - | 32781 取消",
    kMeasure,
    kView,
    kWindow,
    kUsers,
    kHelp,
};
const std::vector<std::string> kMenu148 = {
    "文件(&F): 32933 打开图片并测量 | 32934 保存图片 | - | 32940 转到编辑 | - | 32941 打开测量数据 | 32942 "
    "保存测量数据 | - | "
    "57602 关闭(&C) | - | 57665 退出(&X)",
    kMeasure,
    kView,
    kWindow,
    kUsers,
    kHelp,
};
const std::vector<std::string> kMenu101 = {
    "文件(&F): 32800 打开捕捉窗口(&N)\tCtrl+N | 57601 打开(&O)...\tCtrl+O | - | 32938 转到静态测量(&S) | - | "
    "57604 另存为(&As)... | - | 57602 关闭(&C) | - | 57665 退出(&x)",
    "编辑(&E): 57643 回退(&U)\tCtrl+Z | 57644 重做(&R)\tCtrl+Y | - | 20001 选项(&O)",
    "图像调整(&A): 19018 亮度... | 19019 对比度... | 19004 饱和度... | 19017 伪彩 | - | 19001 反色 | 19010 灰度 | - | "
    "色彩[19002 RGB 设置... | 19005 Gamma设置... | 19006 色彩空间... | 19007 色彩平衡... | - | 19011 自动色彩空间设置 "
    "| "
    "19012 自动对比度设置 | 19013 自动色彩增强] | - | 19044 缩放图像尺寸... | 19008 上下翻转图像 | 19009 镜像翻转图像 "
    "| "
    "旋转图像[19042 旋转90度 | 19043 旋转270度 | 19045 自由旋转...] | - | "
    "平滑处理[19056 均值滤波... | 19054 低通滤波 | 19055 锯齿消除 | 19014 中值滤波 | 19057 高斯滤波...] | "
    "锐化处理[19051 低锐化 | 19052 一般锐化 | 19053 高锐化]",
    "视图(&V): 59392 工具条(&T) | 59393 状态栏(&S) | - | 39012 放大(&I) | 39013 实际大小(&A) | 39014 缩小(&Out) | - | "
    "20002 彩色直方图(&H) | 20008 色彩统计... | - | " +
        kLanguage,
    "窗口(&W): 57650 层叠(&C) | 57651 标题(&T) | 57649 图标(&A)",
    "用户管理: 32783 用户管理...",
    kHelp,
};

std::string RenderToolBar(QToolBar* bar) {
  std::string out;
  for (QAction* a : bar->actions()) {
    if (!out.empty()) out += " ";
    out += a->isSeparator() ? "|" : std::to_string(a->data().toInt());
  }
  return out;
}

bool Enabled(MainWindow& f, CommandId id) { return f.QueryCommand(id).enabled; }
bool Enabled(MainWindow& f, int number) { return Enabled(f, CommandId{number}); }
}  // namespace

TEST_F(ShellTest, MenuFollowsTheActiveWindowType) {
  ASSERT_TRUE(Start().run);
  EXPECT_EQ(RenderMenuBar(Frame().menuBar()), kMenu129);

  ASSERT_TRUE(app->OpenCaptureWindow(0));
  EXPECT_EQ(Frame().CurrentMenu(), MenuId::Capture);
  EXPECT_EQ(RenderMenuBar(Frame().menuBar()), kMenu129);

  ui.ExpectOpenFile(WritePicture("m.bmp", "BMP"));
  Frame().ExecuteCommand(CommandId::FileOpen);
  EXPECT_EQ(RenderMenuBar(Frame().menuBar()), kMenu101);

  app->OpenNewDocument(*app->FindKind("静态测量"));
  EXPECT_EQ(RenderMenuBar(Frame().menuBar()), kMenu148);

  while (Frame().ActiveFrame()) Frame().ExecuteCommand(CommandId::FileClose);
  EXPECT_EQ(Frame().CurrentMenu(), MenuId::Capture);
  EXPECT_EQ(RenderMenuBar(Frame().menuBar()), kMenu129);  // the image menu's own spellings are gone
  EXPECT_EQ(WindowCount(), 0);
}

TEST_F(ShellTest, OneActionPerCommandSharedByEveryMenuAndToolBar) {
  ASSERT_TRUE(Start().run);
  std::map<int, std::set<QAction*>> found;
  const std::function<void(QWidget*)> collect = [&](QWidget* w) {
    for (QAction* a : w->actions()) {
      if (a->menu())
        collect(a->menu());
      else if (!a->isSeparator())
        found[a->data().toInt()].insert(a);
    }
  };
  for (int bar : {0, 1}) collect(Frame().ToolBar(bar));
  collect(Frame().menuBar());  // 129
  ui.ExpectOpenFile(WritePicture("a.bmp", "BMP"));
  Frame().ExecuteCommand(CommandId::FileOpen);
  collect(Frame().menuBar());  // 101
  app->OpenNewDocument(*app->FindKind("静态测量"));
  collect(Frame().menuBar());  // 148

  for (const auto& [number, actions] : found) {
    ASSERT_EQ(actions.size(), 1u) << number;
    EXPECT_EQ(*actions.begin(), Frame().Action(CommandId{number})) << number;
  }
  // Every command of the table has its action, made from its row.
  for (const CommandInfo& c : AllCommands()) {
    const QAction* a = Frame().Action(c.id);
    EXPECT_EQ(a->statusTip().toStdString(), c.statusText) << static_cast<int>(c.id);
    EXPECT_EQ(a->toolTip().toStdString(), c.toolTip) << static_cast<int>(c.id);
    EXPECT_EQ(a->isCheckable(), c.checkable) << static_cast<int>(c.id);
    EXPECT_FALSE(a->isIconVisibleInMenu()) << static_cast<int>(c.id);
  }
}

namespace {
// A menu as items of its own would draw it: no icons, a tick box on checked items only.
QImage Look(QMenu& menu) {
  menu.resize(menu.sizeHint());
  return menu.grab().toImage();
}
QImage LookWithPlainItems(const QMenu& shared) {
  QMenu plain;
  for (QAction* a : shared.actions()) {
    if (a->isSeparator()) {
      plain.addSeparator();
    } else if (a->menu()) {
      plain.addMenu(a->text());
    } else {
      QAction* item = plain.addAction(a->text());
      item->setEnabled(a->isEnabled());
      item->setCheckable(a->isChecked());
      item->setChecked(a->isChecked());
    }
  }
  return Look(plain);
}
QMenu* TopMenu(QMenuBar* bar, const char* title) {
  for (QAction* a : bar->actions())
    if (a->text() == QString::fromUtf8(title)) return a->menu();
  return nullptr;
}
}  // namespace

TEST_F(ShellTest, SharedActionsLeaveTheMenusLookingAsBefore) {
  ASSERT_TRUE(Start().run);
  // File and measure menus hold commands with tool bar icons; the measuring tools can be ticked.
  for (const char* title : {"文件(&F)", "测量(&D)", "视图(&V)"}) {
    QMenu* menu = TopMenu(Frame().menuBar(), title);
    ASSERT_NE(menu, nullptr) << title;
    EXPECT_EQ(Look(*menu), LookWithPlainItems(*menu)) << title;
  }
  Frame().ExecuteCommand(CommandId::ViewToolBar);  // unticked now
  QMenu* view = TopMenu(Frame().menuBar(), "视图(&V)");
  EXPECT_EQ(Look(*view), LookWithPlainItems(*view));
}

TEST_F(ShellTest, ShortcutsLiveOnTheActionsAndWorkWhateverMenuShows) {
  ASSERT_TRUE(Start().run);
  const auto keys = [](const char* portable) { return QKeySequence::listFromString(portable); };
  struct Case {
    CommandId id;
    QList<QKeySequence> want;
  };
  const Case cases[] = {
      {CommandId::OpenCapture, keys("Ctrl+N")},        {CommandId::FileOpen, keys("Ctrl+O")},
      {CommandId::FileSave, keys("Ctrl+S")},           {CommandId::FilePrint, keys("Ctrl+P")},
      {CommandId::EditCopy, keys("Ctrl+C; Ctrl+Ins")}, {CommandId::EditUndo, keys("Ctrl+Z; Alt+Backspace")},
      {CommandId::EditRedo, keys("Ctrl+Y")},           {CommandId::FileNew, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Frame().Action(c.id)->shortcuts(), c.want) << static_cast<int>(c.id);
    EXPECT_EQ(Frame().Action(c.id)->shortcutContext(), Qt::WindowShortcut) << static_cast<int>(c.id);
  }
  // A key on two actions would be ambiguous, and neither would run.
  std::map<QString, int> owners;
  for (const CommandInfo& c : AllCommands())
    for (const QKeySequence& key : Frame().Action(c.id)->shortcuts())
      EXPECT_TRUE(owners.emplace(key.toString(), static_cast<int>(c.id)).second) << key.toString().toStdString();

  // Ctrl+O opens a file while the measurement menu bar, which has no Open, is shown.
  QApplication::setActiveWindow(&Frame());
  QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(WindowCount(), 1);
  app->OpenNewDocument(*app->FindKind("静态测量"));
  ASSERT_EQ(Frame().CurrentMenu(), MenuId::Measurement);
  ui.ExpectOpenFile(std::nullopt);
  QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(ui.Done());
  // Nothing handles undo here: its key does nothing.
  QTest::keyClick(&Frame(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(WindowCount(), 2);
}

namespace {
// A document kind with a command of its document and one of its view, as a
// window adds them: each enabled by a flag of its own.
class ProbeDoc : public Document {
 public:
  ProbeDoc(const DocumentKind& kind, UiServices& ui) : Document(kind, ui) {
    OnCommand(CommandId::ZoomIn, [] {});
    OnUpdate(CommandId::ZoomIn, [this](CommandState& s) { s.Enable(zoomable); });
  }
  void SetZoomable(bool on) {
    zoomable = on;
    emit CommandStateChanged();
  }
  bool zoomable = false;
};
class ProbeView : public DocumentView {
 public:
  ProbeView() {
    OnCommand(CommandId::ZoomOut, [] {});
  }
};

// Counts the timer events the whole program receives.
class TimerCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Timer) ++count;
    return false;
  }
  int count = 0;
};
}  // namespace

TEST_F(ShellTest, ActionStatesFollowEventsAndNothingRunsWhileIdle) {
  ASSERT_TRUE(Start().run);
  app->AddDocumentKind({"Probe", "", "", MenuId::Image, [this](const DocumentKind& kind) {
                          return new ProportionalFrame(*new ProbeDoc(kind, ui), new ProbeView);
                        }});
  auto* probe = static_cast<ProbeDoc*>(app->OpenNewDocument(app->DocumentKinds().back()));
  QAction* zoomIn = Frame().Action(CommandId::ZoomIn);
  QAction* zoomOut = Frame().Action(CommandId::ZoomOut);
  EXPECT_FALSE(zoomIn->isEnabled());
  EXPECT_TRUE(zoomOut->isEnabled());
  probe->SetZoomable(true);  // no command ran: the document's signal alone
  EXPECT_TRUE(zoomIn->isEnabled());

  // Another window active: the probe's commands go; back again, they return.
  Frame().ExecuteCommand(CommandId::OpenCapture);
  EXPECT_FALSE(zoomIn->isEnabled());
  EXPECT_FALSE(zoomOut->isEnabled());
  Frame().Activate(*probe);
  EXPECT_TRUE(zoomIn->isEnabled());

  // The tool bar hidden by its own toggle (as the tool bar context menu does) loses its tick.
  QAction* toolBar = Frame().Action(CommandId::ViewToolBar);
  EXPECT_TRUE(toolBar->isChecked());
  Frame().ToolBar(0)->toggleViewAction()->trigger();
  EXPECT_FALSE(toolBar->isChecked());

  // Idle with two document windows, once the last layout has settled: no timer fires anywhere.
  const auto idle = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  idle(500);
  TimerCounter timers;
  qApp->installEventFilter(&timers);
  idle(1000);
  qApp->removeEventFilter(&timers);
  EXPECT_EQ(timers.count, 1);  // the one that ended the wait
}

TEST_F(ShellTest, ToolBarsInOrderWithIconsTipsAndStatusTexts) {
  ASSERT_TRUE(Start().run);
  struct Case {
    int index;
    const char* buttons;
    int size;
  };
  const Case cases[] = {
      {0,
       "32800 32908 | 32933 32786 32787 32928 32938 32940 | 57604 57601 | 32798 32799 | 32792 32795 32794 | 32781 "
       "32779 "
       "| 57643 57644 | 20001 | 32783 | 57664",
       18},
      {1, "32871 | 32830 32831 32832 32833 32834 32835 32828 32829 | 32839 32840 32841 32849", 17},
  };
  for (const Case& c : cases) {
    QToolBar* bar = Frame().ToolBar(c.index);
    EXPECT_EQ(RenderToolBar(bar), c.buttons);
    EXPECT_EQ(bar->iconSize(), QSize(c.size, c.size));
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
    EXPECT_EQ(Frame().toolBarArea(bar), Qt::TopToolBarArea);
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      const CommandInfo* info = FindCommand(CommandId{a->data().toInt()});
      ASSERT_NE(info, nullptr);
      EXPECT_FALSE(a->icon().pixmap(c.size).isNull()) << a->data().toInt();
      EXPECT_EQ(a->toolTip().toStdString(), info->toolTip);
      EXPECT_EQ(a->statusTip().toStdString(), info->statusText);
    }
  }
}

TEST_F(ShellTest, WithNoWindowOnlyApplicationCommandsAreEnabled) {
  ASSERT_TRUE(Start().run);
  for (int id : {32786, 32787, 32928, 32792, 32795, 32794, 32798, 32799, 32779, 32780, 32781, 32846,
                 32871, 32828, 32830, 32835, 32849, 32941, 32942, 57602, 57604, 57650, 57651, 57649})
    EXPECT_FALSE(Enabled(Frame(), id)) << id;
  for (int id : {32800, 32908, 57601, 32933, 57665, 59392, 59393, 32783, 57664})
    EXPECT_TRUE(Enabled(Frame(), id)) << id;
  // The menu items and buttons show the same state.
  EXPECT_FALSE(Frame().Action(CommandId{32786})->isEnabled());
  EXPECT_TRUE(Frame().Action(CommandId{32933})->isEnabled());
}

TEST_F(ShellTest, ToolBarCommandHidesOnlyTheFirstToolBar) {
  ASSERT_TRUE(Start().run);
  EXPECT_TRUE(Frame().QueryCommand(CommandId::ViewToolBar).checked);
  Frame().ExecuteCommand(CommandId::ViewToolBar);
  EXPECT_TRUE(Frame().ToolBar(0)->isHidden());
  EXPECT_FALSE(Frame().ToolBar(1)->isHidden());
  EXPECT_FALSE(Frame().QueryCommand(CommandId::ViewToolBar).checked);
  Frame().ExecuteCommand(CommandId::ViewStatusBar);
  EXPECT_TRUE(Frame().statusBar()->isHidden());
  EXPECT_FALSE(Frame().QueryCommand(CommandId::ViewStatusBar).checked);
  Frame().ExecuteCommand(CommandId::ViewToolBar);
  EXPECT_FALSE(Frame().ToolBar(0)->isHidden());
}

TEST_F(ShellTest, StatusBarMessageAndLockIndicators) {
  ASSERT_TRUE(Start().run);
  EXPECT_EQ(Frame().MessagePaneText(), "若要获取帮助，请按 F1");
  const QAction* capture = Frame().Action(CommandId{32786});
  QStatusTipEvent hover(capture->statusTip());
  QCoreApplication::sendEvent(&Frame(), &hover);
  EXPECT_EQ(Frame().MessagePaneText(), "捕捉当前图片并建立文档");
  QStatusTipEvent leave(QString{});
  QCoreApplication::sendEvent(&Frame(), &leave);
  EXPECT_EQ(Frame().MessagePaneText(), "若要获取帮助，请按 F1");

  // A lock key's release shows the lights as they are now.
  LockKeyState lights{true, false, true};
  Frame().SetLockKeyReader([&] { return lights; });
  const auto release = [&](Qt::Key key) {
    QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(Frame().windowHandle(), &e);
  };
  release(Qt::Key_CapsLock);
  EXPECT_EQ(Frame().IndicatorText(0), "CAP");
  EXPECT_EQ(Frame().IndicatorText(1), "");
  EXPECT_EQ(Frame().IndicatorText(2), "SCRL");
  lights = {false, true, false};
  release(Qt::Key_A);  // other keys leave them
  EXPECT_EQ(Frame().IndicatorText(0), "CAP");
  release(Qt::Key_NumLock);
  EXPECT_EQ(Frame().IndicatorText(0), "");
  EXPECT_EQ(Frame().IndicatorText(1), "NUM");
}

TEST_F(ShellTest, UserManagementOnlyForAnAdministrator) {
  for (int right : {0, 1}) {
    SCOPED_TRACE(right);
    calls.clear();
    ASSERT_TRUE(Start({}, right).run);
    EXPECT_EQ(Enabled(Frame(), CommandId::UserManagement), right == 0);
    EXPECT_EQ(Frame().ExecuteCommand(CommandId::UserManagement), right == 0);
    EXPECT_EQ(calls.back() == "management admin", right == 0);
    app.reset();
    Settle();
  }
}

TEST_F(ShellTest, AboutBoxAndNewDoNothingElse) {
  ASSERT_TRUE(Start().run);
  ui.ExpectDialog("CAboutDlg", [](ModalDialog& d) {
    auto& about = dynamic_cast<AboutDialog&>(d);
    EXPECT_EQ(about.windowTitle(), "关于 Ocularis");
    EXPECT_EQ(about.findChild<QLabel*>("version")->text(), "Ocularis 1.0 版");
    EXPECT_FALSE(about.findChild<QLabel*>("icon")->pixmap().isNull());
    return kDialogOk;
  });
  EXPECT_TRUE(Frame().ExecuteCommand(CommandId::AppAbout));
  EXPECT_TRUE(Frame().ExecuteCommand(CommandId::FileNew));
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_TRUE(ui.Done());
}

// The status bar promises help on F1: F1 and the help menu open the user
// guide in the desktop's browser, and say so when they cannot.
TEST_F(ShellTest, F1AndTheHelpMenuOpenTheUserGuide) {
  TempDir dir;
  const std::filesystem::path guide = dir / "指南 1.html";
  std::ofstream(guide) << "<html></html>";
  StartupServices s = Services();
  s.userGuide = guide;
  ui.AnswerAlways("CDeviceSDLG", [](ModalDialog&) { return kDialogOk; });
  app = std::make_unique<Application>(ui, s);
  ASSERT_TRUE(app->StartUp({}).run);
  Settle();
  EXPECT_EQ(Frame().MessagePaneText(), "若要获取帮助，请按 F1");
  const std::string url = "file://" + dir.path().string() + "/%E6%8C%87%E5%8D%97%201.html";

  QTest::keyClick(&Frame(), Qt::Key_F1);
  EXPECT_EQ(ui.OpenedUrls(), std::vector<std::string>{url});
  // From every menu bar, also with a window of another kind active.
  Frame().ExecuteCommand(CommandId::OpenCapture);
  Frame().Action(CommandId::HelpGuide)->trigger();
  EXPECT_EQ(ui.OpenedUrls(), (std::vector<std::string>{url, url}));

  ui.urlsOpen = false;
  ui.ExpectMessage("无法打开用户指南“" + guide.string() + "”：没有找到显示网页的程序。请用浏览器打开这个文件。");
  QTest::keyClick(&Frame(), Qt::Key_F1);
  std::filesystem::remove(guide);
  ui.ExpectMessage("找不到用户指南“" + guide.string() + "”。请重新安装本程序。");
  QTest::keyClick(&Frame(), Qt::Key_F1);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(ui.OpenedUrls().size(), 3u);
}

// The guide the build puts beside the program speaks of what a lab user does.
TEST(UserGuide, CoversTheFirstStepsOfALabUser) {
  std::ifstream in(OCULARIS_USER_GUIDE_BUILT);
  ASSERT_TRUE(in) << OCULARIS_USER_GUIDE_BUILT;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* topic : {"登录", "打开捕捉窗口", "比例尺", "测量", "保存", "自动捕捉", "图像调整", "F1"})
    EXPECT_NE(text.find(topic), std::string::npos) << topic;
  EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos);
}

// The View menu's language items: the tick shows [UI] LANGUAGE of the
// start-up folder's settings file; a choice writes it and says that it
// applies at the next start, a failed write says where.
TEST_F(ShellTest, LanguageChoiceWritesTheSettingForTheNextStart) {
  const TempDir dir("app-language");
  const std::filesystem::path file = dir / "Ocularis.ini";
  struct Cwd {
    std::filesystem::path before = std::filesystem::current_path();
    ~Cwd() { std::filesystem::current_path(before); }
  } restore;
  std::filesystem::current_path(dir.path());
  WriteFileBytes(file, "[UI]\r\nLANGUAGE=EN\r\n");
  ASSERT_TRUE(Start().run);
  const auto ticks = [this] {
    std::string out;
    for (CommandId id : {CommandId::ViewLanguageSystem, CommandId::ViewLanguageChinese, CommandId::ViewLanguageEnglish})
      out += Frame().QueryCommand(id).checked ? "x" : "-";
    return out;
  };
  EXPECT_EQ(ticks(), "--x");  // any spelling of a language ticks its item

  const struct {
    CommandId id;
    const char* stored;
    const char* ticks;
  } kCases[] = {{CommandId::ViewLanguageChinese, "zh_CN", "-x-"},
                {CommandId::ViewLanguageSystem, "", "x--"},
                {CommandId::ViewLanguageEnglish, "en", "--x"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored);
    ui.ExpectMessage("界面语言将在下次启动时更改。");
    EXPECT_TRUE(Frame().ExecuteCommand(c.id));
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(ReadFileBytes(file), "[UI]\r\nLANGUAGE=" + std::string(c.stored) + "\r\n");
    EXPECT_EQ(ticks(), c.ticks);
    EXPECT_EQ(Frame().Action(c.id)->isChecked(), true);
  }
  // The other keys of the file stay.
  WriteFileBytes(file, "[SYSTEM]\r\nDEFCAPDEVICE=3\r\n[UI]\r\nLANGUAGE=en\r\n");
  ui.ExpectMessage("界面语言将在下次启动时更改。");
  Frame().ExecuteCommand(CommandId::ViewLanguageChinese);
  EXPECT_EQ(ReadFileBytes(file), "[SYSTEM]\r\nDEFCAPDEVICE=3\r\n[UI]\r\nLANGUAGE=zh_CN\r\n");

  // A settings file that cannot be written: a warning naming it, and no tick
  // claims a language the file does not hold.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  ui.ExpectMessage("无法将界面语言保存到文件“" + file.string() + "”。");
  Frame().ExecuteCommand(CommandId::ViewLanguageEnglish);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(ticks(), "x--");
}

namespace {
// English of its own making: the context, the text and its note, so that a
// test sees which translation each text asked for.
class MarkingTranslator : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* note, int) const override {
    QString out = QStringLiteral("<%1:%2").arg(QString::fromUtf8(context), QString::fromUtf8(source));
    if (note && *note) out += QStringLiteral("/") + QString::fromUtf8(note);
    return out + QStringLiteral(">");
  }
};
}  // namespace

// The menus, status texts and tool tips reach the user through the
// translation, with the context of the command table; where one Chinese text
// serves two meanings, the one named by a note asks with its note.
TEST_F(ShellTest, CommandTextsAskForTheirTranslations) {
  MarkingTranslator english;
  ASSERT_TRUE(QCoreApplication::installTranslator(&english));
  struct Remove {
    QTranslator* t;
    ~Remove() { QCoreApplication::removeTranslator(t); }
  } remove{&english};
  ASSERT_TRUE(Start().run);

  const auto text = [this](CommandId id) { return Frame().Action(id)->text().toStdString(); };
  EXPECT_EQ(text(CommandId::NoiseOff), "<Command:取消/noise reduction off>");
  EXPECT_EQ(text(CommandId::EntryCancel), "<Command:取消>");
  EXPECT_EQ(text(CommandId::SelectedDeselect), "<Command:取消/deselect the selected measurement>");
  EXPECT_EQ(text(CommandId::OpenCapture), "<Command:打开捕捉窗口(&N)\tCtrl+N>");
  EXPECT_EQ(text(CommandId::OpenCaptureDefault), "<Command:打开捕捉窗口(&N)\tCtrl+N/with the default camera>");
  const QAction* capture = Frame().Action(CommandId::CaptureToDocument);
  EXPECT_EQ(capture->statusTip().toStdString(), "<Command:捕捉当前图片并建立文档>");
  EXPECT_EQ(capture->toolTip().toStdString(), "<Command:捕捉到文档>");
  // The shortcuts are keys, not words.
  EXPECT_EQ(Frame().Action(CommandId::OpenCapture)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(Frame().MessagePaneText().toStdString(), "<MainWindow:若要获取帮助，请按 F1>");
  EXPECT_NE(TopMenu(Frame().menuBar(), "<Command:视图(&V)>"), nullptr);
  EXPECT_NE(TopMenu(Frame().menuBar(), "<Command:用户管理(&W)>"), nullptr);

  // The image menu's own spellings, and its user menu's title, which is also
  // a tool tip.
  ui.ExpectOpenFile(WritePicture("t.bmp", "BMP"));
  Frame().ExecuteCommand(CommandId::FileOpen);
  ASSERT_EQ(Frame().CurrentMenu(), MenuId::Image);
  EXPECT_EQ(text(CommandId::WindowTile), "<Command:标题(&T)>");
  EXPECT_NE(TopMenu(Frame().menuBar(), "<Command:用户管理/menu title>"), nullptr);
  EXPECT_EQ(Frame().Action(CommandId::UserManagement)->toolTip().toStdString(), "<Command:用户管理>");
}
