#pragma once
// Lists a manager's entities for spreadsheets and scripts: index, class, id,
// flags, colour reference, width, label flag, geometry, the measured value
// and the label text under the manager's scale (copied into the entities
// first, as drawing does).

#include <string>

#include "measure/main_manager.h"

std::string DumpMeasurementsCsv(CMainManager& manager);
std::string DumpMeasurementsJson(CMainManager& manager);
