// The measurement window driven as a user drives it: pictures handed in,
// the pointer through the view's mapping, commands through the main window,
// files through the scripted choosers.
#include <tiffio.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <filesystem>
#include <fstream>

#include "imaging/ui/image_document.h"
#include "measure/circle_entities.h"
#include "measure/line_entities.h"
#include "measure/measurement_file.h"
#include "measure/ui/measurement_document.h"
#include "measure/ui/measurement_view.h"
#include "shell/ui/document_frame.h"
#include "tests/app/shell_fixture.h"

namespace fs = std::filesystem;
using enum CommandId;

namespace {

class MeasurementWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("measurement_window_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    before_ = fs::current_path();
    fs::current_path(dir_);  // the settings file of the run lives here
    ASSERT_TRUE(Start().run);
  }
  void TearDown() override {
    ShellTest::TearDown();
    fs::current_path(before_);
    fs::remove_all(dir_);
  }

  // A new window on a grey picture of the given size.
  MeasurementDocument* OpenGrey(int width, int height, std::uint8_t grey = 128) {
    Picture picture(width, height, false);
    picture.Mat().setTo(cv::Scalar::all(grey));
    EXPECT_TRUE(app->OpenMeasurement(picture));
    Settle();
    return Doc();
  }
  MeasurementDocument* Doc() { return qobject_cast<MeasurementDocument*>(ActiveDoc()); }
  MeasurementView* View() { return dynamic_cast<MeasurementView*>(Frame().ActiveFrame()->View()); }
  QWidget* Viewport() { return View()->ScrollArea()->viewport(); }

  // The pointer at a point of the viewport.
  void Move(int x, int y) { Send(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton); }
  void Click(int x, int y) {
    Move(x, y);
    Send(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
  }
  void Send(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPointF p(x, y);
    QMouseEvent e(type, p, Viewport()->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &e);
  }
  const MeasurementSession::EntityList& Entities() { return Doc()->Session().Entities(); }

  fs::path dir_, before_;
};

TEST_F(MeasurementWindowTest, PicturesArriveBottomUpAsCopies) {
  // 5 pixels a row: 15 bytes padded to 16. Every row has its own bytes.
  const int w = 5, h = 3;
  for (const bool bottomUp : {false, true}) {
    Picture picture(w, h, bottomUp);
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < 3 * w; ++i) picture.Row(y)[i] = static_cast<std::uint8_t>(16 * y + i);
    ASSERT_TRUE(app->OpenMeasurement(picture));
    picture.Row(0)[0] = 255;  // the window holds its own copy
    const Picture& source = Doc()->Pictures().Source();
    ASSERT_EQ(source.Width(), w);
    ASSERT_EQ(source.Height(), h);
    EXPECT_TRUE(source.BottomUp());
    for (int y = 0; y < h; ++y)  // buffer row 0 is the picture's bottom row
      for (int i = 0; i < 3 * w; ++i)
        EXPECT_EQ(source.Row(y)[i], 16 * (bottomUp ? y : h - 1 - y) + i) << bottomUp << " row " << y;
    EXPECT_TRUE(Doc()->Session().Entities().empty());
    EXPECT_FALSE(Doc()->IsModified());
  }
  EXPECT_EQ(Doc()->Title(), "静态测量2");
}

TEST_F(MeasurementWindowTest, PointerMapsToPictureRowsCountedFromTheBottom) {
  OpenGrey(300, 2000);
  const int h = 2000;
  Move(10, 20);
  EXPECT_EQ(Doc()->Session().mousePos, cv::Point(10, h - 20));
  // Scrolled down by 500: the same viewport point is 500 rows further down the picture.
  View()->ScrollArea()->verticalScrollBar()->setValue(500);
  Move(10, 20);
  EXPECT_EQ(Doc()->Session().mousePos, cv::Point(10, h - 520));
}

