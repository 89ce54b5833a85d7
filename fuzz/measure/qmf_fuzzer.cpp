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
  MeasurementSession session;
  const MeasurementLoadResult result = LoadMeasurements(std::span(data, size), session);
  if (!result.ok) {
    if (result.error.empty() || !session.Entities().empty()) std::abort();
    return 0;
  }
  const std::string stored = StoreMeasurements(session);
  MeasurementSession again;
  const auto span = std::span(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size());
  if (!LoadMeasurements(span, again).ok || StoreMeasurements(again) != stored) std::abort();

  Picture picture(48, 32, true);
  session.DrawAll(picture);
  for (auto& e : session.Entities()) e->selected = 1;
  session.DrawAll(picture);
  session.HitAny({10, 10});
  session.NextId();
  DumpMeasurementsJson(session);
  return 0;
}
