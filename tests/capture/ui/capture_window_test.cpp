// The capture window driven through the main window on fake cameras: the
// choice of camera on first showing, frames shown and measured, the capture
// commands, the rules of its menu items, a camera that fails mid-stream.
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QStringList>
#include <QTimer>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "capture/capture_reasons.h"
#include "capture/pixlink_camera.h"
#include "capture/ui/capture_dialogs.h"
#include "capture/ui/capture_document.h"
#include "capture/ui/capture_view.h"
#include "imaging/ui/image_document.h"
#include "measure/line_entities.h"
#include "measure/measurement_session.h"
#include "measure/ui/measurement_document.h"
#include "platform/ui/dialog_buttons.h"
#include "shell/ui/document_frame.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/widget_driver.h"

namespace fs = std::filesystem;
using enum CommandId;

namespace {

class CaptureWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("capture_window_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    before_ = fs::current_path();
    fs::current_path(dir_);  // the settings file of the run lives here
  }
  void TearDown() override {
    ShellTest::TearDown();
    fs::current_path(before_);
    fs::remove_all(dir_);
  }
  // Opens a capture window with command 32800 or 32908 and lets it choose its camera.
  CaptureDocument* Open(CommandId command) {
    EXPECT_TRUE(Frame().ExecuteCommand(command));
    Settle();
    Settle();
    auto* doc = qobject_cast<CaptureDocument*>(ActiveDoc());
    WaitWhileStarting(doc);
    return doc;
  }
  // The camera starts in the background: events are handled until it has.
  static void WaitWhileStarting(CaptureDocument* doc) {
    for (int i = 0; i < 5000 && doc && doc->Starting(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      usleep(1000);
    }
    Settle();
  }
  CaptureView* View() { return dynamic_cast<CaptureView*>(Frame().ActiveFrame()->View()); }
  // A frame from the camera, taken by the window.
  void Deliver(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    DeliverFrame(cameras, w, h, b, g, r);
    Settle();
  }
  void Move(QWidget& w, int x, int y) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), w.mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
  }
  void RightPress(QWidget& w, QPoint at, Qt::KeyboardModifiers modifiers) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::RightButton, Qt::RightButton,
                  modifiers);
    QCoreApplication::sendEvent(&w, &e);
  }
  // The context request a right press brings: the texts of the pop-up menus
  // shown (each closed at once), in order.
  static std::vector<std::vector<QString>> ContextRequest(QWidget& w, QPoint at) {
    std::vector<std::vector<QString>> shown;
    std::function<void()> closeMenu = [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        std::vector<QString>& texts = shown.emplace_back();
        for (QAction* a : menu->actions()) texts.push_back(a->isSeparator() ? "-" : a->text());
        menu->close();
      }
    };
    // Armed before each menu's own event loop starts; the last one finds none.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, closeMenu);
    closer.start(10);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w.mapToGlobal(at));
    QCoreApplication::sendEvent(&w, &e);
    return shown;
  }

  fs::path dir_, before_;
};

TEST_F(CaptureWindowTest, AskedChoiceStartsTheChosenCameraAndRemembersIt) {
  ASSERT_TRUE(Start().run);
  ui.ExpectDialog("CDeviceSDLG", [](ModalDialog& d) {
    QDialog& dialog = Widget(d);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("视频捕捉设备选择"));
    auto& list = Child<QComboBox>(dialog, kDeviceList);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.currentIndex(), 0);  // the first, whatever is remembered
    list.setCurrentIndex(1);
    return Press(dialog, kOkButton);
  });
  CaptureDocument* doc = Open(OpenCapture);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(ui.Done());
  EXPECT_TRUE(doc->Streaming());
  EXPECT_EQ(app->Settings().capture.device, 1);
  CaptureSettings reread;
  reread.Read(app->Settings().file);
  EXPECT_EQ(reread.device, 1);  // "DEFCAPDEVICE" written
}

