/*
 * Decides whether a path ends with the kind's extension, ignoring ASCII case.
 */
#include "app/ui/document_kind.h"

#include <algorithm>

bool DocumentKind::Claims(const std::string& path) const {
  // An empty extension claims no path.
  if (extension.empty() || path.size() < extension.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(extension.rbegin(), extension.rend(), path.rbegin(),
                    [&](char a, char b) { return lower(a) == lower(b); });
}
