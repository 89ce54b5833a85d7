/*
 * Converts a measurement session to and from archive bytes, and to and from a file.
 * StoreMeasurements writes both scales, the entity count and, for each entity, its class tag and
 * its stored fields. LoadMeasurements reads the same order back, creating entities through
 * CreateEntityByClassName into a local list. That list replaces the session's only when every
 * record and the end-of-data check pass. The file forms wrap these with an atomic write and a
 * size-capped read, and give each failure both as a message with the path and as a reason without
 * it.
 */
#include "measure/measurement_file.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "measure/circle_entities.h"
#include "measure/dimension_entities.h"
#include "measure/line_entities.h"
#include "platform/atomic_file.h"
#include "platform/object_archive.h"
#include "platform/regular_file.h"

namespace {
// The smallest entity record: a class tag, the common fields and one int.
constexpr std::size_t kMinEntityRecord = 2 + 56 + 4;
}  // namespace

// Tags are matched exactly. For saved files to load, every ClassName written by StoreMeasurements
// must appear here; any other name yields null, which LoadMeasurements reports as an unknown
// class.
std::unique_ptr<Entity> CreateEntityByClassName(std::string_view name) {
  if (name == "CHLine") return std::make_unique<HorizontalLine>();
  if (name == "CVLine") return std::make_unique<VerticalLine>();
  if (name == "CLine") return std::make_unique<LineSegment>();
  if (name == "CPLine") return std::make_unique<Polyline>();
  if (name == "CCircleR") return std::make_unique<RadiusCircle>();
  if (name == "CCircle2P") return std::make_unique<DiameterCircle>();
  if (name == "CCircle3P") return std::make_unique<ThreePointCircle>();
  if (name == "CCircleNP") return std::make_unique<FittedCircle>();
  if (name == "CDIMLine") return std::make_unique<Distance>();
  if (name == "CDIMHLine") return std::make_unique<VerticalSpacing>();
  if (name == "CDIMVLine") return std::make_unique<HorizontalSpacing>();
  if (name == "CAngleDIM") return std::make_unique<Angle>();
  return nullptr;
}

std::string StoreMeasurements(const MeasurementSession& session) {
  ArchiveWriter ar;
  ar.Reserve(20 + session.Entities().size() * 80);
  ar.WriteF64(session.xScale);
  ar.WriteF64(session.yScale);
  ar.WriteCount(static_cast<std::uint32_t>(session.Entities().size()));
  for (const auto& e : session.Entities()) {
    ar.BeginObject(e->ClassName());
    e->Store(ar);
  }
  return ar.TakeBytes();
}

MeasurementLoadResult LoadMeasurements(std::span<const std::uint8_t> bytes, MeasurementSession& session) {
  session.Clear();
  ArchiveReader ar(bytes);
  MeasurementLoadResult result;
  // Error and reason get the same archive message, since no path is involved at this level.
  const auto fail = [&] {
    result.error = ar.Error();
    result.reason = result.error;
    return result;
  };
  // The scale comes first and stays as read, even when an entity is damaged.
  double x, y;
  if (!ar.ReadF64(x)) return fail();
  session.xScale = x;
  if (!ar.ReadF64(y)) return fail();
  session.yScale = y;
  std::uint32_t count;
  if (!ar.ReadCount(count)) return fail();
  // Rejects impossible counts before reserving space: with 100 bytes left, 100 / 62 allows one
  // entity, so a claim of two fails here instead of allocating for it.
  if (count > ar.Remaining() / kMinEntityRecord) {
    ar.Fail("the file claims " + std::to_string(count) + " entities, more than its " + std::to_string(ar.Remaining()) +
            " remaining bytes can hold");
    return fail();
  }
  MeasurementSession::EntityList entities;
  entities.reserve(count);
  std::string className;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The record's start offset is taken before its header is read, so the messages below report
    // where the record begins.
    const std::size_t at = ar.Offset();
    const ArchiveReader::Header h = ar.ReadObjectHeader(className);
    if (h == ArchiveReader::Header::kError) return fail();
    if (h == ArchiveReader::Header::kNull) {
      ar.Fail("entity " + std::to_string(i + 1) + " at byte " + std::to_string(at) + " is a null entry");
      return fail();
    }
    std::unique_ptr<Entity> entity = CreateEntityByClassName(className);
    if (!entity) {
      ar.Fail("entity " + std::to_string(i + 1) + " at byte " + std::to_string(at) + " has unknown class \"" +
              className + "\"");
      return fail();
    }
    if (!entity->Load(ar)) return fail();
    entities.push_back(std::move(entity));
  }
  // The format has no signature; bytes after the last entity mean the file
  // is something else or damaged (a PNG, for one, reads as zero entities).
  if (ar.Remaining() != 0) {
    ar.Fail(std::to_string(ar.Remaining()) + " unexpected bytes after the last entity, at byte " +
            std::to_string(ar.Offset()));
    return fail();
  }
  // Entities reach the session only here, so any failure above leaves the list as Clear emptied
  // it.
  session.ReplaceEntities(std::move(entities));
  result.ok = true;
  return result;
}

bool SaveMeasurementFile(const std::filesystem::path& path, const MeasurementSession& session, std::string* error,
                         std::string* reason) {
  std::string why;
  if (WriteFileAtomically(path, StoreMeasurements(session), &why)) return true;
  if (error) *error = "cannot write " + path.string() + ": " + why;
  if (reason) *reason = std::move(why);
  return false;
}

MeasurementLoadResult LoadMeasurementFile(const std::filesystem::path& path, MeasurementSession& session) {
  // The size limit is applied by the read itself, and the failure text is built from the same
  // limit.
  const FileReadResult file = ReadRegularFile(path, kMaxMeasurementFileBytes);
  if (!file.Ok()) {
    std::string why = DescribeFileReadError(file, kMaxMeasurementFileBytes);
    // Both messages share why; only error carries the path.
    return {false, "cannot read " + path.string() + ": " + why, std::move(why)};
  }
  return LoadMeasurements(file.Bytes(), session);
}
