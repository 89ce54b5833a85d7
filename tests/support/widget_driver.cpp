/*
 * Provides the one QApplication for widget tests and a way to act on a modal dialog after it
 * shows.
 */
#include "tests/support/widget_driver.h"

#include <QTimer>

// Font caches that Qt's offscreen platform leaves to the process end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "ocularis_widget_test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

void WhenShown(std::function<void(QDialog&)> f) {
  // A zero timer fires only once an event loop runs, which here is the modal dialog's own exec
  // loop.
  QTimer::singleShot(0, [f] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no modal dialog";
      return;
    }
    f(*dialog);
  });
}
