#include "measure/ui/measurement_window_kind.h"

#include <string>
#include <utility>

#include "measure/ui/measurement_document.h"
#include "measure/ui/measurement_view.h"
#include "platform/ui_text.h"
#include "shell/ui/document_frame.h"

DocumentKind MeasurementWindowKind(UiServices& ui, std::function<MeasureWindowContext()> context,
                                   MeasuringWindowMade windowMade) {
  DocumentKind kind{std::string(kMeasurementKindName), "测量图形文件(*.QMF)", ".QMF", MenuId::Measurement, {}};
  // The name stays the key other windows find the kind by; new windows are
  // titled in the windows' language.
  kind.shownName = UiTr("MeasurementWindowKind", "静态测量");
  kind.makeWindow = [&ui, context = std::move(context),
                     windowMade = std::move(windowMade)](const DocumentKind& self) -> DocumentFrame* {
    auto* document = new MeasurementDocument(self, ui, context ? context() : MeasureWindowContext{});
    // No size rule of its own: the picture is scrolled, not fitted.
    auto* frame = new DocumentFrame(*document, new MeasurementView(*document));
    if (windowMade) windowMade(*document, *frame);
    return frame;
  };
  return kind;
}
