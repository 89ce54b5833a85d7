// The image window driven through the main window: files, zoom, drawing,
// Save and Save As, the clipboard and the hand-over to a measurement window.
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>

#include "imaging/filters.h"
#include "imaging/geometry_operations.h"
#include "imaging/histogram.h"
#include "imaging/tone_operations.h"
#include "imaging/ui/effect_dialog.h"
#include "imaging/ui/histogram_dialog.h"
#include "imaging/ui/image_document.h"
#include "imaging/ui/image_options_dialog.h"
#include "imaging/ui/image_view.h"
#include "imaging/ui/print_job.h"
#include "imaging/ui/resize_dialog.h"
#include "measure/ui/measurement_document.h"
#include "shell/ui/document_frame.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/widget_driver.h"

namespace fs = std::filesystem;
using enum CommandId;

namespace {

class ImageWindowTest : public ShellTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Start().run); }
  ImageDocument* Doc() { return qobject_cast<ImageDocument*>(ActiveDoc()); }
  ImageView* View() { return dynamic_cast<ImageView*>(Frame().ActiveFrame()->View()); }

  // A 4 x 3 picture with a colour of its own at every pixel, as a BMP file.
  std::string WriteDistinct(const std::string& name) {
    QImage image(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgb(40 * x, 60 * y, 200));
    const auto path = fs::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
    tempFiles.push_back(path.string());
    return path.string();
  }

  // A noisy picture larger than any preview area.
  std::string WriteNoise(const std::string& name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    std::mt19937 rng(11);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.setPixel(x, y, rng() & 0xFFFFFF);
    return WriteImage(image, name);
  }

  std::string WriteImage(const QImage& image, const std::string& name) {
    const auto path = fs::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
    tempFiles.push_back(path.string());
    return path.string();
  }
};

TEST_F(ImageWindowTest, OpensByExtensionInAnyCaseAndRefusesOthers) {
  const std::string upper = WritePicture("PHOTO.JPG", "JPG");
  ASSERT_NE(app->OpenFile(upper), nullptr);
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Doc()->Image().Width(), 8);
  EXPECT_EQ(Doc()->Image().BitsPerPixel(), 24);
  EXPECT_FALSE(Doc()->IsModified());

  // Unknown extensions, a damaged file and an empty one: message 39002 and no
  // window. (A BMP cut short in its rows still opens, the missing rows black.)
  const std::string damaged = WritePicture("damaged.bmp", "BMP");
  fs::resize_file(damaged, 30);
  const std::string empty = WritePicture("empty.jpg", "JPG");
  fs::resize_file(empty, 0);
  for (const std::string& path :
       {WritePicture("photo.png", "PNG"), WritePicture("noextension", "PNG"), damaged, empty}) {
    ui.ExpectMessage("");
    EXPECT_EQ(app->OpenFile(path), nullptr) << path;
    EXPECT_EQ(ui.Messages().back().rfind("无法读取图像文件“" + path + "”：", 0), 0u) << ui.Messages().back();
  }
  // One sentence with the reader's reason in the program's words.
  const std::string png = WritePicture("photo.png", "PNG");
  ui.ExpectMessage("无法读取图像文件“" + png + "”：无法读取此类型的文件");
  EXPECT_EQ(app->OpenFile(png), nullptr);
  EXPECT_EQ(WindowCount(), 1);
  EXPECT_TRUE(ui.Done());
}

TEST_F(ImageWindowTest, ZoomStepsAndLimitsThroughTheCommands) {
  ASSERT_NE(app->OpenFile(WriteDistinct("z.bmp")), nullptr);
  Frame().ExecuteCommand(ZoomActualSize);
  for (int i = 0; i < 18; ++i) Frame().ExecuteCommand(ZoomIn);
  EXPECT_EQ(Doc()->Zoom(), 16);
  Doc()->SetZoom(2);
  Frame().ExecuteCommand(ZoomOut);
  EXPECT_EQ(Doc()->Zoom(), 1);
  Frame().ExecuteCommand(ZoomOut);
  EXPECT_EQ(Doc()->Zoom(), -2);
  for (int i = 0; i < 20; ++i) Frame().ExecuteCommand(ZoomOut);
  EXPECT_EQ(Doc()->Zoom(), -16);
}

// At zoom 2 every pixel is repeated, never blended, upright, from the top-left corner.
TEST_F(ImageWindowTest, DrawsRepeatedPixelsUpright) {
  ASSERT_NE(app->OpenFile(WriteDistinct("d.bmp")), nullptr);
  Doc()->SetZoom(2);
  Settle();
  const QImage shown = View()->ScrollArea()->viewport()->grab().toImage();
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, qRgb(40 * (x / 2), 60 * (y / 2), 200) & 0xFFFFFF) << x << "," << y;
}

