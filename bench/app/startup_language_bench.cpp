// What the windows' language costs at start-up, to the login window: per
// language, loading its translations (the program's own and Qt's), then the
// login window built, shown and through one pass of its event loop; beside
// it, every text of the program looked up once, more than the main window's
// menus and the login window ask for before the login. "zh_CN" is the
// program's own language (Qt's Chinese texts only), "none" the same without
// any translation loaded: the start-up before translations existed.
//   bench_startup_language [--benchmark_filter=...]
// Run offscreen (QT_QPA_PLATFORM=offscreen) or under Xvfb.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QXmlStreamReader>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/times_reporter.h"
#include "platform/ui/translations.h"
#include "platform/ui_text.h"
#include "users/login.h"
#include "users/ui/user_dialog_views.h"

#ifndef OCULARIS_SOURCE_DIR
#error "OCULARIS_SOURCE_DIR is set by the build"
#endif
#ifndef OCULARIS_TRANSLATIONS
#error "OCULARIS_TRANSLATIONS is set by the build (the folder of the built .qm files)"
#endif

namespace {

// Every (context, source text) of the English translation file.
std::vector<std::pair<std::string, std::string>> AllTexts() {
  std::vector<std::pair<std::string, std::string>> out;
  QFile file(QStringLiteral(OCULARIS_SOURCE_DIR "/i18n/ocularis_en.ts"));
  if (!file.open(QIODevice::ReadOnly)) return out;
  QXmlStreamReader xml(&file);
  std::string context;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement) {
      if (xml.name() == QLatin1String("name")) context = xml.readElementText().toStdString();
      if (xml.name() == QLatin1String("source")) out.emplace_back(context, xml.readElementText().toStdString());
    }
  return out;
}

void Install(const std::string& language) {
  if (language == "none") {
    RemoveTranslations();
    return;
  }
  const std::string problem =
      InstallTranslations("ocularis", *ParseUiLanguage(language), {std::string(OCULARIS_TRANSLATIONS)});
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
}

// Load the translations, then the login window to its first event loop pass.
void ToTheLoginWindow(benchmark::State& state, const std::string& language) {
  for (auto _ : state) {
    Install(language);
    LoginDialog dialog;
    QTimer::singleShot(0, [] {
      if (QWidget* shown = QApplication::activeModalWidget()) shown->close();
    });
    benchmark::DoNotOptimize(ShowLoginView(dialog, nullptr));
  }
}

void EveryTextOnce(benchmark::State& state, const std::string& language) {
  static const auto texts = AllTexts();
  Install(language);
  for (auto _ : state)
    for (const auto& [context, text] : texts) benchmark::DoNotOptimize(Translated(context.c_str(), text));
  state.counters["texts"] = static_cast<double>(texts.size());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  for (const std::string language : {"none", "zh_CN", "en"}) {
    benchmark::RegisterBenchmark(("login-window/" + language).c_str(), ToTheLoginWindow, language)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("every-text/" + language).c_str(), EveryTextOnce, language)
        ->Unit(benchmark::kMillisecond);
  }
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double none = reporter.times["login-window/none"];
  std::printf(
      "\nto the login window, wall time: none %.2f ms, zh_CN %+.2f ms, en %+.2f ms (added by the translation)\n", none,
      reporter.times["login-window/zh_CN"] - none, reporter.times["login-window/en"] - none);
  benchmark::Shutdown();
  return 0;
}
