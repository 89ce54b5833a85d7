#pragma once
// A picture's rows as Qt sees them, without a copy: the rows lie bottom-up,
// so the image over them is upside down; drawing turns it upright.
// Thread-bound: the GUI thread.

#include <QImage>
#include <QPainter>
#include <QRect>

#include "imaging/raster_image.h"

// The picture's rows, upside down; null below 24 bits per pixel.
inline QImage UpsideDownImage(const RasterImage& image) {
  if (!image.IsTrueColour()) return {};
  const auto format = image.BitsPerPixel() == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888;
  return QImage(image.Pixels(), image.Width(), image.Height(), image.Stride(), format);
}

// The picture upright onto target, pixels repeated or dropped, never blended.
inline void DrawUpright(QPainter& painter, const RasterImage& image, const QRect& target) {
  const QImage rows = UpsideDownImage(image);
  if (rows.isNull()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.translate(target.left(), target.top() + target.height());
  painter.scale(static_cast<double>(target.width()) / image.Width(),
                -static_cast<double>(target.height()) / image.Height());
  painter.drawImage(QPointF(0, 0), rows);
  painter.restore();
}