TEST_F(ImageWindowTest, SaveIsRefusedAndSaveAsWritesACopy) {
  const std::string source = WriteDistinct("s.bmp");
  ASSERT_NE(app->OpenFile(source), nullptr);
  ui.ExpectMessage(kUseSaveAsMessage);
  Frame().ExecuteCommand(FileSave);
  EXPECT_TRUE(ui.Done());

  const std::string copy = (fs::temp_directory_path() / (std::to_string(::getpid()) + "_copy.bmp")).string();
  tempFiles.push_back(copy);
  ui.ExpectSaveFile(copy);
  Frame().ExecuteCommand(FileSaveAs);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(ui.FileRequests().back().initialName, fs::path(source).replace_extension().string());
  EXPECT_EQ(ui.FileRequests().back().defaultExtension, "jpg");
  EXPECT_EQ(QImage(QString::fromStdString(copy)).pixel(3, 2) & 0xFFFFFF, qRgb(120, 120, 200) & 0xFFFFFF);
  EXPECT_EQ(Doc()->Path(), source);  // the window still shows its own file
  EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(ImageWindowTest, CopyAndGoToMeasurement) {
  ASSERT_NE(app->OpenFile(WriteDistinct("c.bmp")), nullptr);
  ImageDocument* image = Doc();
  ui.ExpectMessage(kImageCopiedMessage);
  Frame().ExecuteCommand(EditCopy);
  EXPECT_TRUE(ui.Done());
  const QImage pasted = QGuiApplication::clipboard()->image();
  ASSERT_EQ(pasted.size(), QSize(4, 3));
  EXPECT_EQ(pasted.pixel(1, 2) & 0xFFFFFF, qRgb(40, 120, 200) & 0xFFFFFF);

  Frame().ExecuteCommand(GoToStaticMeasurement);
  auto* measuring = qobject_cast<MeasurementDocument*>(ActiveDoc());
  ASSERT_NE(measuring, nullptr);
  const Picture& source = measuring->Pictures().Source();
  ASSERT_EQ(source.Width(), 4);
  for (int y = 0; y < 3; ++y)  // both bottom-up
    EXPECT_EQ(0, std::memcmp(source.Row(y), image->Image().Pixels() + y * image->Image().Stride(), 12)) << y;
}

// A command runs off the user-interface thread: the window shows the picture
// as it was and keeps the picture's commands off until it ends; progress comes
// in order; undo and redo then work on the result.
TEST_F(ImageWindowTest, AdjustmentRunsAsideWithProgressAndUndoes) {
  ASSERT_NE(app->OpenFile(WriteDistinct("a.bmp")), nullptr);
  ImageDocument* doc = Doc();
  const std::vector<std::uint8_t> before(doc->Image().Pixels(), doc->Image().Pixels() + doc->Image().ByteSize());
  std::vector<int> progress;
  QObject::connect(doc, &Document::ProgressChanged, [&](int p) { progress.push_back(p); });
  QSignalSpy finished(doc, &ImageDocument::AdjustmentFinished);
  EXPECT_FALSE(Frame().QueryCommand(EditUndo).enabled);

  ASSERT_TRUE(Frame().ExecuteCommand(ImageInvert));
  EXPECT_TRUE(doc->Busy());
  EXPECT_FALSE(Frame().QueryCommand(ImageGrey).enabled);
  EXPECT_FALSE(Frame().QueryCommand(EditCopy).enabled);
  EXPECT_EQ(0, std::memcmp(doc->Image().Pixels(), before.data(), before.size()));  // shown as it was
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_FALSE(doc->Busy());
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), -1);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
  EXPECT_EQ(doc->Image().Row(0)[0], 255 - 200);  // blue of the top-left pixel, inverted
  EXPECT_TRUE(Frame().QueryCommand(ImageGrey).enabled);

  ASSERT_TRUE(Frame().QueryCommand(EditUndo).enabled);
  Frame().ExecuteCommand(EditUndo);
  RasterImage back = doc->Image();
  back.ConvertTo24();
  EXPECT_EQ(0, std::memcmp(back.Pixels(), before.data(), before.size()));
  ASSERT_TRUE(Frame().QueryCommand(EditRedo).enabled);
  Frame().ExecuteCommand(EditRedo);
  EXPECT_EQ(doc->Image().Row(0)[0], 255 - 200);
}

