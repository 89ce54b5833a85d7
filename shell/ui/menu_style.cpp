/*
 * Strips menu items of their icon column and empty check boxes. Each item's style option is copied
 * and altered, then passed to the proxied style. Sizing and painting use the same altered copy, so
 * the width an item is measured at matches what is drawn.
 */
#include "shell/ui/menu_style.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace {
QStyleOptionMenuItem AsPlainItem(const QStyleOptionMenuItem& item) {
  QStyleOptionMenuItem plain(item);
  plain.maxIconWidth = 0;
  // A checkable item that is unchecked is drawn as a plain item, so it gets no empty box; a
  // checked item keeps its tick.
  if (!plain.checked) plain.checkType = QStyleOptionMenuItem::NotCheckable;
  return plain;
}
}  // namespace

// Builds a fresh instance of the application's style by name, so this proxy owns its own base
// style; the parent owns the proxy.
MenuStyle::MenuStyle(QObject* parent) : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
  setParent(parent);
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
  if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); item && type == CT_MenuItem) {
    const QStyleOptionMenuItem plain = AsPlainItem(*item);
    return QProxyStyle::sizeFromContents(type, &plain, size, widget);
  }
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
  if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); item && element == CE_MenuItem) {
    const QStyleOptionMenuItem plain = AsPlainItem(*item);
    QProxyStyle::drawControl(element, &plain, painter, widget);
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}
