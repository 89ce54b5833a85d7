/*
 * Shows Qt's print dialog modally through RunDialog, then paints a true-colour picture on the
 * printer, or on the page set by PrintOn, scaled to fit.
 */
#include "imaging/ui/print_job.h"

#include <QPainter>

#include "imaging/ui/upright_drawing.h"
#include "platform/ui/dialog_buttons.h"

PrintJob::PrintJob(QWidget* parent) : parent_(parent) {}

int PrintJob::RunModal() {
  QPrintDialog dialog(&printer_, parent_);
  return RunDialog(dialog);
}

bool PrintJob::Print(const RasterImage& image) {
  if (!image.IsTrueColour()) return false;
  QPainter painter;
  if (!painter.begin(page_ != nullptr ? page_ : &printer_)) return false;
  const QRect page = painter.viewport();
  QSize size(image.Width(), image.Height());
  // For example, a 400×200 picture on a 1000×1000 viewport becomes 1000×500, placed at the
  // viewport's top-left.
  size.scale(page.size(), Qt::KeepAspectRatio);
  DrawUpright(painter, image, QRect(page.topLeft(), size));
  return painter.end();
}