// Closing a window while its command runs waits for the command; nothing is left behind.
TEST_F(ImageWindowTest, ClosingDuringAnAdjustmentIsSafe) {
  ASSERT_NE(app->OpenFile(WriteDistinct("b.bmp")), nullptr);
  ASSERT_TRUE(Frame().ExecuteCommand(ImageGreyMedian));
  Frame().ActiveFrame()->close();
  Settle();
  EXPECT_EQ(WindowCount(), 0);
}

// The options dialog sets how many steps can be undone: refused text keeps it
// open with the standard message; level 0 keeps no step.
TEST_F(ImageWindowTest, OptionsSetTheUndoLevel) {
  ASSERT_NE(app->OpenFile(WriteDistinct("o.bmp")), nullptr);
  ImageDocument* doc = Doc();
  EXPECT_EQ(doc->History().UndoLevel(), 20);
  ui.ExpectDialog("ImageOptionsDlg", [this](ModalDialog& d) {
    ui.ExpectMessage("Please enter an integer between 0 and 9999.");
    QDialog& dialog = Widget(d);
    Child<QLineEdit>(dialog, kUndoLevelField).setText("10000");
    EXPECT_EQ(Press(dialog, "ok"), kDialogCancel);  // stays open
    Child<QLineEdit>(dialog, kUndoLevelField).setText("0");
    return Press(dialog, "ok");
  });
  Frame().ExecuteCommand(Options);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(doc->History().UndoLevel(), 0);
  QSignalSpy finished(doc, &ImageDocument::AdjustmentFinished);
  ASSERT_TRUE(Frame().ExecuteCommand(ImageGrey));
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_FALSE(Frame().QueryCommand(EditUndo).enabled);
  EXPECT_EQ(doc->Image().Row(0)[0], doc->Image().Row(0)[1]);  // grey all the same
}

// Printing goes through Qt's print dialog. Cancel prints nothing; OK puts the
// picture at the top left of the page, as large as the page allows, each
// pixel a block of its own colour (repeated, never blended). The printer
// itself takes the page too (a PDF file here).
TEST_F(ImageWindowTest, PrintPutsThePictureOnThePage) {
  ASSERT_NE(app->OpenFile(WriteDistinct("p.bmp")), nullptr);
  QImage page(400, 600, QImage::Format_RGB32);  // a 4 x 3 picture fills its top 400 x 300
  page.fill(Qt::white);
  const QImage blank = page;
  const auto answer = [&page](int result) {
    return [&page, result](ModalDialog& d) {
      dynamic_cast<PrintJob&>(d).PrintOn(&page);
      return result;
    };
  };
  ui.ExpectDialog("PrintDialog", answer(kDialogCancel));
  Frame().ExecuteCommand(FilePrint);
  EXPECT_EQ(page, blank);

  ui.ExpectDialog("PrintDialog", answer(kDialogOk));
  Frame().ExecuteCommand(FilePrint);
  ASSERT_TRUE(ui.Done());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      for (const QPoint inside : {QPoint(1, 1), QPoint(50, 50), QPoint(98, 98)}) {
        const QPoint at = QPoint(100 * x, 100 * y) + inside;
        EXPECT_EQ(page.pixel(at), qRgb(40 * x, 60 * y, 200)) << "picture pixel " << x << "," << y;
      }
  for (const QPoint below : {QPoint(0, 301), QPoint(200, 450), QPoint(399, 599)})
    EXPECT_EQ(page.pixel(below), qRgb(255, 255, 255)) << below.x() << "," << below.y();

  const std::string pdf = (fs::temp_directory_path() / (std::to_string(::getpid()) + "_print.pdf")).string();
  tempFiles.push_back(pdf);
  ui.ExpectDialog("PrintDialog", [&pdf](ModalDialog& d) {
    QPrinter& printer = dynamic_cast<PrintJob&>(d).Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    return kDialogOk;
  });
  Frame().ExecuteCommand(FilePrint);  // a printer that could not be drawn on would bring a warning
  EXPECT_TRUE(ui.Done());
  EXPECT_TRUE(fs::exists(pdf));
}

QLineEdit& Field(QDialog& dialog, const char* name) { return Child<QLineEdit>(dialog, name); }

