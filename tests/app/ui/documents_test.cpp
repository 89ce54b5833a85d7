/*
 * Checks the document types the shell registers and the windows they create, driving it through
 * Frame().ExecuteCommand and the scripted ui. The three templates are compared by resource id,
 * newline-separated doc string and extension claim. Commands then open capture, image and
 * measurement documents, whose titles are numbered per type. The tests follow file chooser
 * requests, the recent-file list, window titles, the unsaved-change prompt on exit, proportional
 * resizing of a capture window, and Save As through a test document type. Answers are queued on ui
 * before the command that consumes them, and ui.Done() checks that all were used.
 */
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include "app/ui/child_frame.h"
#include "app/ui/document_kinds.h"
#include "app/menu_layout.h"
#include "app/command_table.h"
#include "tests/app/ui/shell_fixture.h"

namespace {
// Returns the active document of the frame's active child window, or null when no child window is
// active.
CDocument* ActiveDoc(CMainFrame& f) { return f.MDIGetActive() ? f.MDIGetActive()->GetActiveDocument() : nullptr; }
}  // namespace

TEST_F(ShellTest, ThreeDocumentTypesInOrder) {
  ASSERT_TRUE(Start().run);
  const auto& types = app->DocTemplates();
  // The order is fixed: index 0 is the image type, 1 the capture type and 2 the measurement type.
  // Later lookups compare against these pointers.
  ASSERT_EQ(types.size(), 3u);
  EXPECT_EQ(types[0]->ResourceId(), MenuId::Image);
  // Each doc string holds seven newline-separated fields. The image and capture types leave the
  // filter name and extension fields empty.
  EXPECT_EQ(types[0]->DocString(), "Lumetra Pro\nOcularis\nOcularis\n\n\nOcularis.Document\nOcularis.Document");
  EXPECT_EQ(types[1]->ResourceId(), MenuId::Capture);
  EXPECT_EQ(types[1]->DocString(), "Lumetra Pro\n视屏捕捉\n视屏捕捉\n\n\nOcuGrab.Document\nOcuGrab.Document");
  EXPECT_EQ(types[2]->ResourceId(), MenuId::Measurement);
  EXPECT_EQ(types[2]->DocString(),
            "Lumetra Pro\n静态测量\n静态测量\n测量图形文件(*.QMF)\n.QMF\nOcuGauge.Document\nOcuGauge.Document");
  // GetDocString picks one field; FilterExt yields the fifth field, the extension.
  EXPECT_EQ(types[2]->GetDocString(DocStringIndex::FilterExt), ".QMF");
  EXPECT_EQ(types[2]->GetDocString(DocStringIndex::RegFileTypeName), "OcuGauge.Document");

  EXPECT_EQ(app->FindDocumentType("Ocularis"), types[0].get());
  EXPECT_EQ(app->FindDocumentType("视屏捕捉"), types[1].get());
  EXPECT_EQ(app->FindDocumentType("静态测量"), types[2].get());
  EXPECT_EQ(app->FindDocumentType("ocularis"), nullptr);  // byte for byte
  EXPECT_EQ(app->FindDocumentType(""), nullptr);

  // Only the measurement type claims a file by its extension.
  using C = CDocTemplate::Confidence;
  struct Match {
    const char* path;
    C image, capture, measure;
  };
  // The measurement type matches the extension regardless of case and needs the dot, so a bare
  // name QMF is not claimed. The other two types answer MaybeForeign for every path.
  for (const Match& m : {Match{"/x/a.QMF", C::MaybeForeign, C::MaybeForeign, C::AttemptNative},
                         Match{"/x/a.qmf", C::MaybeForeign, C::MaybeForeign, C::AttemptNative},
                         Match{"/x/a.jpg", C::MaybeForeign, C::MaybeForeign, C::MaybeForeign},
                         Match{"/x/a.bmp", C::MaybeForeign, C::MaybeForeign, C::MaybeForeign},
                         Match{"/x/QMF", C::MaybeForeign, C::MaybeForeign, C::MaybeForeign}}) {
    EXPECT_EQ(types[0]->MatchDocType(m.path, nullptr), m.image) << m.path;
    EXPECT_EQ(types[1]->MatchDocType(m.path, nullptr), m.capture) << m.path;
    EXPECT_EQ(types[2]->MatchDocType(m.path, nullptr), m.measure) << m.path;
  }
}

