#pragma once
// The look of the main window's menus over the actions they share with the
// tool bars: no room kept for icons (menus show none; the icons are the tool
// bars') and a tick beside a checked item only, never an empty box beside
// an unchecked one.
// Thread-bound: the user-interface thread.

#include <QProxyStyle>

class MenuStyle : public QProxyStyle {
 public:
  // Over the application's style; owned by parent.
  explicit MenuStyle(QObject* parent);

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};
