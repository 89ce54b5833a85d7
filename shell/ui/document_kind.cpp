/*
 * Matches the end of a file path against the kind's extension, ignoring ASCII letter case.
 */
#include "shell/ui/document_kind.h"

#include <string_view>

#include "platform/ascii.h"

bool DocumentKind::Claims(const std::string& path) const {
  if (extension.empty() || path.size() < extension.size()) return false;
  // For example, "scan.qmf" is claimed by ".QMF".
  return EqualsIgnoringAsciiCase(std::string_view(path).substr(path.size() - extension.size()), extension);
}
