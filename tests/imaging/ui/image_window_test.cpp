// The image window driven through the main window: files, zoom, drawing,
// Save and Save As, the clipboard and the hand-over to a measurement window.
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <filesystem>

#include "app/ui/document_frame.h"
#include "imaging/ui/image_doc.h"
#include "imaging/ui/image_view.h"
#include "measure/ui/static_measure.h"
#include "tests/app/ui/shell_fixture.h"

namespace fs = std::filesystem;
using enum CommandId;

namespace {

class ImageWindowTest : public ShellTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Start().run); }
  CImageDoc* Doc() { return qobject_cast<CImageDoc*>(ActiveDoc()); }
  CImageView* View() { return dynamic_cast<CImageView*>(Frame().ActiveFrame()->View()); }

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
};

TEST_F(ImageWindowTest, OpensByExtensionInAnyCaseAndRefusesOthers) {
  const std::string upper = WritePicture("PHOTO.JPG", "JPG");
  ASSERT_NE(app->OpenDocumentFile(upper), nullptr);
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Doc()->Image().Width(), 8);
  EXPECT_EQ(Doc()->Image().BitsPerPixel(), 24);
  EXPECT_FALSE(Doc()->IsModified());

  for (const char* name : {"photo.png", "noextension"}) {
    const std::string path = WritePicture(name, "PNG");
    ui.ExpectMessage("");
    EXPECT_EQ(app->OpenDocumentFile(path), nullptr) << name;
    EXPECT_EQ(ui.Messages().back().rfind("无法读取图像文件“" + path + "”：", 0), 0u) << ui.Messages().back();
  }
  EXPECT_EQ(WindowCount(), 1);
  EXPECT_TRUE(ui.Done());
}

TEST_F(ImageWindowTest, ZoomStepsAndLimitsThroughTheCommands) {
  ASSERT_NE(app->OpenDocumentFile(WriteDistinct("z.bmp")), nullptr);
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
  ASSERT_NE(app->OpenDocumentFile(WriteDistinct("d.bmp")), nullptr);
  Doc()->SetZoom(2);
  Settle();
  const QImage shown = View()->ScrollArea()->viewport()->grab().toImage();
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, qRgb(40 * (x / 2), 60 * (y / 2), 200) & 0xFFFFFF) << x << "," << y;
}

TEST_F(ImageWindowTest, SaveIsRefusedAndSaveAsWritesACopy) {
  const std::string source = WriteDistinct("s.bmp");
  ASSERT_NE(app->OpenDocumentFile(source), nullptr);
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
  ASSERT_NE(app->OpenDocumentFile(WriteDistinct("c.bmp")), nullptr);
  CImageDoc* image = Doc();
  ui.ExpectMessage(kImageCopiedMessage);
  Frame().ExecuteCommand(EditCopy);
  EXPECT_TRUE(ui.Done());
  const QImage pasted = QGuiApplication::clipboard()->image();
  ASSERT_EQ(pasted.size(), QSize(4, 3));
  EXPECT_EQ(pasted.pixel(1, 2) & 0xFFFFFF, qRgb(40, 120, 200) & 0xFFFFFF);

  Frame().ExecuteCommand(GoToStaticMeasurement);
  auto* measuring = qobject_cast<CStaticMeasure*>(ActiveDoc());
  ASSERT_NE(measuring, nullptr);
  const Picture& source = measuring->Pictures().Source();
  ASSERT_EQ(source.Width(), 4);
  for (int y = 0; y < 3; ++y)  // both bottom-up
    EXPECT_EQ(0, std::memcmp(source.Row(y), image->Image().Pixels() + y * image->Image().Stride(), 12)) << y;
}

}  // namespace