// Mode 1 takes the remembered camera (1 without a settings file); with one
// camera only that fails: the message, and the window closes. Cancel closes
// without a word; no camera at all gives an empty list and the failure.
TEST_F(CaptureWindowTest, RememberedOrRefusedCameras) {
  ASSERT_TRUE(Start().run);
  CaptureDocument* doc = Open(OpenCaptureDefault);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->Streaming());
  EXPECT_EQ(WindowCount(), 1);

  cameraCount = 1;
  ui.ExpectMessage(kCameraFailedMessage);
  Open(OpenCaptureDefault);
  Settle();
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(WindowCount(), 1);

  ui.ExpectDialog("CDeviceSDLG", [](ModalDialog& d) { return Press(Widget(d), kCancelButton); });
  Open(OpenCapture);
  Settle();
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(WindowCount(), 1);

  cameraCount = 0;
  ui.ExpectDialog("CDeviceSDLG", [](ModalDialog& d) {
    EXPECT_EQ(Child<QComboBox>(Widget(d), kDeviceList).count(), 0);
    return Press(Widget(d), kOkButton);
  });
  ui.ExpectMessage(kCameraFailedMessage);
  Open(OpenCapture);
  Settle();
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(WindowCount(), 1);
  EXPECT_FALSE(fs::exists(app->Settings().file));  // nothing remembered: no choice succeeded by asking
}

// A frame is shown in the 4:3 box; the pointer over it becomes a picture
// point; the snapshot has the measurements but not the cross; capture to a
// document and to a file hand the snapshot on.
TEST_F(CaptureWindowTest, FramesAreShownMeasuredAndCaptured) {
  ASSERT_TRUE(Start().run);
  CaptureDocument* doc = Open(OpenCapture);
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(Frame().QueryCommand(CaptureToDocument).enabled);  // nothing to capture yet
  doc->Session().Append(
      std::make_unique<LineSegment>(1, MakeColourRef(255, 0, 0), 1, cv::Point(0, 5), cv::Point(63, 5)));
  Deliver(64, 48, 10, 20, 30);
  ASSERT_NE(doc->Frame(), nullptr);
  EXPECT_TRUE(Frame().QueryCommand(CaptureToDocument).enabled);

  CaptureView* view = View();
  view->resize(128, 200);  // taller than 4:3: the picture sits at the bottom
  EXPECT_EQ(view->Box().y, 200 - 96);
  Move(*view, 0, 199);
  EXPECT_EQ(doc->Session().mousePos, cv::Point(0, 0));
  Move(*view, 10, 10);  // above the picture: the cross stays
  EXPECT_EQ(doc->Session().mousePos, cv::Point(0, 0));
  Deliver(64, 48, 10, 20, 30);
  const Picture& snap = doc->Snapshot();
  EXPECT_EQ(snap.Row(5)[3 * 30 + 2], 255);  // the red line
  EXPECT_EQ(snap.Row(10)[0], 10);           // no cross at (0, 0) .. (0, 15)
  // The cross is drawn over the picture on screen: blue above the pointer.
  const QImage screen = view->grab().toImage();
  const auto blueAt = [&](int x, int y) { return (screen.pixel(x, y) & 0xFFFFFF) == 0x0000FFu; };
  EXPECT_TRUE(blueAt(0, 199 - 20) || blueAt(1, 199 - 20) || blueAt(2, 199 - 20));
  EXPECT_FALSE(blueAt(5, 199 - 40));

  Frame().ExecuteCommand(CaptureToDocument);
  auto* image = qobject_cast<ImageDocument*>(ActiveDoc());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Image().Width(), 64);
  EXPECT_EQ(image->Image().Row(47 - 5)[3 * 30 + 2], 255);  // image rows count from the top

  Frame().Activate(*doc);
  const std::string file = (dir_ / "frame.bmp").string();
  ui.ExpectSaveFile(file);
  Frame().ExecuteCommand(CaptureAndSave);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(ui.FileRequests().back().initialName, "Newpic.BMP");
  const QImage saved(QString::fromStdString(file));
  ASSERT_EQ(saved.size(), QSize(64, 48));
  EXPECT_EQ(saved.pixel(30, 47 - 5) & 0xFFFFFF, 0xFF0000u);  // upright
  // No scale set yet (a fresh start): a TIFF is still written, in pixels.
  doc->Session().xScale = doc->Session().yScale = 0;
  ui.ExpectSaveFile((dir_ / "frame.tif").string());
  Frame().ExecuteCommand(CaptureAndSave);
  EXPECT_TRUE(ui.Done());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "frame.tif"));
  EXPECT_TRUE(ui.Messages().empty());
  // A file that cannot be written says so.
  ui.ExpectSaveFile((dir_ / "missing" / "frame.bmp").string());
  ui.ExpectMessage("");
  Frame().ExecuteCommand(CaptureAndSave);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(ui.Messages().back().rfind("无法保存图片", 0), 0u);

  Frame().ExecuteCommand(CaptureAndMeasure);
  auto* measuring = qobject_cast<MeasurementDocument*>(ActiveDoc());
  ASSERT_NE(measuring, nullptr);
  EXPECT_EQ(measuring->Pictures().Width(), 64);
}

