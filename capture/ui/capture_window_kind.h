#pragma once
// The capture window's kind: the live picture of one camera, measured on.
// Thread-bound: the user-interface thread.

#include <functional>
#include <string_view>

#include "capture/ui/capture_document.h"
#include "measure/ui/measurement_window_kind.h"
#include "platform/ui_text.h"
#include "shell/ui/document_kind.h"

class UiServices;

// The name other windows find the kind by, byte for byte (never translated);
// its windows are titled with the right spelling, in the windows' language.
inline constexpr std::string_view kCaptureKindName = "视屏捕捉";
inline constexpr std::string_view kCaptureShownName = UI_TEXT("CaptureWindowKind", "视频捕捉");

// `context` is asked once per new window: what the window takes from the
// application (its open mode among it, as the opening command left it).
DocumentKind CaptureWindowKind(UiServices& ui, std::function<CaptureWindowContext()> context,
                               MeasuringWindowMade windowMade = {});
