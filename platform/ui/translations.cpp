/*
 * Installs and removes the program's and Qt's translators, keeping them in one function-local
 * static so that a later call can take them out again. Each install first clears what was there,
 * then routes the cores' marked texts through QCoreApplication::translate, so those texts follow
 * whichever translators are installed. English looks for the program's own file in each folder in
 * turn and needs nothing from Qt once one file loads. Otherwise Qt's Chinese texts are loaded.
 */
#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "platform/ui/qt_string.h"
#include "platform/ui_text.h"

namespace {

std::string TranslateWithQt(const char* context, const char* text) {
  return ToUtf8(QCoreApplication::translate(context, text));
}

struct Installed {
  std::unique_ptr<QTranslator> program, qt;
};
Installed& Current() {
  static Installed installed;
  return installed;
}

// The translator is taken off the application before it is destroyed, so the application's list
// never points at a freed object. An empty slot is skipped.
void Remove(std::unique_ptr<QTranslator>& translator) {
  if (!translator) return;
  QCoreApplication::removeTranslator(translator.get());
  translator.reset();
}

}  // namespace

std::vector<std::string> SystemUiLanguages() {
  std::vector<std::string> out;
  for (const QString& name : QLocale::system().uiLanguages()) out.push_back(ToUtf8(name));
  return out;
}

std::vector<std::string> TranslationFolders(std::string_view program) {
  const QString dir = QCoreApplication::applicationDirPath();
  const QString name = ToQString(program);
  std::vector<std::string> out = {
      ToUtf8(dir + QStringLiteral("/translations")),
      ToUtf8(QDir::cleanPath(dir + QStringLiteral("/../share/") + name + QStringLiteral("/translations")))};
#ifdef OCULARIS_INSTALLED_DATA
  out.push_back(std::string(OCULARIS_INSTALLED_DATA) + "/" + std::string(program) + "/translations");
#endif
  return out;
}

std::string InstallTranslations(std::string_view program, UiLanguage language,
                                const std::vector<std::string>& folders) {
  RemoveTranslations();
  InstallTextTranslator(&TranslateWithQt);
  Installed& now = Current();

  if (language == UiLanguage::kEnglish) {
    // Qt's own texts are English already.
    const QString file = ToQString(program) + QStringLiteral("_en");
    auto own = std::make_unique<QTranslator>();
    for (const std::string& folder : folders)
      if (own->load(file, ToQString(folder)) && QCoreApplication::installTranslator(own.get())) {
        now.program = std::move(own);
        return {};
      }
  }
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(qt.get()))
    now.qt = std::move(qt);
  if (language == UiLanguage::kChinese) return {};
  // Only English without its own file reaches this line. The message names the first folder, and
  // adds "or the installation" when more folders were searched.
  return "no " + std::string(program) + "_en.qm in " + (folders.empty() ? std::string("any folder") : folders.front()) +
         (folders.size() > 1 ? " or the installation" : "") + "; the windows stay in Chinese";
}

void RemoveTranslations() {
  Installed& now = Current();
  Remove(now.program);
  Remove(now.qt);
  InstallTextTranslator(nullptr);
}