// The resize dialog opens on the picture's size; a percent typed with the
// lock on sets both sides; OK resizes aside, and undo and redo swap the sizes.
TEST_F(ImageWindowTest, ResizeThroughTheDialogUndoesAndRedoes) {
  ASSERT_NE(app->OpenFile(WriteDistinct("r.bmp")), nullptr);
  ImageDocument* doc = Doc();
  QSignalSpy finished(doc, &ImageDocument::AdjustmentFinished);
  ui.ExpectDialog("DlgImgSize", [](ModalDialog& d) {
    QDialog& dialog = Widget(d);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("图像缩放"));
    EXPECT_EQ(Field(dialog, kResizeWidthField).text(), "4");
    EXPECT_EQ(Field(dialog, kResizeHeightField).text(), "3");
    EXPECT_EQ(Field(dialog, kResizePercentYField).text(), "100");
    Field(dialog, kResizePercentXField).setText("250");
    EXPECT_EQ(Field(dialog, kResizeWidthField).text(), "10");
    EXPECT_EQ(Field(dialog, kResizeHeightField).text(), "8");  // 7.5, half away from zero
    EXPECT_EQ(Field(dialog, kResizePercentYField).text(), "250");
    return Press(dialog, kOkButton);
  });
  ASSERT_TRUE(Frame().ExecuteCommand(ImageResize));
  EXPECT_TRUE(ui.Done());
  EXPECT_TRUE(doc->Busy());
  EXPECT_FALSE(Frame().QueryCommand(ImageResize).enabled);
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_EQ(doc->Image().Width(), 10);
  EXPECT_EQ(doc->Image().Height(), 8);
  EXPECT_TRUE(Frame().QueryCommand(ImageResize).enabled);

  Frame().ExecuteCommand(EditUndo);
  EXPECT_EQ(doc->Image().Width(), 4);
  EXPECT_EQ(doc->Image().Height(), 3);
  Frame().ExecuteCommand(EditRedo);
  EXPECT_EQ(doc->Image().Width(), 10);
  EXPECT_EQ(doc->Image().Height(), 8);
}

TEST_F(ImageWindowTest, ResizeCancelledChangesNothing) {
  ASSERT_NE(app->OpenFile(WriteDistinct("n.bmp")), nullptr);
  ImageDocument* doc = Doc();
  ui.ExpectDialog("DlgImgSize", [](ModalDialog& d) {
    QDialog& dialog = Widget(d);
    Field(dialog, kResizeWidthField).setText("2");
    return Press(dialog, kCancelButton);
  });
  Frame().ExecuteCommand(ImageResize);
  EXPECT_TRUE(ui.Done());
  EXPECT_FALSE(doc->Busy());
  EXPECT_EQ(doc->Image().Width(), 4);
  EXPECT_EQ(doc->Image().Height(), 3);
  EXPECT_FALSE(Frame().QueryCommand(EditUndo).enabled);
}

// A refused entry shows its message and leaves the dialog open with what was
// entered; the next OK on a sound entry goes through.
TEST_F(ImageWindowTest, ResizeRefusalsKeepTheDialogOpen) {
  ASSERT_NE(app->OpenFile(WriteDistinct("z0.bmp")), nullptr);
  ImageDocument* doc = Doc();
  QSignalSpy finished(doc, &ImageDocument::AdjustmentFinished);
  ui.ExpectDialog("DlgImgSize", [this](ModalDialog& d) {
    QDialog& dialog = Widget(d);
    const struct {
      const char* width;
      const char* height;
      const char* message;
    } refused[] = {
        {"0", "3", kResizeNotPositiveMessage},
        {"4", "0", kResizeNotPositiveMessage},
        {"10000", "10000", kResizeTooLargeMessage},
        {"", "3", kIntegerRefusedMessage},
    };
    Child<QAbstractButton>(dialog, kResizeLockBox).click();  // lock off: the sides are set one by one
    for (const auto& r : refused) {
      Field(dialog, kResizeWidthField).setText(r.width);
      Field(dialog, kResizeHeightField).setText(r.height);
      ui.ExpectMessage(r.message);
      EXPECT_EQ(Press(dialog, kOkButton), kDialogCancel) << r.width << " x " << r.height;
      EXPECT_TRUE(ui.Done()) << r.width << " x " << r.height;
      EXPECT_EQ(Field(dialog, kResizeWidthField).text(), r.width);
      EXPECT_EQ(Field(dialog, kResizeHeightField).text(), r.height);
    }
    Field(dialog, kResizeWidthField).setText("2");
    Child<QAbstractButton>(dialog, kResizeGoodButton).click();
    return Press(dialog, kOkButton);
  });
  Frame().ExecuteCommand(ImageResize);
  EXPECT_TRUE(ui.Done());
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_EQ(doc->Image().Width(), 2);
  EXPECT_EQ(doc->Image().Height(), 3);
  EXPECT_EQ(doc->Image().Row(0)[3 * 1 + 2], 80);  // nearest pixel: red of source column 2
}

}  // namespace