TEST_F(MeasurementWindowTest, EntryThroughTheView) {
  OpenGrey(400, 300);
  const int h = 300;
  // Horizontal lines: one follows the pointer, a click leaves it, another tool drops the follower.
  Frame().ExecuteCommand(MeasureHorizontalLine);
  Move(50, 100);
  ASSERT_EQ(Entities().size(), 1u);
  Move(60, 120);
  ASSERT_EQ(Entities().size(), 1u);
  EXPECT_EQ(dynamic_cast<HorizontalLine&>(*Entities()[0]).y, h - 120);
  Click(60, 120);
  Move(70, 150);
  EXPECT_EQ(Entities().size(), 2u);
  Frame().ExecuteCommand(MeasurePolyline);
  ASSERT_EQ(Entities().size(), 1u);
  EXPECT_TRUE(Doc()->IsModified());

  // A poly line P, Q, R finished with 完成; 取消上一点 first makes the last point follow again.
  Click(10, 10);
  Click(100, 10);
  Move(100, 50);
  Click(100, 50);
  Frame().ExecuteCommand(EntryUndoPoint);
  Move(150, 60);
  Click(150, 60);
  Frame().ExecuteCommand(EntryFinish);
  ASSERT_EQ(Entities().size(), 2u);
  const auto& poly = dynamic_cast<Polyline&>(*Entities()[1]);
  EXPECT_EQ(poly.vertices, (std::vector<cv::Point>{{10, h - 10}, {100, h - 10}, {150, h - 60}}));
  EXPECT_EQ(Doc()->Session().Current(), nullptr);

  // A three-point circle completes on the third click, through the two clicks and the last position.
  Frame().ExecuteCommand(MeasureCircleThreePoints);
  Click(100, 100);
  Click(160, 100);
  Move(130, 130);
  Click(130, 130);
  ASSERT_EQ(Entities().size(), 3u);
  EXPECT_EQ(Doc()->Session().Current(), nullptr);
  const auto& circle = dynamic_cast<ThreePointCircle&>(*Entities()[2]);
  EXPECT_EQ(circle.centre, cv::Point(130, h - 100));
  EXPECT_EQ(circle.radius, 30);
  Frame().ExecuteCommand(MeasureSelect);
  Doc()->Session().MarkDeletedById(circle.id);

  // Two lines over each other: selection takes the first made, skips it once deleted.
  Frame().ExecuteCommand(MeasureLine);
  Click(200, 200);
  Click(300, 200);
  Click(200, 200);
  Click(300, 200);
  Frame().ExecuteCommand(MeasureSelect);
  Click(250, 200);
  ASSERT_NE(Doc()->Session().Selected(), nullptr);
  EXPECT_EQ(Doc()->Session().Selected(), Entities()[3].get());
  EXPECT_EQ(Doc()->Session().ContextMenus(), std::vector<int>{kMenuBasicObjectEdit});
  Frame().ExecuteCommand(SelectedDelete);
  Click(250, 200);
  EXPECT_EQ(Doc()->Session().Selected(), Entities()[4].get());
  // The selected entity's label command is ticked while its label shows.
  EXPECT_TRUE(Frame().QueryCommand(SelectedLabel).checked);
  Frame().ExecuteCommand(SelectedLabel);
  EXPECT_FALSE(Frame().QueryCommand(SelectedLabel).checked);
}