// The right button over the picture moves the measurement being entered to
// that point, whatever keys are held, and never places it; the pointer's
// cross stays where the pointer last moved. Above the picture it does
// nothing. The context request shows the menu of the measurement being
// entered.
TEST_F(CaptureWindowTest, RightButtonMovesTheEntryAndTheContextRequestShowsItsMenu) {
  ASSERT_TRUE(Start().run);
  CaptureDocument* doc = Open(OpenCapture);
  ASSERT_NE(doc, nullptr);
  Deliver(64, 48, 10, 20, 30);
  CaptureView* view = View();
  view->resize(128, 200);  // the picture: 128 x 96 at the bottom
  ASSERT_TRUE(Frame().ExecuteCommand(MeasureHorizontalLine));
  Move(*view, 20, 120);
  const cv::Point cross = doc->Session().mousePos;
  const auto entered = [&] { return dynamic_cast<const HorizontalLine*>(doc->Session().Current()); };
  ASSERT_NE(entered(), nullptr);

  const struct {
    QPoint at;
    Qt::KeyboardModifiers keys;
  } presses[] = {{{60, 180}, Qt::NoModifier}, {{100, 150}, Qt::ShiftModifier | Qt::ControlModifier}};
  for (const auto& press : presses) {
    const auto expected = view->PictureAt(press.at);
    ASSERT_TRUE(expected);
    RightPress(*view, press.at, press.keys);
    ASSERT_NE(entered(), nullptr) << "placed by a right press";
    EXPECT_EQ(entered()->y, expected->y);
    EXPECT_EQ(doc->Session().Entities().size(), 1u);
    EXPECT_EQ(doc->Session().mousePos, cross);
  }
  const int y = entered()->y;
  RightPress(*view, QPoint(60, 50), Qt::NoModifier);  // above the picture
  EXPECT_EQ(entered()->y, y);

  const auto menus = ContextRequest(*view, QPoint(60, 180));
  ASSERT_EQ(menus.size(), 1u);
  ASSERT_FALSE(menus[0].empty());
  EXPECT_EQ(menus[0].front(), "颜色...");
  EXPECT_EQ(menus[0].back(), "取消");
  ASSERT_NE(entered(), nullptr);  // closing the menu chose nothing
}

