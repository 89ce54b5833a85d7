/*
 * Drives the shell through the ShellTest fixture. The tests cover the three document kinds; how
 * windows are numbered, titled and sized; how Open and Open Picture And Measure pick a kind and
 * report a file they cannot read; how Exit asks about unsaved work; and how Save As renames a
 * document. Commands run through Frame().ExecuteCommand. The fixture's ui answers file choosers
 * and messages in the order they were queued with its Expect calls, and ui.Done() confirms that
 * every queued answer was used. Settle() is called wherever deferred work, such as a document
 * deleted later, must finish before the next check.
 */
#include <QCoreApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>

#include "capture/ui/capture_document.h"
#include "imaging/ui/image_document.h"
#include "measure/ui/measurement_document.h"
#include "shell/command_table.h"
#include "shell/menu_layout.h"
#include "shell/ui/document_view.h"
#include "shell/ui/proportional_frame.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/temp_dir.h"

TEST_F(ShellTest, ThreeDocumentKindsInOrder) {
  ASSERT_TRUE(Start().run);
  struct Kind {
    const char* name;
    const char* filterName;
    const char* extension;
    MenuId menu;
  };
  // The order matters because the kinds are indexed below, and only the third kind has a filter
  // and an extension.
  const Kind want[] = {{"Ocularis", "", "", MenuId::Image},
                       {"视屏捕捉", "", "", MenuId::Capture},
                       {"静态测量", "测量图形文件(*.QMF)", ".QMF", MenuId::Measurement}};
  const auto& kinds = app->DocumentKinds();
  ASSERT_EQ(kinds.size(), std::size(want));
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(kinds[i].name, want[i].name);
    EXPECT_EQ(kinds[i].filterName, want[i].filterName);
    EXPECT_EQ(kinds[i].extension, want[i].extension);
    EXPECT_EQ(kinds[i].menu, want[i].menu);
    // FindKind returns a pointer into the same list that DocumentKinds returns, not a copy of the
    // entry.
    EXPECT_EQ(app->FindKind(want[i].name), &kinds[i]);
  }
  EXPECT_EQ(app->FindKind("ocularis"), nullptr);  // byte for byte
  EXPECT_EQ(app->FindKind(""), nullptr);

  // Only the measurement kind claims a file by its extension.
  struct Match {
    const char* path;
    bool measurement;
  };
  // The rows show that the extension match ignores case (.qmf) and that a bare name QMF, with no
  // dot, is not claimed.
  for (const Match& m : {Match{"/x/a.QMF", true}, Match{"/x/a.qmf", true}, Match{"/x/a.jpg", false},
                         Match{"/x/a.bmp", false}, Match{"/x/QMF", false}}) {
    EXPECT_FALSE(kinds[0].Claims(m.path)) << m.path;
    EXPECT_FALSE(kinds[1].Claims(m.path)) << m.path;
    EXPECT_EQ(kinds[2].Claims(m.path), m.measurement) << m.path;
  }
}

