#include "capture/ui/capture_window_kind.h"

#include <string>
#include <utility>

#include "app/ui/child_frame.h"
#include "capture/ui/cap_view.h"

DocumentKind CaptureWindowKind(UiServices& ui, std::function<CaptureWindowContext()> context,
                               MeasuringWindowMade windowMade) {
  DocumentKind kind{std::string(kCaptureKindName), "", "", MenuId::Capture, {}, std::string(kCaptureShownName)};
  kind.makeWindow = [&ui, context = std::move(context),
                     windowMade = std::move(windowMade)](const DocumentKind& self) -> DocumentFrame* {
    auto* document = new CCapDoc(self, ui, context ? context() : CaptureWindowContext{});
    auto* frame = new CChildFrame(*document, new CCapView(*document));
    if (windowMade) windowMade(*document, *frame);
    return frame;
  };
  return kind;
}
