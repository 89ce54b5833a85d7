#pragma once
// An image's rows as Qt sees them, without a copy (platform/ui/upright_drawing.h).
// Thread-bound: the GUI thread.

#include <QImage>
#include <QPainter>
#include <QRect>

#include "imaging/raster_image.h"
#include "platform/ui/upright_drawing.h"

// The picture's rows, upside down; null below 24 bits per pixel.
inline QImage UpsideDownImage(const RasterImage& image) {
  if (!image.IsTrueColour()) return {};
  const auto format = image.BitsPerPixel() == 32 ? QImage::Format_RGB32 : QImage::Format_BGR888;
  return QImage(image.Pixels(), image.Width(), image.Height(), image.Stride(), format);
}

// The picture upright onto target, pixels repeated or dropped, never blended.
inline void DrawUpright(QPainter& painter, const RasterImage& image, const QRect& target) {
  DrawUpright(painter, UpsideDownImage(image), target);
}
