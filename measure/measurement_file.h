#pragma once
// The measurement data file: the session's X and Y scale, the entity count
// and one object record per entity in list order (deleted ones included).
// Reading rejects every damaged file with a message and leaves the entity
// list empty rather than partly filled; the scale keeps what was read.
// Bytes after the last entity make a file damaged too.

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "measure/measurement_session.h"

struct MeasurementLoadResult {
  bool ok = false;
  std::string error;  // empty on success; English, with the path when the file could not be read
  // The reason without the path, for a window that shows the name itself
  // (platform/reasons.h); empty on success.
  std::string reason;
};

// An entity of a stored class, default-constructed; nothing for a name that
// is no entity class.
std::unique_ptr<Entity> CreateEntityByClassName(std::string_view className);

std::string StoreMeasurements(const MeasurementSession& session);
// Destroys the session's entities, clears current, selection and click
// count, then reads.
MeasurementLoadResult LoadMeasurements(std::span<const std::uint8_t> bytes, MeasurementSession& session);

// File forms; saving replaces the file atomically. `reason` (when given) is
// the reason without the path, as MeasurementLoadResult::reason.
bool SaveMeasurementFile(const std::filesystem::path& path, const MeasurementSession& session, std::string* error,
                         std::string* reason = nullptr);
MeasurementLoadResult LoadMeasurementFile(const std::filesystem::path& path, MeasurementSession& session);
