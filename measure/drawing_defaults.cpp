/*
 * Copies the drawing and cursor defaults between a DrawingDefaults value and the manager's fields,
 * in either direction, through one list of member-pointer pairs.
 */
#include "measure/drawing_defaults.h"

#include "measure/main_manager.h"

namespace {

// Each drawing default beside the manager's field that holds it.
template <typename Visit>
void ForEachDrawingDefault(Visit visit) {
  // Both copy directions walk this one list. A field added here is copied both ways, and a field
  // left out is copied in neither.
  visit(&DrawingDefaults::penWidth, &CMainManager::defaultLineWidth);
  visit(&DrawingDefaults::entityColour, &CMainManager::defaultEntityColour);
  visit(&DrawingDefaults::nodeColour, &CMainManager::defaultNodeColour);
  visit(&DrawingDefaults::nodeSize, &CMainManager::nodeSize);
  visit(&DrawingDefaults::fontSize, &CMainManager::fontSize);
  visit(&DrawingDefaults::showEntityLabels, &CMainManager::showLabels);
  visit(&DrawingDefaults::cursorSize, &CMainManager::cursorSize);
  visit(&DrawingDefaults::cursorHide, &CMainManager::cursorHide);
  visit(&DrawingDefaults::cursorColour, &CMainManager::cursorColour);
}

}  // namespace

void CopyDrawingDefaults(const DrawingDefaults& from, CMainManager& to) {
  ForEachDrawingDefault([&](auto defaultsField, auto managerField) { to.*managerField = from.*defaultsField; });
}

DrawingDefaults DrawingDefaultsOf(const CMainManager& manager) {
  DrawingDefaults d;
  // Fields absent from the list keep their DrawingDefaults initialisers.
  ForEachDrawingDefault([&](auto defaultsField, auto managerField) { d.*defaultsField = manager.*managerField; });
  return d;
}
