// Measurement data files from anywhere: the reader must reject or accept
// without crashing, what it accepts must store and reload to the same bytes,
// and drawing, hit-testing and listing what it read must never fail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "measure/measurement_dump.h"
#include "measure/measurement_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CMainManager manager;
  const MeasurementLoadResult result = LoadMeasurements(std::span(data, size), manager);
  if (!result.ok) {
    if (result.error.empty() || !manager.Entities().empty()) std::abort();
    return 0;
  }
  const std::string stored = StoreMeasurements(manager);
  CMainManager again;
  const auto span = std::span(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size());
  if (!LoadMeasurements(span, again).ok || StoreMeasurements(again) != stored) std::abort();

  Picture picture(48, 32, true);
  manager.DrawAll(picture);
  for (auto& e : manager.Entities()) e->selected = 1;
  manager.DrawAll(picture);
  manager.HitAny({10, 10});
  manager.NextId();
  DumpMeasurementsJson(manager);
  return 0;
}