// Each measuring command reaches its verb of the window's session: a tool is
// selected and alone ticked; the entry menu acts on the entity being entered,
// the edit menu on the selected one.
TEST_F(MeasurementWindowTest, MeasuringCommandsReachTheirVerbs) {
  OpenGrey(200, 200);
  MeasurementSession& m = Doc()->Session();
  const struct {
    CommandId id;
    MeasureTool tool;
  } tools[] = {
      {MeasureHorizontalLine, MeasureTool::HorizontalLine},
      {MeasureVerticalLine, MeasureTool::VerticalLine},
      {MeasureLine, MeasureTool::Line},
      {MeasurePolyline, MeasureTool::Polyline},
      {MeasureCircleCentreRadius, MeasureTool::CircleCentreRadius},
      {MeasureCircleTwoPoints, MeasureTool::CircleTwoPoints},
      {MeasureCircleThreePoints, MeasureTool::CircleThreePoints},
      {MeasureCircleManyPoints, MeasureTool::CircleManyPoints},
      {MeasureVerticalSpacing, MeasureTool::VerticalSpacing},
      {MeasureHorizontalSpacing, MeasureTool::HorizontalSpacing},
      {MeasureLineDistance, MeasureTool::LineDistance},
      {MeasureAngle, MeasureTool::Angle},
      {MeasureSelect, MeasureTool::Select},
  };
  for (const auto& t : tools) {
    ASSERT_TRUE(Frame().ExecuteCommand(t.id));
    EXPECT_EQ(m.ActiveTool(), t.tool) << static_cast<int>(t.id);
    for (const auto& other : tools)
      EXPECT_EQ(Frame().QueryCommand(other.id).checked, other.id == t.id) << static_cast<int>(other.id);
  }

  // A poly line with two fixed vertices at height y and one following the pointer.
  const auto enterPolyline = [&](int y) {
    ASSERT_TRUE(Frame().ExecuteCommand(MeasurePolyline));
    m.OnMouse(kMouseClick, 10, y);
    m.OnMouse(kMouseMove, 50, y);
    m.OnMouse(kMouseClick, 50, y);
    m.OnMouse(kMouseMove, 50, y + 40);
    ASSERT_NE(m.Current(), nullptr);
  };
  const struct {
    CommandId entry, selected;
    int width;
  } widths[] = {{EntryWidth1, SelectedWidth1, 1},
                {EntryWidth2, SelectedWidth2, 2},
                {EntryWidth3, SelectedWidth3, 3},
                {EntryWidth4, SelectedWidth4, 4}};
  enterPolyline(10);
  for (const auto& w : widths) {
    ASSERT_TRUE(Frame().ExecuteCommand(w.entry));
    EXPECT_EQ(m.Current()->lineWidth, w.width);
  }
  EXPECT_TRUE(Frame().QueryCommand(EntryLabel).checked);
  Frame().ExecuteCommand(EntryLabel);
  EXPECT_EQ(m.Current()->showLabel, 0);
  EXPECT_FALSE(Frame().QueryCommand(EntryLabel).checked);
  ui.ExpectColour(0x00102030);
  Frame().ExecuteCommand(EntryColour);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(m.Current()->drawColour, cv::Scalar(0x10, 0x20, 0x30, 0));
  Frame().ExecuteCommand(EntryUndoPoint);
  EXPECT_EQ(m.ClickCount(), 1);
  Frame().ExecuteCommand(EntryClose);
  ASSERT_EQ(Entities().size(), 1u);
  EXPECT_EQ(m.Current(), nullptr);
  EXPECT_EQ(dynamic_cast<const Polyline&>(*Entities()[0]).closed, 1);
  enterPolyline(60);
  Frame().ExecuteCommand(EntryCancel);
  EXPECT_EQ(Entities().size(), 1u);
  enterPolyline(100);
  Frame().ExecuteCommand(EntryFinish);
  EXPECT_EQ(m.Current(), nullptr);
  ASSERT_EQ(Entities().size(), 2u);
  EXPECT_EQ(dynamic_cast<const Polyline&>(*Entities()[1]).vertices, (std::vector<cv::Point>{{10, 100}, {50, 100}}));

  Frame().ExecuteCommand(MeasureSelect);
  m.OnMouse(kMouseClick, 30, 100);
  ASSERT_EQ(m.Selected(), Entities()[1].get());
  for (const auto& w : widths) {
    ASSERT_TRUE(Frame().ExecuteCommand(w.selected));
    EXPECT_EQ(m.Selected()->lineWidth, w.width);
  }
  Frame().ExecuteCommand(SelectedLabel);
  EXPECT_EQ(m.Selected()->showLabel, 0);
  ui.ExpectColour(0x00040506);
  Frame().ExecuteCommand(SelectedColour);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(m.Selected()->drawColour, cv::Scalar(4, 5, 6, 0));
  Frame().ExecuteCommand(SelectedDeselect);
  EXPECT_EQ(m.Selected(), nullptr);
  EXPECT_EQ(Entities()[1]->selected, 0);
  m.OnMouse(kMouseClick, 30, 100);
  ASSERT_EQ(m.Selected(), Entities()[1].get());
  Frame().ExecuteCommand(SelectedDelete);
  EXPECT_EQ(m.Selected(), nullptr);
  EXPECT_EQ(Entities()[1]->deleted, 1);
}