// Noise items act as radio items; start and stop of timed capture are never
// both available; a mode that fails goes back to the one that worked.
TEST_F(CaptureWindowTest, MenuRulesAndModeChanges) {
  ASSERT_TRUE(Start().run);
  CaptureDocument* doc = Open(OpenCapture);
  ASSERT_NE(doc, nullptr);
  for (CommandId chosen : {NoiseLight, NoiseStrong, NoiseOff}) {
    Frame().ExecuteCommand(chosen);
    int ticked = 0;
    for (CommandId id : {NoiseLight, NoiseStrong, NoiseOff}) ticked += Frame().QueryCommand(id).checked;
    EXPECT_EQ(ticked, 1);
    EXPECT_TRUE(Frame().QueryCommand(chosen).checked);
  }
  EXPECT_TRUE(Frame().QueryCommand(AutoCaptureStart).enabled);
  EXPECT_FALSE(Frame().QueryCommand(AutoCaptureStop).enabled);
  Frame().ExecuteCommand(AutoCaptureStart);
  EXPECT_FALSE(Frame().QueryCommand(AutoCaptureStart).enabled);
  EXPECT_TRUE(Frame().QueryCommand(AutoCaptureStop).enabled);

  ui.ExpectDialog("VideoModeDialog", [](ModalDialog& d) {
    Child<QComboBox>(Widget(d), kModeList).setCurrentIndex(1);
    return Press(Widget(d), kOkButton);
  });
  Frame().ExecuteCommand(VideoPinSettings);
  WaitWhileStarting(doc);
  EXPECT_EQ(cameras.mode.width, 320);
  EXPECT_NE(cameras.live, nullptr);  // streaming again

  cameras.refuseModes = true;
  ui.ExpectDialog("VideoModeDialog", [](ModalDialog& d) {
    Child<QComboBox>(Widget(d), kModeList).setCurrentIndex(0);
    return Press(Widget(d), kOkButton);
  });
  Frame().ExecuteCommand(VideoPinSettings);
  WaitWhileStarting(doc);
  EXPECT_TRUE(ui.Done());
  EXPECT_FALSE(doc->Streaming() && cameras.live);  // refused twice: stopped, and said so
}

// A camera that fails mid-stream: a message, the window stays with its last
// picture and closes cleanly.
TEST_F(CaptureWindowTest, ACameraLostMidStreamIsReported) {
  ASSERT_TRUE(Start().run);
  CaptureDocument* doc = Open(OpenCapture);
  ASSERT_NE(doc, nullptr);
  Deliver(32, 24, 1, 2, 3);
  ASSERT_NE(cameras.live, nullptr);
  ui.ExpectMessage("");
  cameras.live->failed("device unplugged");
  Settle();
  EXPECT_TRUE(ui.Done());
  EXPECT_NE(ui.Messages().back().find("device unplugged"), std::string::npos);
  EXPECT_FALSE(doc->Streaming());
  EXPECT_NE(doc->Frame(), nullptr);
  EXPECT_TRUE(Frame().QueryCommand(CaptureToDocument).enabled);
  Frame().ActiveFrame()->close();
  Settle();
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(cameras.live, nullptr);
}

// What the failed camera said reaches the message in one pattern: a
// catalogued reason and the lost camera's message as the program's own
// texts, anything else (the library's words) as it is.
TEST_F(CaptureWindowTest, ALostCameraIsToldInTheProgramsOwnWords) {
  ASSERT_TRUE(Start().run);
  const struct {
    std::string said;
    std::string shown;
  } cases[] = {
      {kReasonStreamEnded.english, kReasonStreamEnded.text},
      {kCameraLostMessage, kCameraLostMessage},
      {"USB: device unplugged %2", "USB: device unplugged %2"},
  };
  for (const auto& c : cases) {
    CaptureDocument* doc = Open(OpenCapture);
    ASSERT_NE(doc, nullptr);
    Deliver(32, 24, 1, 2, 3);
    ASSERT_NE(cameras.live, nullptr);
    ui.ExpectMessage("摄像头已停止工作：" + c.shown + "\n窗口中的测量和最后一幅画面仍然保留。");
    cameras.live->failed(c.said);
    Settle();
    EXPECT_TRUE(ui.Done()) << c.said;
    Frame().ActiveFrame()->close();
    Settle();
  }
}