TEST_F(ShellTest, CaptureWindowsAreNumberedAndKeepTheOpenMode) {
  ASSERT_TRUE(Start().run);
  EXPECT_TRUE(Frame().ExecuteCommand(CommandId::OpenCapture));
  // OpenCapture sets mode 0 and OpenCaptureDefault sets mode 1; the application keeps the mode of
  // the last one used.
  EXPECT_EQ(app->CaptureOpenMode(), 0);
  EXPECT_EQ(ActiveDoc()->Title(), "视频捕捉1");
  EXPECT_TRUE(Frame().ExecuteCommand(CommandId::OpenCaptureDefault));
  EXPECT_EQ(app->CaptureOpenMode(), 1);
  Document* second = ActiveDoc();
  EXPECT_EQ(second->Title(), "视频捕捉2");
  EXPECT_NE(qobject_cast<CaptureDocument*>(second), nullptr);
  // While the child is maximised, its title shows in brackets after the program name; once
  // restored, the brackets go.
  EXPECT_EQ(Frame().windowTitle(), "Lumetra Pro - [视频捕捉2[*]]");
  EXPECT_EQ(WindowCount(), 2);

  // Maximised; restored, 640 x 480 at the corner of the area.
  auto* frame = dynamic_cast<ProportionalFrame*>(Frame().ActiveFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isMaximized());
  frame->showNormal();
  EXPECT_EQ(frame->geometry(), QRect(0, 0, 640, 480));
  EXPECT_EQ(Frame().windowTitle(), "Lumetra Pro - 视频捕捉2[*]");

  // Numbers run on per kind and are not reused.
  Frame().ExecuteCommand(CommandId::FileClose);
  Settle();
  Frame().ExecuteCommand(CommandId::OpenCapture);
  // Window 2 was closed, yet the next capture window is numbered 3, so a number is never handed
  // out twice.
  EXPECT_EQ(ActiveDoc()->Title(), "视频捕捉3");
  app->OpenNewDocument(*app->FindKind("静态测量"));
  EXPECT_EQ(ActiveDoc()->Title(), "静态测量1");
  // The measurement window has no size rule: a plain document frame.
  ASSERT_NE(Frame().ActiveFrame(), nullptr);
  EXPECT_EQ(dynamic_cast<ProportionalFrame*>(Frame().ActiveFrame()), nullptr);
}

TEST_F(ShellTest, OpenRemembersThePathPicksTheImageKindAndReusesOpenWindows) {
  ASSERT_TRUE(Start().run);
  const std::string jpg = WritePicture("p.jpg", "JPG");
  const std::string bmp = WritePicture("p.bmp", "BMP");
  // Four Open requests are answered in turn: the jpg, the bmp, the jpg again, and then a cancel.
  ui.ExpectOpenFile(jpg).ExpectOpenFile(bmp).ExpectOpenFile(jpg).ExpectOpenFile(std::nullopt);
  for (int i = 0; i < 4; ++i) Frame().ExecuteCommand(CommandId::FileOpen);
  EXPECT_TRUE(ui.Done());

  const auto& requests = ui.FileRequests();
  ASSERT_EQ(requests.size(), 4u);
  // Each chooser starts at the previous answer, so the initial names lag the answers by one; the
  // first starts empty.
  EXPECT_EQ(requests[0].initialName, "");
  EXPECT_EQ(requests[1].initialName, jpg);
  EXPECT_EQ(requests[2].initialName, bmp);
  EXPECT_EQ(requests[3].initialName, jpg);
  EXPECT_EQ(
      requests[0].filter,
      "Image File (*.bmp, *.jpg)|*.bmp; *.jpg; *.jpeg|Windows Bitmap (*.bmp)|*.bmp|JPEG File (*.jpg;*.jpeg)|*.jpg; "
      "*.jpeg||");
  // Open gives no default extension, whereas Open Picture And Measure below asks for jpg.
  EXPECT_EQ(requests[0].defaultExtension, "");

  // Two windows: the third Open activated the JPEG's window; both are images.
  EXPECT_EQ(WindowCount(), 2);
  auto* active = qobject_cast<ImageDocument*>(ActiveDoc());
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->Path(), jpg);
  EXPECT_EQ(active->Image().Width(), 8);
  EXPECT_EQ(active->Image().Height(), 6);
  for (Document* d : Frame().Documents()) EXPECT_NE(qobject_cast<ImageDocument*>(d), nullptr);
  // The reopened jpg and the cancel add no entries, so each picture appears once.
  EXPECT_EQ(app->RecentFiles().Entries(), (std::vector<std::string>{jpg, bmp}));
}