// Colour statistics count the picture's distinct colours; the picture and its
// history stay as they were.
TEST_F(ImageWindowTest, ColourStatisticsReportTheNumberOfColours) {
  QImage blackWhite(5, 4, QImage::Format_RGB32);
  blackWhite.fill(Qt::black);
  blackWhite.setPixel(2, 1, qRgb(255, 255, 255));
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {WriteDistinct("n.bmp"), "image use 12 color"},
      {WriteImage(blackWhite, "bw.bmp"), "image use 2 color"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(app->OpenFile(c.path), nullptr) << c.path;
    const RasterImage before = Doc()->Image();
    ASSERT_TRUE(Frame().QueryCommand(ColourStatistics).enabled);
    ui.ExpectMessage(c.message);
    Frame().ExecuteCommand(ColourStatistics);
    EXPECT_TRUE(ui.Done()) << c.path;
    EXPECT_EQ(0, std::memcmp(before.Pixels(), Doc()->Image().Pixels(), before.ByteSize()));
    EXPECT_FALSE(Frame().QueryCommand(EditUndo).enabled);
  }

  // Off while a command works on the picture.
  QSignalSpy finished(Doc(), &ImageDocument::AdjustmentFinished);
  ASSERT_TRUE(Frame().ExecuteCommand(ImageInvert));
  EXPECT_FALSE(Frame().QueryCommand(ColourStatistics).enabled);
  EXPECT_FALSE(Frame().QueryCommand(ColourHistogram).enabled);
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_TRUE(Frame().QueryCommand(ColourHistogram).enabled);
  ui.ExpectMessage("image use 2 color");  // the inverted picture, at whatever depth the command left it
  Frame().ExecuteCommand(ColourStatistics);
  EXPECT_TRUE(ui.Done());
}