TEST_F(ShellTest, CaptureWindowsAreNumberedAndKeepTheOpenMode) {
  ASSERT_TRUE(Start().run);
  EXPECT_TRUE(Frame().ExecuteCommand(CommandId::OpenCapture));
  // OpenCapture stores mode 0 and OpenCaptureDefault stores mode 1; the app keeps the mode used
  // last.
  EXPECT_EQ(app->CaptureOpenMode(), 0);
  EXPECT_EQ(ActiveDoc(Frame())->GetTitle(), "视屏捕捉1");
  EXPECT_TRUE(Frame().ExecuteCommand(CommandId::OpenCaptureDefault));
  EXPECT_EQ(app->CaptureOpenMode(), 1);
  CDocument* second = ActiveDoc(Frame());
  EXPECT_EQ(second->GetTitle(), "视屏捕捉2");
  EXPECT_NE(dynamic_cast<CCapDoc*>(second), nullptr);
  // While the child is maximised, its title appears in brackets after the program name; once the
  // child is restored, the brackets go.
  EXPECT_EQ(Frame().windowTitle(), "Lumetra Pro - [视屏捕捉2]");
  EXPECT_EQ(WindowCount(), 2);

  // Maximised; restored, 640 x 480 at the corner of the area.
  auto* frame = dynamic_cast<CChildFrame*>(Frame().MDIGetActive());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isMaximized());
  frame->showNormal();
  // The restored child is 640 x 480 at the top left of the area.
  EXPECT_EQ(frame->geometry(), QRect(0, 0, 640, 480));
  EXPECT_EQ(Frame().windowTitle(), "Lumetra Pro - 视屏捕捉2");

  // Numbers run on per type and are not reused.
  Frame().ExecuteCommand(CommandId::FileClose);
  Settle();
  Frame().ExecuteCommand(CommandId::OpenCapture);
  EXPECT_EQ(ActiveDoc(Frame())->GetTitle(), "视屏捕捉3");
  // OpenDocumentFile with null creates an untitled measurement document. Its counter is separate
  // and starts at 1, and its child frame is a CStaticChild.
  app->FindDocumentType("静态测量")->OpenDocumentFile(nullptr);
  EXPECT_EQ(ActiveDoc(Frame())->GetTitle(), "静态测量1");
  EXPECT_NE(dynamic_cast<CStaticChild*>(Frame().MDIGetActive()), nullptr);
}

TEST_F(ShellTest, OpenRemembersThePathPicksTheImageTypeAndReusesOpenWindows) {
  ASSERT_TRUE(Start().run);
  const std::string jpg = WritePicture("p.jpg", "JPG");
  const std::string bmp = WritePicture("p.bmp", "BMP");
  // Queued answers: jpg, bmp, jpg again, then a cancel. The fourth Open changes nothing.
  ui.ExpectOpenFile(jpg).ExpectOpenFile(bmp).ExpectOpenFile(jpg).ExpectOpenFile(std::nullopt);
  for (int i = 0; i < 4; ++i) Frame().ExecuteCommand(CommandId::FileOpen);
  EXPECT_TRUE(ui.Done());

  const auto& requests = ui.FileRequests();
  ASSERT_EQ(requests.size(), 4u);
  // Each request's initial name is the path picked by the previous Open; the first request has
  // none.
  EXPECT_EQ(requests[0].initialName, "");
  EXPECT_EQ(requests[1].initialName, jpg);
  EXPECT_EQ(requests[2].initialName, bmp);
  EXPECT_EQ(requests[3].initialName, jpg);
  EXPECT_EQ(
      requests[0].filter,
      "Image File (*.bmp, *.jpg)|*.bmp; *.jpg; *.jpeg|Windows Bitmap (*.bmp)|*.bmp|JPEG File (*.jpg;*.jpeg)|*.jpg; "
      "*.jpeg||");
  EXPECT_EQ(requests[0].defaultExtension, "");

  // Two windows: the third Open activated the JPEG's window; both are images.
  EXPECT_EQ(WindowCount(), 2);
  auto* active = dynamic_cast<CMy008Doc*>(ActiveDoc(Frame()));
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetPathName(), jpg);
  // 8 x 6 is the size WritePicture produced, since no size was passed.
  EXPECT_EQ(active->Image().size(), QSize(8, 6));
  for (CDocument* d : app->FindDocumentType("Ocularis")->Documents()) EXPECT_NE(dynamic_cast<CMy008Doc*>(d), nullptr);
  // Re-opening jpg moves it back to the front, so the list reads jpg, then bmp, with no duplicate.
  EXPECT_EQ(app->RecentFiles().Entries(), (std::vector<std::string>{jpg, bmp}));
}

TEST_F(ShellTest, OpenPictureAndMeasure) {
  ASSERT_TRUE(Start().run);
  // A cancelled chooser creates no document.
  ui.ExpectOpenFile(std::nullopt);
  Frame().ExecuteCommand(CommandId::OpenPictureAndMeasure);
  EXPECT_EQ(WindowCount(), 0);

  const std::string bmp = WritePicture("m.bmp", "BMP");
  ui.ExpectOpenFile(bmp);
  Frame().ExecuteCommand(CommandId::OpenPictureAndMeasure);
  auto* doc = dynamic_cast<CStaticMeasure*>(ActiveDoc(Frame()));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), "静态测量1");
  EXPECT_EQ(doc->Image().size(), QSize(8, 6));
  // This chooser defaults to the jpg extension, while File Open passes none.
  EXPECT_EQ(ui.FileRequests().back().defaultExtension, "jpg");
  EXPECT_EQ(Frame().CurrentMenu(), MenuId::Measurement);
}

