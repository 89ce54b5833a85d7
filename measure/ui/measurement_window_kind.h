#pragma once
// The measurement window's kind: a still picture measured on, its
// measurements stored as ".QMF" files, which open as this kind.
// Thread-bound: the user-interface thread.

#include <functional>
#include <string_view>

#include "measure/ui/measuring_document.h"
#include "shell/ui/document_kind.h"

class DocumentFrame;
class UiServices;

// The name other windows find the kind by, byte for byte.
inline constexpr std::string_view kMeasurementKindName = "静态测量";

// Told of every new measuring window (measurement or capture) with its
// document, before the window is shown: the application's own watchers of
// measurements (the results dock) follow it from there.
using MeasuringWindowMade = std::function<void(MeasuringDocument&, DocumentFrame&)>;

// `context` is asked once per new window: what the window takes from the application.
DocumentKind MeasurementWindowKind(UiServices& ui, std::function<MeasureWindowContext()> context,
                                   MeasuringWindowMade windowMade = {});