namespace {

void Mouse(QWidget& widget, QEvent::Type type, int x) {
  const QPointF at(x, 5);
  QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

// Top and bottom pixel of a graph column, as painted: 0 black, 1 white.
std::pair<int, int> Column(QWidget& graph, int x) {
  const QImage shown = graph.grab().toImage();
  auto white = [&](int y) { return static_cast<int>((shown.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF); };
  return {white(0), white(kHistogramGraphHeight - 1)};
}

}  // namespace

// The picture is blue 200 all over, red 0, 40, 80, 120 and green 0, 60, 120
// (see WriteDistinct): the channel switches the graph, a drag or a click
// selects a range, inverted on the graph and counted by the labels.
TEST_F(ImageWindowTest, HistogramDialogShowsChannelsAndSelectedRanges) {
  ASSERT_NE(app->OpenFile(WriteDistinct("h.bmp")), nullptr);
  ASSERT_TRUE(Frame().QueryCommand(ColourHistogram).enabled);
  ui.ExpectDialog("DlgHistogram", [](ModalDialog& d) {
    QDialog& dialog = Widget(d);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Histogram");
    auto& channel = Child<QComboBox>(dialog, kHistogramChannelBox);
    auto& graph = Child<QWidget>(dialog, kHistogramGraph);
    auto& ramp = Child<QLabel>(dialog, kHistogramRamp);
    EXPECT_EQ(graph.size(), QSize(256, kHistogramGraphHeight));
    auto labels = [&] {
      std::string all;
      for (const char* name : {kHistogramRangeLabel, kHistogramMeanLabel, kHistogramPixelsLabel, kHistogramCountLabel,
                               kHistogramAverageLabel, kHistogramPercentLabel})
        all += Child<QLabel>(dialog, name).text().toStdString() + "|";
      return all;
    };
    EXPECT_EQ(channel.currentText(), "Gray");
    EXPECT_EQ(labels(), "0 .. 255|127|12|12|75|100 %|");

    struct Step {
      int channel;      // -1: none chosen
      int press, drag;  // -1: none
      const char* labels;
      int x;  // a column and its painted top and bottom
      std::pair<int, int> shown;
    } steps[] = {
        {HistogramRecord::kRed, -1, -1, "0 .. 255|127|12|12|60|100 %|", 40, {0, 0}},  // full bar, no selection
        {-1, -1, -1, "0 .. 255|127|12|12|60|100 %|", 41, {1, 1}},
        {-1, 300, 30, "30 .. 255|142|12|9|80|75 %|", 40, {1, 1}},  // the bar inverted
        {-1, -1, -1, "30 .. 255|142|12|9|80|75 %|", 41, {0, 0}},   // the background inverted
        {-1, -1, -1, "30 .. 255|142|12|9|80|75 %|", 29, {1, 1}},   // outside the range
        {-1, 40, -1, "40 .. 40|40|12|3|40|25 %|", 40, {1, 1}},
        {-1, 41, -1, "41 .. 41|41|12|0|0|0 %|", 40, {0, 0}},
        {HistogramRecord::kBlue, -1, -1, "0 .. 255|127|12|12|200|100 %|", 200, {0, 0}},
        {-1, -1, -1, "0 .. 255|127|12|12|200|100 %|", 41, {1, 1}},
    };
    for (const Step& s : steps) {
      if (s.channel >= 0) channel.setCurrentIndex(s.channel);
      if (s.press >= 0) Mouse(graph, QEvent::MouseButtonPress, s.press);
      if (s.drag >= 0) Mouse(graph, QEvent::MouseMove, s.drag);
      EXPECT_EQ(labels(), s.labels);
      EXPECT_EQ(Column(graph, s.x), s.shown) << s.labels << " column " << s.x;
    }
    EXPECT_EQ(ramp.pixmap().toImage().pixel(255, 5) & 0xFFFFFF, 0x0000FFu);  // the blue ramp
    EXPECT_EQ(Press(dialog, kHistogramOkButton), kDialogOk);
    EXPECT_TRUE(ramp.pixmap().isNull());
    return kDialogOk;
  });
  const RasterImage before = Doc()->Image();
  Frame().ExecuteCommand(ColourHistogram);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(0, std::memcmp(before.Pixels(), Doc()->Image().Pixels(), before.ByteSize()));
  EXPECT_FALSE(Frame().QueryCommand(EditUndo).enabled);
}

namespace {

// What the command frame does with an operation: 32-bit working form, run, back to 24 bits.
RasterImage Framed(const RasterImage& source, std::unique_ptr<PixelProcess> op) {
  RasterImage image = source;
  image.ConvertTo32();
  RunPixelProcess(*op, image, nullptr);
  image.ConvertTo24();
  return image;
}

bool SameBytes(const RasterImage& a, const RasterImage& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.BitsPerPixel() == b.BitsPerPixel() &&
         std::memcmp(a.Pixels(), b.Pixels(), a.ByteSize()) == 0;
}

}  // namespace

// Every effect dialog through its command: the widgets set the values, the
// preview is the operation on the reduced copy (mean and Gaussian sizes
// scaled with it), and OK runs the full-size operation as one undo step.
TEST_F(ImageWindowTest, EffectDialogsPreviewAndRunTheirOperation) {
  ASSERT_NE(app->OpenFile(WriteNoise("e.bmp", 700, 500)), nullptr);
  ImageDocument* doc = Doc();
  const RasterImage original = doc->Image();
  using Make = std::function<std::unique_ptr<PixelProcess>(double scale)>;
  const auto scaled = [](int v, double s) { return static_cast<int>(std::trunc(v * s)); };
  const struct {
    CommandId command;
    Effect effect;             // the dialog it opens
    std::vector<int> sliders;  // new values, slider by slider
    int choice;                // radio button to click; -1 none
    bool check;
    Make expected;
  } cases[] = {
      {ImageBrightness, Effect::Brightness, {150}, 2, false, [](double) { return MakeBrightness(150, kChannelGreen); }},
      {ImageContrast, Effect::Contrast, {40}, 3, false, [](double) { return MakeContrast(40, kChannelBlue); }},
      {ImageHueSaturation,
       Effect::HueSaturation,
       {60, 170},
       -1,
       false,
       [](double) { return MakeHueSaturation(60, 170); }},
      {ImageRgb, Effect::Rgb, {-20, 33, 128}, -1, false, [](double) { return MakeAddRgb(-20, 33, 128); }},
      {ImageGamma, Effect::Gamma, {125}, 1, false, [](double) { return MakeGamma(1.25, kChannelRed); }},
      {ImageLevels, Effect::Levels, {30, 200}, -1, false, [](double) { return MakeLevels(30, 200, kChannelAll); }},
      {ImageColourBalance,
       Effect::ColourBalance,
       {50, -30, 80},
       2,
       true,
       [](double) { return MakeColourBalance(ToneRange::kHighlights, 50, -30, 80, true); }},
      {ImageRotate, Effect::Rotation, {30}, -1, false, [](double) { return MakeRotateAngle(30); }},
      {ImageMean, Effect::Mean, {9}, -1, false, [&](double s) { return MakeMean(scaled(9, s)); }},
      {ImageGauss,
       Effect::Gauss,
       {12},
       -1,
       false,
       [&](double s) { return MakeRecursiveGaussian(scaled(12, s), scaled(12, s)); }},
  };
  for (const auto& c : cases) {
    const EffectDialogLayout* layout = &EffectDialogFor(c.effect);
    SCOPED_TRACE(layout->name);
    ASSERT_TRUE(Frame().QueryCommand(c.command).enabled);
    ui.ExpectDialog("DlgEffect", [&](ModalDialog& d) {
      auto& dialog = dynamic_cast<EffectDialog&>(d);
      EXPECT_EQ(dialog.windowTitle().toStdString(), layout->caption);
      EXPECT_LT(dialog.Source().scale, 1.0);
      for (std::size_t i = 0; i < c.sliders.size(); ++i) {
        Child<QSlider>(dialog, kEffectSliderNames[i]).setValue(c.sliders[i]);
        EXPECT_EQ(Child<QLabel>(dialog, kEffectValueLabelNames[i]).text().toInt(), c.sliders[i]);
      }
      if (c.choice >= 0) Child<QRadioButton>(dialog, ("choice" + std::to_string(c.choice)).c_str()).click();
      if (c.check) Child<QAbstractButton>(dialog, kEffectCheckBox).click();
      EXPECT_TRUE(SameBytes(dialog.Preview(), Framed(dialog.Source().image, c.expected(dialog.Source().scale))));
      return Press(dialog, kOkButton);
    });
    QSignalSpy finished(doc, &ImageDocument::AdjustmentFinished);
    ASSERT_TRUE(Frame().ExecuteCommand(c.command));
    EXPECT_TRUE(ui.Done());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(SameBytes(doc->Image(), Framed(original, c.expected(1.0))));
    EXPECT_TRUE(doc->IsModified());
    Frame().ExecuteCommand(EditUndo);
    RasterImage back = doc->Image();
    back.ConvertTo24();
    EXPECT_TRUE(SameBytes(back, original));
  }
}

// Each adjustment without a dialog runs its own operation, as one undo step.
TEST_F(ImageWindowTest, DialogFreeAdjustmentsRunTheirOperation) {
  ASSERT_NE(app->OpenFile(WriteNoise("d.bmp", 23, 17)), nullptr);
  ImageDocument* doc = Doc();
  const RasterImage original = doc->Image();
  const struct {
    CommandId command;
    std::unique_ptr<PixelProcess> (*make)();
  } cases[] = {
      {ImageInvert, MakeInvert},
      {ImageGrey, MakeGrey},
      {ImagePseudoColour, MakePseudoColour},
      {ImageAutoLevels, MakeAutoLevels},
      {ImageAutoContrast, MakeAutoContrast},
      {ImageAutoColour, MakeAutoColour},
      {ImageFlip, MakeFlip},
      {ImageMirror, MakeMirror},
      {ImageRotate90, MakeRotate90},
      {ImageRotate270, MakeRotate270},
      {ImageLowPass, MakeLowPass},
      {ImageAntiAlias, MakeAntiAlias},
      {ImageGreyMedian, MakeGreyMedian},
      {ImageSharpenLow, MakeSharpenLow},
      {ImageSharpen, MakeSharpenMedium},
      {ImageSharpenHigh, MakeSharpenHigh},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command));
    QSignalSpy finished(doc, &ImageDocument::AdjustmentFinished);
    ASSERT_TRUE(Frame().ExecuteCommand(c.command));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(SameBytes(doc->Image(), Framed(original, c.make())));
    Frame().ExecuteCommand(EditUndo);
    RasterImage back = doc->Image();
    back.ConvertTo24();
    EXPECT_TRUE(SameBytes(back, original));
  }
}