// A timed capture that cannot write says so on the status bar in one
// pattern: a "%3" in the folder's name stays as it is, the count comes last.
TEST_F(CaptureWindowTest, AFailedTimedCaptureKeepsTheFileNameAsItIs) {
  ASSERT_TRUE(Start().run);
  CaptureSettings settings;
  settings.autoCap.folder = (dir_ / "gone %3 %1").string();
  settings.autoCap.interval = 1;
  settings.autoCap.picType = 1;
  ASSERT_TRUE(settings.WriteAutoCapture(app->Settings().file));
  CaptureDocument* doc = Open(OpenCapture);
  ASSERT_NE(doc, nullptr);
  QStringList said;
  // The window outlives the test's body (it goes in TearDown, saying one
  // last status): the connection ends with the body.
  QObject listener;
  QObject::connect(doc, &Document::StatusText, &listener, [&said](const QString& text) { said << text; });
  Frame().ExecuteCommand(AutoCaptureStart);
  const QString failed = QString::fromUtf8("自动捕捉：无法保存“") +
                         QString::fromStdString((dir_ / "gone %3 %1" / "AutoPic1.BMP").string()) +
                         QString::fromUtf8("”：");
  for (int i = 0; i < 40 && said.filter(failed).isEmpty(); ++i) {
    usleep(100 * 1000);
    Deliver(32, 24, 1, 2, 3);
  }
  const QStringList shown = said.filter(failed);
  ASSERT_FALSE(shown.isEmpty()) << said.join('\n').toStdString();
  EXPECT_TRUE(shown.front().endsWith(QString::fromUtf8("（共 1 次失败）"))) << shown.front().toStdString();
  Frame().ExecuteCommand(AutoCaptureStop);
}

}  // namespace

// ---- A slow camera does not hold up the window ----
namespace {

// Opening waits inside the device's Open until the test lets it go: the
// window is there and the event loop turns meanwhile; the camera streams
// once it has opened. A window closed while its camera opens waits for it
// and stops it.
TEST_F(CaptureWindowTest, ASlowCameraOpensWithoutHoldingUpTheEventLoop) {
  ASSERT_TRUE(Start().run);
  std::mutex lock;
  std::condition_variable wake;
  bool entered = false, released = false;
  cameras.opening = [&] {
    std::unique_lock hold(lock);
    entered = true;
    wake.notify_all();
    // Bounded: a window that opened on its own thread would otherwise hang here for ever.
    wake.wait_for(hold, std::chrono::seconds(5), [&] { return released; });
  };
  const auto release = [&] {
    std::lock_guard hold(lock);
    released = true;
    wake.notify_all();
  };
  EXPECT_TRUE(Frame().ExecuteCommand(OpenCaptureDefault));
  Settle();
  Settle();
  auto* doc = qobject_cast<CaptureDocument*>(ActiveDoc());
  ASSERT_NE(doc, nullptr);
  {
    std::unique_lock hold(lock);
    ASSERT_TRUE(wake.wait_for(hold, std::chrono::seconds(5), [&] { return entered; }));
  }
  // Back in the event loop while the camera is still opening.
  bool timerRan = false;
  QTimer::singleShot(0, [&] { timerRan = true; });
  Settle();
  EXPECT_TRUE(timerRan);
  EXPECT_TRUE(doc->Starting());
  EXPECT_FALSE(doc->Streaming());
  release();
  WaitWhileStarting(doc);
  EXPECT_TRUE(doc->Streaming());
  EXPECT_EQ(WindowCount(), 1);

  // Closed while opening: the window waits for the camera, then stops it.
  {
    std::lock_guard hold(lock);
    entered = released = false;
  }
  const int stopsBefore = cameras.stops, startsBefore = cameras.starts;
  EXPECT_TRUE(Frame().ExecuteCommand(OpenCaptureDefault));
  Settle();
  Settle();
  {
    std::unique_lock hold(lock);
    ASSERT_TRUE(wake.wait_for(hold, std::chrono::seconds(5), [&] { return entered; }));
  }
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release();
  });
  if (auto* frame = qobject_cast<DocumentFrame*>(ActiveDoc()->parent())) frame->CloseWithoutAsking();
  Settle();
  later.join();
  cameras.opening = nullptr;
  EXPECT_EQ(cameras.starts - startsBefore, cameras.stops - stopsBefore);  // whatever started was stopped
  EXPECT_EQ(WindowCount(), 1);
}

}  // namespace