TEST_F(ShellTest, OpenPictureAndMeasure) {
  ASSERT_TRUE(Start().run);
  ui.ExpectOpenFile(std::nullopt);
  Frame().ExecuteCommand(CommandId::OpenPictureAndMeasure);
  EXPECT_EQ(WindowCount(), 0);

  const std::string bmp = WritePicture("m.bmp", "BMP");
  ui.ExpectOpenFile(bmp);
  Frame().ExecuteCommand(CommandId::OpenPictureAndMeasure);
  auto* doc = qobject_cast<MeasurementDocument*>(ActiveDoc());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Title(), "静态测量1");
  // The measurement document takes the picture's 8 x 6 size and holds its pixels bottom-up.
  EXPECT_EQ(doc->Pictures().ScrollSize(), cv::Size(8, 6));
  EXPECT_TRUE(doc->Pictures().Source().BottomUp());
  EXPECT_EQ(ui.FileRequests().back().defaultExtension, "jpg");
  EXPECT_EQ(Frame().CurrentMenu(), MenuId::Measurement);

  // A picture that cannot be read: a message that names it, and no empty window.
  ui.ExpectOpenFile("/nonexistent/m.bmp").ExpectMessage("");
  Frame().ExecuteCommand(CommandId::OpenPictureAndMeasure);
  EXPECT_TRUE(ui.Done());
  // rfind(text, 0) == 0 checks that the message starts with the quoted path; the reason that
  // follows it is not fixed.
  EXPECT_EQ(ui.Messages().back().rfind("无法打开图片“/nonexistent/m.bmp”：", 0), 0u) << ui.Messages().back();
  EXPECT_EQ(WindowCount(), 1);
  // The reader's reason in the windows' language.
  const std::string text = WritePicture("n.bmp", "BMP");
  // The file keeps a .bmp name but holds text, so the open fails on its content rather than on a
  // missing file.
  WriteFileBytes(text, "no picture");
  ui.ExpectOpenFile(text).ExpectMessage("无法打开图片“" + text + "”：不是本程序能读取的图片文件");
  Frame().ExecuteCommand(CommandId::OpenPictureAndMeasure);
  EXPECT_TRUE(ui.Done());
  EXPECT_EQ(WindowCount(), 1);
  EXPECT_EQ(ActiveDoc()->Title(), "静态测量1");
}

TEST_F(ShellTest, ExitAsksUnsavedDocumentsAndStopsOnCancel) {
  ASSERT_TRUE(Start().run);
  Frame().ExecuteCommand(CommandId::OpenCapture);
  Frame().ExecuteCommand(CommandId::OpenCapture);
  ActiveDoc()->SetModified();  // 视频捕捉2

  // Yes, then cancel the save chooser: nothing closes.
  ui.ExpectMessage("是否保存对 视频捕捉2 的更改?", MessageAnswer::Yes).ExpectSaveFile(std::nullopt);
  Frame().ExecuteCommand(CommandId::AppExit);
  Settle();
  EXPECT_TRUE(Frame().isVisible());
  EXPECT_EQ(WindowCount(), 2);

  // No: everything closes.
  ui.ExpectMessage("是否保存对 视频捕捉2 的更改?", MessageAnswer::No);
  // Only the modified document is asked about; the unmodified capture window closes without a
  // question.
  Frame().ExecuteCommand(CommandId::AppExit);
  Settle();
  EXPECT_FALSE(Frame().isVisible());
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_TRUE(ui.Done());
}

TEST_F(ShellTest, ClosingAWindowFromItsOwnCommandDeletesItsDocumentLater) {
  ASSERT_TRUE(Start().run);
  Frame().ExecuteCommand(CommandId::OpenCapture);
  ui.ExpectOpenFile(WritePicture("c.bmp", "BMP"));
  Frame().ExecuteCommand(CommandId::FileOpen);
  ASSERT_EQ(Frame().CurrentMenu(), MenuId::Image);
  QPointer<Document> image = ActiveDoc();

  // The window leaves at once (menu, title and the other window take over),
  // but the document lives until the event loop runs: its handler was running.
  EXPECT_TRUE(Frame().ExecuteCommand(CommandId::FileClose));
  EXPECT_EQ(WindowCount(), 1);
  EXPECT_EQ(Frame().CurrentMenu(), MenuId::Capture);
  EXPECT_EQ(ActiveDoc()->Title(), "视频捕捉1");
  // A QPointer turns null only when its object is destroyed, so this shows the document outliving
  // its closed window until Settle().
  EXPECT_FALSE(image.isNull());
  Settle();
  EXPECT_TRUE(image.isNull());

  Frame().ExecuteCommand(CommandId::FileClose);
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(Frame().windowTitle(), "Lumetra Pro");
  // With no window left, Close is disabled and the main title loses its document part.
  EXPECT_FALSE(Frame().Action(CommandId::FileClose)->isEnabled());
}

