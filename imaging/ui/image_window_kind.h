#pragma once
// The image window's kind: one picture, edited.
// Thread-bound: the user-interface thread.

#include <functional>
#include <string_view>

#include "imaging/ui/image_document.h"
#include "shell/ui/document_kind.h"

class UiServices;

// The name other windows find the kind by, byte for byte.
inline constexpr std::string_view kImageKindName = "Ocularis";

// `context` is asked once per new window: what the window takes from the application.
DocumentKind ImageWindowKind(UiServices& ui, std::function<ImageWindowContext()> context);