// Cancel after moving sliders changes nothing; Reset of the colour balance
// brings back the unchanged preview.
TEST_F(ImageWindowTest, EffectCancelAndReset) {
  ASSERT_NE(app->OpenFile(WriteNoise("c.bmp", 60, 40)), nullptr);
  ImageDocument* doc = Doc();
  const RasterImage original = doc->Image();
  ui.ExpectDialog("DlgEffect", [](ModalDialog& d) {
    auto& dialog = dynamic_cast<EffectDialog&>(d);
    EXPECT_EQ(dialog.Source().scale, 1.0);  // fits: previewed at full size
    EXPECT_TRUE(SameBytes(dialog.Preview(), dialog.Source().image));
    for (const char* name : kEffectSliderNames) Child<QSlider>(dialog, name).setValue(70);
    Child<QRadioButton>(dialog, "choice1").click();
    Child<QAbstractButton>(dialog, kEffectCheckBox).click();
    EXPECT_FALSE(SameBytes(dialog.Preview(), dialog.Source().image));
    Child<QAbstractButton>(dialog, kEffectResetButton).click();
    EXPECT_EQ(dialog.Values(), (EffectValues{{0, 0, 0}, 0, 0}));
    EXPECT_TRUE(Child<QRadioButton>(dialog, "choice0").isChecked());
    EXPECT_EQ(Child<QSlider>(dialog, kEffectSliderNames[2]).value(), 0);
    EXPECT_TRUE(SameBytes(dialog.Preview(), dialog.Source().image));
    Child<QSlider>(dialog, kEffectSliderNames[0]).setValue(-90);
    return Press(dialog, kCancelButton);
  });
  Frame().ExecuteCommand(ImageColourBalance);
  EXPECT_TRUE(ui.Done());
  EXPECT_FALSE(doc->Busy());
  EXPECT_TRUE(SameBytes(doc->Image(), original));
  EXPECT_FALSE(Frame().QueryCommand(EditUndo).enabled);
  EXPECT_FALSE(doc->IsModified());
}