TEST_F(ShellTest, ExitAsksUnsavedDocumentsAndStopsOnCancel) {
  ASSERT_TRUE(Start().run);
  Frame().ExecuteCommand(CommandId::OpenCapture);
  Frame().ExecuteCommand(CommandId::OpenCapture);
  // Only the second capture document is modified, so exit asks about it alone.
  ActiveDoc(Frame())->SetModifiedFlag();  // 视屏捕捉2

  // Yes, then cancel the save chooser: nothing closes.
  ui.ExpectMessage("是否保存对 视屏捕捉2 的更改?", MessageAnswer::Yes).ExpectSaveFile(std::nullopt);
  // Answering Yes opens the save chooser for the untitled document. Cancelling the chooser aborts
  // the whole exit.
  Frame().ExecuteCommand(CommandId::AppExit);
  Settle();
  EXPECT_TRUE(Frame().isVisible());
  EXPECT_EQ(WindowCount(), 2);

  // No: everything closes.
  ui.ExpectMessage("是否保存对 视屏捕捉2 的更改?", MessageAnswer::No);
  // Answering No discards the change; both windows close and the frame hides.
  Frame().ExecuteCommand(CommandId::AppExit);
  Settle();
  EXPECT_FALSE(Frame().isVisible());
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_TRUE(ui.Done());
}

TEST_F(ShellTest, DraggingTheRightEdgeOfACaptureWindowKeepsTheProportion) {
  ASSERT_TRUE(Start().run);
  // The frame is enlarged so the document area has room for the drag.
  Frame().resize(1200, 900);
  Frame().ExecuteCommand(CommandId::OpenCapture);
  auto* frame = dynamic_cast<CChildFrame*>(Frame().MDIGetActive());
  ASSERT_NE(frame, nullptr);
  frame->showNormal();
  ASSERT_EQ(frame->geometry(), QRect(0, 0, 640, 480));

  // Two pixels inside the right border at half the height, where EdgeAt reports the right edge.
  const QPoint edge(frame->width() - 2, frame->height() / 2);
  ASSERT_EQ(frame->EdgeAt(edge), SizingEdge::Right);
  const auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    // Events go straight to the child frame through sendEvent, so no real pointer is needed. The
    // button argument is always LeftButton; the buttons state says whether it is held.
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
class SavingDoc : public CDocument {
 public:
  // Records the chosen path and reports success, so Save As goes on to retitle the window and
  // clear the modified flag.
  bool OnSaveDocument(const std::string& path) override {
    saved = path;
    return true;
  }
  std::string saved;
};
}  // namespace

TEST_F(ShellTest, SaveAsRetitlesTheWindowAndClearsTheModifiedFlag) {
  ASSERT_TRUE(Start().run);
  // The doc string gives the filter name Probe files and the extension .prb, and leaves the
  // type-registration fields empty. The frame and view factories reuse the capture child frame and
  // view.
  app->AddDocTemplate(std::make_unique<CDocTemplate>(
      *app, MenuId::Capture, "T\nProbe\nProbe\nProbe files\n.prb\n\n", [] { return std::make_unique<SavingDoc>(); },
      [] { return new CChildFrame; }, [](CDocument& d) { return new CCapView(d); }));
  // Opening with null makes an untitled document, titled from the second field plus a counter,
  // here Probe1.
  auto* doc = dynamic_cast<SavingDoc*>(app->DocTemplates().back()->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), "Probe1");
  doc->SetModifiedFlag();

  ui.ExpectSaveFile("/tmp/probe.prb");
  EXPECT_TRUE(Frame().ExecuteCommand(CommandId::FileSaveAs));
  // The filter is built from the template's filter name and extension, and the initial name is the
  // current title.
  EXPECT_EQ(ui.FileRequests().back().filter, "Probe files|*.prb||");
  EXPECT_EQ(ui.FileRequests().back().initialName, "Probe1");
  EXPECT_EQ(doc->saved, "/tmp/probe.prb");
  // After the save, the title becomes the file name without its folder, and the full path goes to
  // the front of the recent list.
  EXPECT_EQ(doc->GetTitle(), "probe.prb");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(Frame().MDIGetActive()->windowTitle(), "probe.prb");
  EXPECT_EQ(Frame().windowTitle(), "Lumetra Pro - [probe.prb]");
  EXPECT_EQ(app->RecentFiles().Entries().front(), "/tmp/probe.prb");
}
