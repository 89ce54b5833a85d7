/*
 * Implements the three document and view pairs. The image and measurement documents read a picture
 * file into an RGB32 QImage. Their views each fill themselves with one PictureWidget, which they
 * refresh from the document in OnUpdate. The capture view only paints the palette's dark
 * background.
 */
#include "app/ui/document_kinds.h"

#include <QImageReader>

#include "app/ui/picture_widget.h"
#include "app/ui/win_app.h"
#include "platform/ui_services.h"

namespace {
// Returns a null image when the file cannot be read, and RGB32 otherwise, so both documents hand
// the widget one pixel format. Auto-transform is off, so orientation metadata in the file is
// ignored.
QImage ReadPicture(const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
  reader.setAutoTransform(false);
  QImage image = reader.read();
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Gives the view a margin-free vertical layout holding a single picture widget; both are parented
// to the view, which owns them.
PictureWidget* FillWith(CView& view) {
  auto* layout = new QVBoxLayout(&view);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* picture = new PictureWidget(&view);
  layout->addWidget(picture);
  return picture;
}
}  // namespace

bool CMy008Doc::OnOpenDocument(const std::string& path) {
  image_ = ReadPicture(path);
  // A null image means the read failed; only then is the base class involved, and its result is
  // returned.
  if (image_.isNull()) return CDocument::OnOpenDocument(path);  // reports the failure
  return true;
}

CMy008View::CMy008View(CDocument& doc) : CView(doc), picture_(FillWith(*this)) {}

void CMy008View::OnUpdate(CView*) {
  // The cast fails, and nothing is shown, when the view is attached to a document of another
  // class.
  if (auto* doc = dynamic_cast<CMy008Doc*>(GetDocument())) picture_->SetPicture(doc->Image());
}

CCapView::CCapView(CDocument& doc) : CView(doc) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Dark);
}

bool CStaticMeasure::AttachPictureFile(const std::string& path) {
  image_ = ReadPicture(path);
  // On failure image_ stays null and no view is updated.
  if (image_.isNull()) {
    AfxGetApp()->Ui().Message("无法打开文件“" + path + "”。", MessageButtons::Ok, MessageIcon::Warning);
    return false;
  }
  UpdateAllViews();
  return true;
}

CStaticMeasurView::CStaticMeasurView(CDocument& doc) : CView(doc), picture_(FillWith(*this)) {}

void CStaticMeasurView::OnUpdate(CView*) {
  if (auto* doc = dynamic_cast<CStaticMeasure*>(GetDocument())) picture_->SetPicture(doc->Image());
}