TEST_F(MeasurementWindowTest, RedrawsOnlyWhenSomethingChanged) {
  OpenGrey(800, 600);
  Settle();
  const long long first = View()->Redraws();
  EXPECT_GE(first, 1);
  for (int i = 0; i < 5; ++i) Settle();
  Viewport()->repaint();  // an exposure alone shows what was drawn
  EXPECT_EQ(View()->Redraws(), first);
  Move(100, 100);
  Move(101, 100);
  Move(102, 100);
  Settle();
  EXPECT_EQ(View()->Redraws(), first + 1);  // three moves, one paint
}

TEST_F(MeasurementWindowTest, GoToEditHandsOverTheMeasurementsWithoutTheCross) {
  OpenGrey(64, 48, 100);
  Frame().ExecuteCommand(MeasureHorizontalLine);
  Click(10, 20);                          // a line on view row 20: picture y 28
  Move(40, 40);                           // the pointer's cross around view (40, 40)
  Frame().ExecuteCommand(MeasureSelect);  // drops the line that followed the pointer
  Settle();
  Frame().ExecuteCommand(GoToEditing);
  auto* image = qobject_cast<ImageDocument*>(ActiveDoc());
  ASSERT_NE(image, nullptr);
  const RasterImage& picture = image->Image();
  ASSERT_EQ(picture.Width(), 64);
  ASSERT_EQ(picture.Height(), 48);
  EXPECT_EQ(image->Zoom(), 1);
  // The line is in; the cross is not (the picture row of the cross is untouched grey).
  const auto grey = [&](int x, int y) {
    const std::uint8_t* p = picture.Row(y) + 3 * x;
    return p[0] == 100 && p[1] == 100 && p[2] == 100;
  };
  EXPECT_FALSE(grey(5, 48 - 1 - 28));
  EXPECT_TRUE(grey(33, 48 - 1 - 8));
  EXPECT_TRUE(grey(40, 48 - 1 - 8 + 5));
}

