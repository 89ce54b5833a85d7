#pragma once
// Pictures keep their rows bottom-up, so a QImage over those rows (no copy)
// is upside down; drawing it turns it upright as it scales.
// Thread-bound: the GUI thread.

#include <QImage>
#include <QPainter>
#include <QRect>

// upsideDown upright onto target, pixels repeated or dropped, never blended.
inline void DrawUpright(QPainter& painter, const QImage& upsideDown, const QRect& target) {
  if (upsideDown.isNull()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.translate(target.left(), target.top() + target.height());
  painter.scale(static_cast<double>(target.width()) / upsideDown.width(),
                -static_cast<double>(target.height()) / upsideDown.height());
  painter.drawImage(QPointF(0, 0), upsideDown);
  painter.restore();
}
