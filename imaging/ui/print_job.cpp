#include "imaging/ui/print_job.h"

#include <QPainter>

PrintJob::PrintJob(QWidget* parent) : parent_(parent) {}

int PrintJob::RunModal() {
  QPrintDialog dialog(&printer_, parent_);
  return dialog.exec() == QDialog::Accepted ? kDialogOk : kDialogCancel;
}

bool PrintJob::Print(const RasterImage& image) {
  if (!image.IsTrueColour()) return false;
  QPainter painter;
  if (!painter.begin(&printer_)) return false;
  const auto format = image.BitsPerPixel() == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888;
  const QImage rows(image.Pixels(), image.Width(), image.Height(), image.Stride(), format);
  const QRect page = painter.viewport();
  QSize size(image.Width(), image.Height());
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // The rows lie bottom-up: drawn through a vertical flip.
  painter.translate(page.left(), page.top() + size.height());
  painter.scale(static_cast<double>(size.width()) / image.Width(),
                -static_cast<double>(size.height()) / image.Height());
  painter.drawImage(QPointF(0, 0), rows);
  return painter.end();
}