TEST_F(MeasurementWindowTest, MeasurementDataRoundTripsAndDamagedFilesChangeNothing) {
  OpenGrey(200, 100);
  Frame().ExecuteCommand(MeasureLine);
  Click(10, 10);
  Click(50, 10);
  Doc()->Session().xScale = 0.5;
  const std::string path = (dir_ / "data.QMF").string();
  ui.ExpectSaveFile(path);
  Frame().ExecuteCommand(SaveMeasurementData);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(ui.FileRequests().back().filter, "测量图形文件(*.QMF)|*.QMF||");
  EXPECT_EQ(ui.FileRequests().back().initialName, "测量图形文件");
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(Doc()->Path(), "");  // saving the data does not name the window

  // Loading into a window with unsaved measurements asks first (No: they are dropped).
  OpenGrey(200, 100);
  Frame().ExecuteCommand(MeasureHorizontalLine);
  Click(1, 1);
  ui.ExpectMessage("是否保存对 静态测量2 的更改?", MessageAnswer::No).ExpectOpenFile(path);
  Frame().ExecuteCommand(OpenMeasurementData);
  EXPECT_TRUE(ui.Done());
  ASSERT_EQ(Entities().size(), 1u);
  EXPECT_EQ(Doc()->Session().xScale, 0.5);
  EXPECT_FALSE(Doc()->IsModified());

  // A damaged file: the core's message, and the window keeps what it had.
  std::string bytes = StoreMeasurements(Doc()->Session());
  bytes.resize(bytes.size() - 3);
  const std::string damaged = (dir_ / "damaged.QMF").string();
  std::ofstream(damaged, std::ios::binary) << bytes;
  ui.ExpectOpenFile(damaged).ExpectMessage("");
  Frame().ExecuteCommand(OpenMeasurementData);
  EXPECT_TRUE(ui.Done());
  EXPECT_NE(ui.Messages().back().find("damaged.QMF"), std::string::npos);
  EXPECT_NE(ui.Messages().back().find("byte"), std::string::npos) << ui.Messages().back();
  EXPECT_EQ(Entities().size(), 1u);
  EXPECT_EQ(Doc()->Session().xScale, 0.5);

  // The window names the file once; a catalogued reason comes in the windows' language.
  const std::string missing = (dir_ / "missing.QMF").string();
  const std::string folder = (dir_ / "folder.QMF").string();
  std::filesystem::create_directory(folder);
  ui.ExpectOpenFile(missing).ExpectMessage("无法读取测量数据文件“" + missing + "”：文件不存在");
  Frame().ExecuteCommand(OpenMeasurementData);
  ui.ExpectSaveFile(folder).ExpectMessage("无法保存测量数据文件“" + folder + "”：不是普通文件");
  Frame().ExecuteCommand(SaveMeasurementData);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(Entities().size(), 1u);

  // Save As names the window; Save then rewrites its file without asking.
  const std::string named = (dir_ / "named.QMF").string();
  ui.ExpectSaveFile(named);
  Frame().ExecuteCommand(FileSaveAs);
  EXPECT_EQ(Doc()->Path(), named);
  EXPECT_EQ(Doc()->Title(), "named.QMF");
  Frame().ExecuteCommand(MeasureHorizontalLine);
  Click(5, 5);
  EXPECT_TRUE(Doc()->IsModified());
  Frame().ExecuteCommand(FileSave);
  EXPECT_TRUE(ui.Done());
  EXPECT_FALSE(Doc()->IsModified());
  MeasurementSession back;
  ASSERT_TRUE(LoadMeasurementFile(named, back).ok);
  EXPECT_EQ(back.Entities().size(), 2u);

  // Open of a .QMF file through the shell: a window without a picture.
  ASSERT_NE(app->OpenFile(path), nullptr);
  EXPECT_FALSE(Doc()->HasPicture());
  EXPECT_EQ(Entities().size(), 1u);
  EXPECT_EQ(Doc()->Session().xScale, 0.5);  // the file's scale, not the application's
}

TEST_F(MeasurementWindowTest, ClosingAsksBeforeMeasurementsAreLost) {
  OpenGrey(100, 100);
  Frame().ActiveFrame()->close();  // nothing measured: no question
  Settle();
  EXPECT_EQ(WindowCount(), 0);

  OpenGrey(100, 100);
  Frame().ExecuteCommand(MeasureVerticalLine);
  Click(30, 30);
  ASSERT_TRUE(Doc()->IsModified());
  ui.ExpectMessage("是否保存对 静态测量2 的更改?", MessageAnswer::No);
  Frame().ActiveFrame()->close();
  Settle();
  EXPECT_EQ(WindowCount(), 0);

  OpenGrey(100, 100);
  Frame().ExecuteCommand(MeasureVerticalLine);
  Click(30, 30);
  const std::string path = (dir_ / "kept.QMF").string();
  ui.ExpectMessage("是否保存对 静态测量3 的更改?", MessageAnswer::Yes).ExpectSaveFile(path);
  Frame().ActiveFrame()->close();
  Settle();
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(WindowCount(), 0);
  MeasurementSession back;
  ASSERT_TRUE(LoadMeasurementFile(path, back).ok);
  EXPECT_EQ(back.Entities().size(), 1u);
}

