// Renders the main window with one menu of each menu bar open, as the
// screen shows it (run under an X server), into PNG files:
//   app_screenshots OUTPUT_FOLDER
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <vector>

#include "app/application.h"
#include "platform/ui/qt_ui_services.h"
#include "shell/ui/main_window.h"

namespace {
void Pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Opens the top-level menu with the given title (and a submenu of it), grabs the screen.
void Shoot(MainWindow& frame, const QString& menuTitle, const QString& subTitle, const QString& file) {
  QMenu* top = nullptr;
  for (QAction* a : frame.menuBar()->actions())
    if (a->text() == menuTitle) top = a->menu();
  if (!top) return;
  top->popup(frame.menuBar()->mapToGlobal(frame.menuBar()->actionGeometry(top->menuAction()).bottomLeft()));
  Pump(300);
  for (QAction* a : top->actions())
    if (a->menu() && a->text() == subTitle) {
      top->setActiveAction(a);
      a->menu()->popup(top->mapToGlobal(top->actionGeometry(a).topRight()));
    }
  Pump(400);
  QGuiApplication::primaryScreen()->grabWindow(0).save(file);
  for (QMenu* m : top->findChildren<QMenu*>()) m->hide();
  top->hide();
  Pump(100);
}
}  // namespace

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  if (argc < 2) return 2;
  const std::filesystem::path out = argv[1];
  QtUiServices ui;
  StartupServices s;
  s.initMediaFramework = [] { return true; };
  s.registerDataSource = [](const std::string&) { return 1; };
  s.runLogin = [](UiServices&) -> std::optional<User> { return User{1, "admin", "", 0}; };
  s.runUserManagement = [](UiServices&, const User&, QWidget*) {};
  Application app(ui, s);
  if (!app.StartUp({}, Qt::WindowMaximized).run) return 1;
  MainWindow& frame = *app.Window();
  frame.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());  // no window session to maximise
  Pump(500);
  Shoot(frame, "文件(&F)", "", QString::fromStdString((out / "menu-129.png").string()));

  // An image window with a picture of its own.
  const auto picture = std::filesystem::temp_directory_path() / "ocularis-screenshot.bmp";
  QImage image(480, 360, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(image.rect(), QColor(40, 44, 52));
  p.setBrush(QColor(230, 170, 60));
  p.drawEllipse(QPoint(240, 180), 120, 120);
  p.end();
  image.save(QString::fromStdString(picture.string()));
  app.OpenFile(picture.string());
  Pump(300);
  Shoot(frame, "图像调整(&A)", "平滑处理", QString::fromStdString((out / "menu-101.png").string()));

  app.OpenNewDocument(*app.FindKind("静态测量"));
  Pump(300);
  Shoot(frame, "测量(&D)", "圆", QString::fromStdString((out / "menu-148.png").string()));
  std::filesystem::remove(picture);

  // Every button of both tool bars at actual size and four times enlarged.
  std::vector<QAction*> buttons;
  for (int i = 0; i < 2; ++i)
    for (QAction* a : frame.ToolBar(i)->actions())
      if (!a->isSeparator()) buttons.push_back(a);
  QImage sheet(static_cast<int>(buttons.size()) * 80, 110, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter sp(&sheet);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const int size = static_cast<qsizetype>(i) < frame.ToolBar(0)->actions().size() ? 18 : 17;
    const QPixmap pm = buttons[i]->icon().pixmap(size);
    const int x = static_cast<int>(i) * 80;
    sp.drawPixmap(x + 31, 4, pm);
    sp.drawPixmap(QRect(x + 4, 26, size * 4, size * 4), buttons[i]->icon().pixmap(size * 4));
    sp.drawText(QRect(x, 96, 80, 14), Qt::AlignCenter, QString::number(buttons[i]->data().toInt()));
  }
  sp.end();
  sheet.save(QString::fromStdString((out / "icons.png").string()));
  return 0;
}