// An edited picture is not lost: closing asks, Yes leads to Save As; once
// saved that way, closing asks nothing.
TEST_F(ImageWindowTest, ClosingAnEditedPictureAsksToSaveIt) {
  const std::string source = WriteDistinct("m.bmp");
  ASSERT_NE(app->OpenFile(source), nullptr);
  ImageDocument* doc = Doc();
  QSignalSpy finished(doc, &ImageDocument::AdjustmentFinished);
  ASSERT_TRUE(Frame().ExecuteCommand(ImageInvert));
  ASSERT_TRUE(finished.wait(10000));
  EXPECT_TRUE(doc->IsModified());

  const std::string name = fs::path(source).filename().string();
  ui.ExpectMessage("是否保存对 " + name + " 的更改?", MessageAnswer::Yes).ExpectSaveFile(std::nullopt);
  Frame().ActiveFrame()->close();  // Save As cancelled: the window stays
  Settle();
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(WindowCount(), 1);

  const std::string copy = (fs::temp_directory_path() / (std::to_string(::getpid()) + "_edited.bmp")).string();
  tempFiles.push_back(copy);
  ui.ExpectMessage("是否保存对 " + name + " 的更改?", MessageAnswer::Yes).ExpectSaveFile(copy);
  Frame().ActiveFrame()->close();
  Settle();
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(QImage(QString::fromStdString(copy)).pixel(0, 0) & 0xFFFFFF, qRgb(255, 255, 55) & 0xFFFFFF);

  ASSERT_NE(app->OpenFile(source), nullptr);
  QSignalSpy again(Doc(), &ImageDocument::AdjustmentFinished);
  ASSERT_TRUE(Frame().ExecuteCommand(ImageGrey));
  ASSERT_TRUE(again.wait(10000));
  ui.ExpectSaveFile(copy);
  Frame().ExecuteCommand(FileSaveAs);
  EXPECT_FALSE(Doc()->IsModified());
  Frame().ActiveFrame()->close();  // no question
  Settle();
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(WindowCount(), 0);
}

// A dialog opened after a command previews the edited picture, not the one
// the command started from.
TEST_F(ImageWindowTest, TheNextDialogPreviewsTheEditedPicture) {
  ASSERT_NE(app->OpenFile(WriteNoise("d2.bmp", 700, 500)), nullptr);
  ImageDocument* doc = Doc();
  ui.ExpectDialog("DlgEffect", [](ModalDialog& d) {
    auto& dialog = dynamic_cast<EffectDialog&>(d);
    Child<QSlider>(dialog, kEffectSliderNames[0]).setValue(30);
    return Press(dialog, kOkButton);
  });
  QSignalSpy finished(doc, &ImageDocument::AdjustmentFinished);
  ASSERT_TRUE(Frame().ExecuteCommand(ImageBrightness));
  ASSERT_TRUE(finished.wait(20000));
  ui.ExpectDialog("DlgEffect", [doc](ModalDialog& d) {
    auto& dialog = dynamic_cast<EffectDialog&>(d);
    RasterImage reduced;
    ResizeBilinear(doc->Image(), dialog.Source().image.Width(), dialog.Source().image.Height(), reduced, nullptr);
    EXPECT_TRUE(SameBytes(dialog.Source().image, reduced));
    return Press(dialog, kCancelButton);
  });
  Frame().ExecuteCommand(ImageColourBalance);
  EXPECT_TRUE(ui.Done());
}