TEST_F(MeasurementWindowTest, SavedTiffCarriesTheWindowsScale) {
  OpenGrey(40, 30);
  Doc()->Session().xScale = 0.25;  // µm per pixel: 40000 pixels per centimetre
  Doc()->Session().yScale = 0.5;
  const std::string path = (dir_ / "calibrated.tif").string();
  ui.ExpectSaveFile(path);
  Frame().ExecuteCommand(SavePicture);
  EXPECT_TRUE(ui.Done());
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  float x = 0, y = 0;
  std::uint16_t unit = 0;
  std::uint32_t width = 0;
  EXPECT_TRUE(TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x));
  EXPECT_TRUE(TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y));
  EXPECT_TRUE(TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit));
  EXPECT_TRUE(TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width));
  TIFFClose(tiff);
  EXPECT_FLOAT_EQ(x, 40000.0f);
  EXPECT_FLOAT_EQ(y, 20000.0f);
  EXPECT_EQ(unit, RESUNIT_CENTIMETER);
  EXPECT_EQ(width, 40u);
}

// Before a scale is set (0 um per pixel) a TIFF is still a picture: written
// in pixels, without a message.
TEST_F(MeasurementWindowTest, SavedTiffWithoutAScaleIsWrittenInPixels) {
  OpenGrey(40, 30);
  Doc()->Session().xScale = 0;
  Doc()->Session().yScale = 0;
  const std::string path = (dir_ / "pixels.tif").string();
  ui.ExpectSaveFile(path);
  Frame().ExecuteCommand(SavePicture);
  EXPECT_TRUE(ui.Done());
  EXPECT_TRUE(ui.Messages().empty());
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  float x = 0;
  EXPECT_FALSE(TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x));
  TIFFClose(tiff);
}

TEST_F(MeasurementWindowTest, ResultsFollowTheActiveWindowAndItsScale) {
  auto rows = [this] { return Frame().findChild<QTableView*>("resultsTable")->model()->rowCount(); };
  auto* first = OpenGrey(200, 100);
  Frame().ExecuteCommand(MeasureVerticalLine);
  Click(10, 10);
  Click(20, 10);
  Frame().ExecuteCommand(MeasureSelect);
  EXPECT_EQ(rows(), 2);
  EXPECT_TRUE(Frame().QueryCommand(ViewResults).checked);

  OpenGrey(200, 100);
  EXPECT_EQ(rows(), 0);
  Frame().ActiveFrame()->close();
  Settle();
  ASSERT_EQ(Doc(), first);
  EXPECT_EQ(rows(), 2);

  // The scale command runs the scale dialog on this window; OK takes the window's pair into the settings.
  Doc()->Session().xScale = 0.75;
  ui.ExpectDialog("CScaleListDLG", [](ModalDialog&) { return kDialogOk; });
  Frame().ExecuteCommand(Scale);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(app->Settings().measure.scale.currentX, 0.75);
  EXPECT_TRUE(fs::exists(dir_ / "Ocularis.ini"));
  ui.ExpectDialog("COptionSheet", [](ModalDialog&) { return kDialogCancel; });
  Frame().ExecuteCommand(MeasureOptions);
  EXPECT_TRUE(ui.Done());

  // Closing the window leaves the table empty, not pointing at freed measurements.
  ui.ExpectMessage("是否保存对 静态测量1 的更改?", MessageAnswer::No);
  Frame().ActiveFrame()->close();
  Settle();
  EXPECT_EQ(rows(), 0);
}

}  // namespace