TEST_F(ShellTest, DraggingTheRightEdgeOfACaptureWindowKeepsTheProportion) {
  ASSERT_TRUE(Start().run);
  Frame().resize(1200, 900);
  Frame().ExecuteCommand(CommandId::OpenCapture);
  auto* frame = dynamic_cast<ProportionalFrame*>(Frame().ActiveFrame());
  ASSERT_NE(frame, nullptr);
  frame->showNormal();
  ASSERT_EQ(frame->geometry(), QRect(0, 0, 640, 480));

  // This point, two pixels inside the right border and halfway down, falls within the right sizing
  // edge.
  const QPoint edge(frame->width() - 2, frame->height() / 2);
  ASSERT_EQ(frame->EdgeAt(edge), SizingEdge::Right);
  const auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(local), QPointF(frame->mapToGlobal(local)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &e);
  };
  send(QEvent::MouseMove, edge, Qt::NoButton);  // hovering picks the edge
  send(QEvent::MouseButtonPress, edge, Qt::LeftButton);
  send(QEvent::MouseMove, edge + QPoint(60, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, edge + QPoint(60, 0), Qt::NoButton);
  // Wider by the drag; height from the previous width: 3 * 640 / 4 + 30.
  EXPECT_EQ(frame->geometry(), QRect(0, 0, 700, 510));
}

namespace {
// A document kind that stores itself, to follow Save As through the frame.
class SavingDoc : public Document {
 public:
  using Document::Document;
  // Records the path and reports success, so that Save As goes on to retitle the document and
  // clear its mark.
  bool SaveFile(const std::string& path) override {
    saved = path;
    return true;
  }
  std::string saved;
};
}  // namespace

TEST_F(ShellTest, SaveAsRetitlesTheWindowAndClearsTheModifiedMark) {
  ASSERT_TRUE(Start().run);
  // The factory builds a SavingDoc, wraps it in a ProportionalFrame and returns the frame; the
  // kind uses the capture menu.
  app->AddDocumentKind({"Probe", "Probe files", ".prb", MenuId::Capture, [this](const DocumentKind& kind) {
                          auto* document = new SavingDoc(kind, ui);
                          return new ProportionalFrame(*document, new DocumentView);
                        }});
  auto* doc = static_cast<SavingDoc*>(app->OpenNewDocument(app->DocumentKinds().back()));
  ASSERT_NE(doc, nullptr);
  DocumentFrame* frame = Frame().ActiveFrame();
  EXPECT_EQ(doc->Title(), "Probe1");
  EXPECT_EQ(frame->windowTitle(), "Probe1[*]");
  EXPECT_FALSE(frame->isWindowModified());
  doc->SetModified();
  EXPECT_TRUE(frame->isWindowModified());
  EXPECT_EQ(Frame().windowTitle(), "Lumetra Pro - [Probe1[*]]");  // the mark shows in the main window too

  ui.ExpectSaveFile("/tmp/probe.prb");
  EXPECT_TRUE(Frame().ExecuteCommand(CommandId::FileSaveAs));
  // The filter is built as the name, then |*extension||, and the default extension is the
  // extension without its dot.
  EXPECT_EQ(ui.FileRequests().back().filter, "Probe files|*.prb||");
  EXPECT_EQ(ui.FileRequests().back().defaultExtension, "prb");
  EXPECT_EQ(ui.FileRequests().back().initialName, "Probe1");
  EXPECT_EQ(doc->saved, "/tmp/probe.prb");
  // After saving, the title becomes the file name without its folder, and the full path heads the
  // recent files.
  EXPECT_EQ(doc->Title(), "probe.prb");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(frame->windowTitle(), "probe.prb[*]");
  EXPECT_FALSE(frame->isWindowModified());
  EXPECT_EQ(Frame().windowTitle(), "Lumetra Pro - [probe.prb[*]]");
  EXPECT_EQ(app->RecentFiles().Entries().front(), "/tmp/probe.prb");
}
