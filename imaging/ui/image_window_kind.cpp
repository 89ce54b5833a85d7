/*
 * Builds the image document kind. Its window factory makes an ImageDocument and frames it, with an
 * ImageView, in a ProportionalFrame.
 */
#include "imaging/ui/image_window_kind.h"

#include <string>
#include <utility>

#include "imaging/ui/image_view.h"
#include "shell/ui/proportional_frame.h"

DocumentKind ImageWindowKind(UiServices& ui, std::function<ImageWindowContext()> context) {
  DocumentKind kind{std::string(kImageKindName), "", "", MenuId::Image, {}};
  // The factory holds ui by reference, so ui must outlive every copy of the kind.
  kind.makeWindow = [&ui, context = std::move(context)](const DocumentKind& self) -> DocumentFrame* {
    auto* document = new ImageDocument(self, ui, context ? context() : ImageWindowContext{});
    return new ProportionalFrame(*document, new ImageView(*document));
  };
  return kind;
}
