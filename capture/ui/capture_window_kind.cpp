/*
 * Builds the capture window's kind: the untranslated lookup name, the translated title, and a
 * factory that puts a new CaptureDocument and its CaptureView into a ProportionalFrame.
 */
#include "capture/ui/capture_window_kind.h"

#include <string>
#include <utility>

#include "capture/ui/capture_view.h"
#include "shell/ui/proportional_frame.h"

DocumentKind CaptureWindowKind(UiServices& ui, std::function<CaptureWindowContext()> context,
                               MeasuringWindowMade windowMade) {
  DocumentKind kind{
      std::string(kCaptureKindName), "", "", MenuId::Capture, {}, Translated("CaptureWindowKind", kCaptureShownName)};
  kind.makeWindow = [&ui, context = std::move(context),
                     windowMade = std::move(windowMade)](const DocumentKind& self) -> DocumentFrame* {
    // The context function is asked once per window; without one the document gets a default
    // context.
    auto* document = new CaptureDocument(self, ui, context ? context() : CaptureWindowContext{});
    auto* frame = new ProportionalFrame(*document, new CaptureView(*document));
    if (windowMade) windowMade(*document, *frame);
    return frame;
  };
  return kind;
}
